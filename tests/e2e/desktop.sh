#!/usr/bin/env bash
# The real program on a desktop: Xvfb with a window manager (openbox), driven
# by X input, watched as the window manager and a launcher see it. A line
# broken with Shift+Enter gives two numbers; a relative save folder is opened
# by its absolute path; Online Help without a named browser goes to the
# desktop's default one; the confirmation boxes have an empty title; the
# launcher's startup notification ends for a first start, for a second start
# that raises the running copy and for one that finds nobody to hand it to.
# Usage: desktop.sh PROGRAM STANDIN PROBE HELP_URL
set -euo pipefail

program=$(realpath "$1")
standin=$(realpath "$2")
probe=$(realpath "$3")
help_url=$4

# shellcheck source=SCRIPTDIR/lib.sh
source "$(dirname "$0")/lib.sh"
need_programs xdotool:xdotool openbox:openbox xprop:x11-utils

private_session
unset DESKTOP_STARTUP_ID XDG_ACTIVATION_TOKEN
lock="$XDG_RUNTIME_DIR/__DEDODEZAROZ_RUNONCE__600"

start_display
start_window_manager

start_standin

# What a launcher receives: the startup-notification messages on the root.
"$probe" >"$work/startup-info.txt" 2>"$work/probe.log" &
pids+=($!)
wait_for grep -qx ready "$work/startup-info.txt" || fail "the probe did not start"
launcher_got() { grep -qxF "$1" "$work/startup-info.txt"; }

opened() { grep -qxF "$1" "$work/opened.txt" 2>/dev/null; }

# The program's current folder; the save folder is typed relative to it.
cwd="$work/current"
mkdir -p "$cwd/Patents"
# run VAR=VALUE...: the program as the first copy; later VAR=VALUE...: a
# later start, which must end by itself.
run() { (cd "$cwd" && exec env PATH="$work/bin" "$@" "$program"); }
later() { (cd "$cwd" && exec timeout 30 env PATH="$work/bin" "$@" "$program"); }

lock_is_held() { ! flock --nonblock "$lock" true; }

# A later start while the running copy holds the lock but does not answer
# (still starting): it ends, and ends its startup notification itself.
(
    exec 9>"$lock"
    flock 9
    exec sleep 300
) >/dev/null 2>&1 &
holder=$!
pids+=("$holder")
wait_for lock_is_held || fail "could not hold the lock"
status=0
later DESKTOP_STARTUP_ID=nobody-answers_TIME5 >"$work/unanswered.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "a start that reached nobody ended with status $status"
wait_for launcher_got "remove: ID=nobody-answers_TIME5" ||
    fail "the start that reached nobody left its startup notification open"
kill "$holder"
wait "$holder" 2>/dev/null || true
lock_is_held && fail "the lock outlived its holder"
echo "PASS: a later start that reaches nobody ends its startup notification"

run DESKTOP_STARTUP_ID=first-start_TIME10 >"$work/quillmere.log" 2>&1 &
pid=$!
pids+=("$pid")

visible_windows() { xdotool search --onlyvisible --class '^quillmere$' 2>/dev/null || true; }
main_window() { visible_windows | while read -r id; do
    [ "$(xdotool getwindowname "$id")" = Quillmere ] && echo "$id"; done | head -n 1; }
has_main_window() { [ -n "$(main_window)" ]; }
wait_for has_main_window || fail "no main window"
window=$(main_window)
# A box: the one visible window of the program besides the main one.
box_window() { visible_windows | grep -vx "$window" | head -n 1; }
has_box() { [ -n "$(box_window)" ]; }
no_box() { [ -z "$(box_window)" ]; }
# The title as the window manager has it, and as openbox shows it.
title_of() { xprop -id "$1" -notype _NET_WM_NAME; }
shown_title_of() { xprop -id "$1" -notype _NET_WM_VISIBLE_NAME; }
taken_by_window_manager() { shown_title_of "$1" | grep -q '^_NET_WM_VISIBLE_NAME = '; }
content_requests() { grep -c '^http://www4\.ipdl\.inpit\.go\.jp/tjcontentdb\.ipdl' \
    "$work/requests.txt" 2>/dev/null || true; }

wait_for launcher_got "remove: ID=first-start_TIME10" ||
    fail "the first start left its startup notification open"
echo "PASS: the first start ends its startup notification"

status=0
later DESKTOP_STARTUP_ID=second-start_TIME20 >"$work/second.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "the second start ended with status $status"
wait_for launcher_got "remove: ID=second-start_TIME20" ||
    fail "the second start's startup notification was left open"
[ "$(xprop -id "$window" -notype _NET_STARTUP_ID)" = '_NET_STARTUP_ID = "second-start_TIME20"' ] ||
    fail "the running window does not answer the second launch: $(xprop -id "$window" _NET_STARTUP_ID)"
echo "PASS: a second start hands its launch to the running copy, which ends it"

sleep 0.5
focus "$window"
# The focus starts on Download; the tab order is Download, Close, save
# folder, Browse, kind, service, numbers, "Proxy Server", server, port.
keys Tab Tab ctrl+a
type_text "Patents"
keys Tab Tab Tab Tab
type_text "2000-11"
keys shift+Return
type_text "2000-12"
keys Tab space Tab
type_text "127.0.0.1"
keys Tab
type_text "$port"
keys Return

wait_for has_box || fail "no closing message"
box=$(box_window)
wait_for taken_by_window_manager "$box" || fail "the window manager did not take the closing message"
# The standard box keeps the program's name as its title.
[ "$(title_of "$box")" = '_NET_WM_NAME = "quillmere"' ] || fail "closing message: $(title_of "$box")"
focus "$box"
keys Return

save="$cwd/Patents"
lines_in_log() { [ "$(grep -c . "$save/dl.log" 2>/dev/null)" = 2 ]; }
wait_for lines_in_log || fail "dl.log does not hold two lines: $(cat -A "$save/dl.log" 2>&1)"
stamp='[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} '
expected=$(printf '%s\r\n' "2000-11 Success" "2000-12 Success")
[ "$(sed -E "s/^$stamp//" "$save/dl.log")" = "$expected" ] || fail "dl.log: $(cat -A "$save/dl.log")"
for file in A_2000-11.pdf A_2000-12.pdf; do
    head -c 8 "$save/$file" | grep -q '^%PDF-1\.4' || fail "$file is not a PDF"
done
wait_for opened "file://$save" || fail "opened: $(cat "$work/opened.txt" 2>&1)"
echo "PASS: Shift+Enter broke the line in two numbers; the relative folder opened as $save"

# F1 (as the link): no named browser is on the PATH, so the default one.
keys F1
wait_for opened "$help_url" || fail "no browser for the help: $(cat "$work/opened.txt")"
echo "PASS: Online Help without a named browser opens the default one"

# A job that stalls, so that both confirmation boxes can be asked. The
# focus is back on the port field; the numbers box is three fields before.
keys shift+Tab shift+Tab shift+Tab ctrl+a
type_text "X-PDF-STALL"
keys Tab Tab Tab Return
stalled() { [ "$(content_requests)" -ge 3 ]; }
wait_for stalled || fail "the job did not reach the stalling document"
keys Return
wait_for has_box || fail "no \"Confirm to cancel?\""
box=$(box_window)
wait_for taken_by_window_manager "$box" || fail "the window manager did not take the confirmation box"
[ "$(title_of "$box")" = '_NET_WM_NAME = ' ] || fail "Confirm to cancel?: $(title_of "$box")"
[ "$(shown_title_of "$box")" = '_NET_WM_VISIBLE_NAME = ' ] ||
    fail "openbox shows Confirm to cancel? as $(shown_title_of "$box")"
focus "$box"
keys Escape
wait_for no_box || fail "\"Confirm to cancel?\" did not close"
kill -0 "$pid" 2>/dev/null || fail "the program ended"

focus "$window"
keys Escape
wait_for has_box || fail "no \"Confirm to close?\""
box=$(box_window)
wait_for taken_by_window_manager "$box" || fail "the window manager did not take the confirmation box"
[ "$(title_of "$box")" = '_NET_WM_NAME = ' ] || fail "Confirm to close?: $(title_of "$box")"
[ "$(shown_title_of "$box")" = '_NET_WM_VISIBLE_NAME = ' ] ||
    fail "openbox shows Confirm to close? as $(shown_title_of "$box")"
focus "$box"
keys Return
# The job's own closing message, before the window closes.
closing_message() { [ -n "$(box_window)" ] && [ "$(box_window)" != "$box" ]; }
wait_for closing_message || fail "no closing message after \"Confirm to close?\""
box=$(box_window)
focus "$box"
keys Return
expect_program_end
[ "$(tail -n 1 "$save/dl.log" | sed -E "s/^$stamp//")" = $'X-PDF-STALL Cancelled\r' ] ||
    fail "dl.log: $(cat -A "$save/dl.log")"
echo "PASS: both confirmation boxes have an empty title as the window manager shows it"
