#!/usr/bin/env bash
# The real program on a Wayland desktop through Xwayland: weston with its
# Xwayland, the program given only Xwayland's DISPLAY (QT_QPA_PLATFORM
# unset), driven through weston's seat: weston's X11 backend inside Xvfb,
# where X input can be sent. It chooses X11 by itself; no window has the maximise
# hint, by the test seam and as the window manager reads it (_MOTIF_WM_HINTS,
# a fixed size in WM_NORMAL_HINTS); a second start hands its launch to the
# running copy; the help goes to xdg-open with a startup id of its own; the
# window closed during a job asks, and the job ends with its line in dl.log.
# Skipped with the reason where weston or Xwayland cannot run.
# Usage: wayland_xwayland.sh PROGRAM STANDIN
set -euo pipefail

program=$(realpath "$1")
standin=$(realpath "$2")

# shellcheck source=SCRIPTDIR/lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=SCRIPTDIR/wayland_lib.sh
source "$(dirname "$0")/wayland_lib.sh"
need_programs weston:weston Xwayland:xwayland xdotool:xdotool xprop:x11-utils
wayland_session
unset DESKTOP_STARTUP_ID XDG_ACTIVATION_TOKEN WAYLAND_DISPLAY

start_display
unset QT_QPA_PLATFORM
if ! start_weston --backend=x11-backend.so --width=700 --height=600 --xwayland; then
    echo "SKIP: $weston_failure"
    exit 77
fi
x_display() { sed -n 's/.*xserver listening on display \(:[0-9]*\)$/\1/p' "$work/weston.log" | head -n 1; }
has_x_display() { [ -n "$(x_display)" ]; }
if ! wait_for has_x_display; then
    echo "SKIP: weston started no Xwayland: $(tail -n 3 "$work/weston.log" | tr '\n' ' ')"
    exit 77
fi
# Input goes to weston's output on Xvfb; what the program shows is read on
# Xwayland's display.
xwayland=$(x_display)
output=$(sed -n 's/.*x11 output [0-9x]*, window id \([0-9]*\)$/\1/p' "$work/weston.log")
on_xwayland() { DISPLAY=$xwayland "$@"; }
start_standin

log="$work/xwayland.log"
# run VAR=VALUE...: the program as the first copy; later VAR=VALUE...: a
# later start, which must end by itself.
run() {
    (cd "$HOME" && exec env DISPLAY="$xwayland" QUILLMERE_TEST_WINDOW_FLAGS=1 PATH="$work/bin" "$@" "$program")
}
later() { (cd "$HOME" && exec timeout 30 env DISPLAY="$xwayland" PATH="$work/bin" "$@" "$program"); }
run DESKTOP_STARTUP_ID=first-start_TIME10 >"$work/xwayland.out" 2>"$log" &
pid=$!
pids+=("$pid")

visible_windows() { on_xwayland xdotool search --onlyvisible --class '^quillmere$' 2>/dev/null || true; }
main_window() { visible_windows | while read -r id; do
    [ "$(on_xwayland xdotool getwindowname "$id")" = Quillmere ] && echo "$id"; done | head -n 1; }
has_main_window() { [ -n "$(main_window)" ]; }
# Weston starts Xwayland at the first X client, which takes a moment.
wait_for has_main_window || fail "no main window under Xwayland"
window=$(main_window)
box_window() { visible_windows | grep -vx "$window" | head -n 1; }
has_box() { [ -n "$(box_window)" ]; }

# Xmotif's flags, functions and decorations: bit 0x10 of the functions and
# 0x40 of the decorations are maximise.
no_maximise_for_window_manager() {
    local hints functions decorations
    hints=$(on_xwayland xprop -id "$1" _MOTIF_WM_HINTS | sed -n 's/.* = //p')
    [ -n "$hints" ] || fail "$2: no _MOTIF_WM_HINTS"
    IFS=', ' read -r _ functions decorations _ <<<"$hints"
    [ $((functions & 0x10)) -eq 0 ] || fail "$2: the window manager may maximise it: $hints"
    [ $((decorations & 0x40)) -eq 0 ] || fail "$2: a maximise button: $hints"
    local hints_text minimum maximum
    hints_text=$(on_xwayland xprop -id "$1" WM_NORMAL_HINTS)
    minimum=$(sed -n 's/.*program specified minimum size: //p' <<<"$hints_text")
    maximum=$(sed -n 's/.*program specified maximum size: //p' <<<"$hints_text")
    if [ -z "$minimum" ] || [ "$minimum" != "$maximum" ]; then
        fail "$2: not of a fixed size: $hints_text"
    fi
}
grep -qx 'quillmere: window CMainDlg "Quillmere": maximise hint absent' "$log" ||
    fail "main window: $(grep '^quillmere: window' "$log")"
no_maximise_for_window_manager "$window" "main window"
echo "PASS: under Xwayland the program chose X11 by itself; the main window cannot be maximised"

status=0
later DESKTOP_STARTUP_ID=second-start_TIME20 >"$work/second.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "the second start ended with status $status: $(cat "$work/second.log")"
startup_id_is() { [ "$(on_xwayland xprop -id "$window" -notype _NET_STARTUP_ID)" = "_NET_STARTUP_ID = \"$1\"" ]; }
wait_for startup_id_is second-start_TIME20 ||
    fail "the running window does not answer the second launch: $(on_xwayland xprop -id "$window" _NET_STARTUP_ID)"
! grep -q 'cannot bring the window forward' "$log" || fail "said that nothing comes forward on X11"
echo "PASS: a second start through Xwayland hands its launch to the running copy"

# Keys reach weston from its output window; weston gives them to the
# window it activated, as it does a window clicked: a corner of the main
# window, where Xwayland has it, clear of every control. Pressed again
# until the help opens, as the click may come before weston maps the window.
focus "$output"
# No browser on the PATH: the desktop's default one, through xdg-open, with
# a launch of its own.
opened() { [ -s "$work/opened-tokens.txt" ]; }
help_opened() {
    local x y
    eval "$(on_xwayland xdotool getwindowgeometry --shell "$window" | grep -E '^[XY]=')"
    x=$X
    y=$Y
    # From off the output: weston may follow the pointer only from when it
    # enters.
    xdotool mousemove 1000 700
    sleep 0.1
    xdotool mousemove $((x + 4)) $((y + 4)) click 1
    sleep 0.2
    keys F1
    sleep 0.3
    opened
}
wait_for help_opened || fail "the help was not opened"
grep -qE "^- quillmere-[0-9]+-1_TIME[1-9][0-9]*$" "$work/opened-tokens.txt" ||
    fail "xdg-open's launch: $(cat "$work/opened-tokens.txt")"
echo "PASS: xdg-open gets a startup id of its own with the X server's time"

# A job that stalls on its PDF, closed with Escape: the focus is still on
# Download.
save="$work/save"
mkdir "$save"
enter_stalled_job "$save"
keys Escape
wait_for has_box || fail "no \"Confirm to close?\""
box=$(box_window)
grep -qx 'quillmere: window QMessageBox "": maximise hint absent' "$log" ||
    fail "the confirmation box: $(grep '^quillmere: window' "$log")"
no_maximise_for_window_manager "$box" "Confirm to close?"
sleep 0.5
keys Return
closing_message() { [ -n "$(box_window)" ] && [ "$(box_window)" != "$box" ]; }
wait_for closing_message || fail "no closing message after \"Confirm to close?\""
box=$(box_window)
no_maximise_for_window_manager "$box" "the closing message"
sleep 0.5
keys Return
expect_program_end
stamp='[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} '
[ "$(sed -E "s/^$stamp//" "$save/dl.log")" = $'X-PDF-STALL Cancelled\r' ] ||
    fail "dl.log: $(cat -A "$save/dl.log" 2>&1)"
[ "$(ls -A "$save")" = dl.log ] || fail "left in the save folder: $(ls -A "$save")"
echo "PASS: closed during the job through Xwayland: both boxes without maximise, the line in dl.log"
