#!/usr/bin/env bash
# The real program on native Wayland, chosen by itself (QT_QPA_PLATFORM
# unset, no DISPLAY). Under weston, its X11 backend inside Xvfb so that X
# input reaches weston's seat: the test seam says that no window has the
# maximise hint; a click on the maximise button of Qt's title bar during a
# job leaves the program running at its own size; a second start ends with
# status 0 and the running copy says once that this desktop offers no
# activation; the title bar's close button during the job asks, and the job
# ends with its line in dl.log and nothing left behind. Under a headless
# sway, run as an ordinary user since sway refuses root: a second start
# with the launcher's token makes the running copy activate with that token,
# and sway brings its window forward. A compositor that cannot run is
# skipped with the reason. Usage: wayland_native.sh PROGRAM STANDIN PROBE
set -euo pipefail

program=$(realpath "$1")
standin=$(realpath "$2")
probe=$(realpath "$3")

# shellcheck source=SCRIPTDIR/lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=SCRIPTDIR/wayland_lib.sh
source "$(dirname "$0")/wayland_lib.sh"
need_programs xdotool:xdotool
need_wayland_platform
wayland_session
unset DESKTOP_STARTUP_ID XDG_ACTIVATION_TOKEN WAYLAND_DISPLAY
skipped=()

stamp='[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} '

weston_part() {
    start_display
    unset QT_QPA_PLATFORM
    # The output is smaller than the screen, and small enough that weston,
    # which places a window at random, always puts the main window under
    # the point (350, 300).
    start_weston --backend=x11-backend.so --width=700 --height=600 || return 1
    start_standin
    output_window() { sed -n 's/.*x11 output [0-9x]*, window id \([0-9]*\)$/\1/p' "$work/weston.log"; }
    has_output_window() { [ -n "$(output_window)" ]; }
    wait_for has_output_window || fail "no window of weston's output"
    local output log
    output=$(output_window)
    log="$work/native.log"
    mkdir "$work/save"

    (cd "$HOME" && exec env -u DISPLAY WAYLAND_DISPLAY="$weston_socket" QUILLMERE_TEST_WINDOW_FLAGS=1 \
        WAYLAND_DEBUG=1 PATH="$work/bin" "$program") >"$work/native.out" 2>"$log" &
    pid=$!
    pids+=("$pid")
    shown() { grep -q "^quillmere: window $1 \"$2\": maximise hint " "$log"; }
    wait_for shown CMainDlg Quillmere || fail "no main window on Wayland"
    grep -q 'xdg_wm_base' "$log" || fail "the program did not choose Wayland"
    grep -qx 'quillmere: window CMainDlg "Quillmere": maximise hint absent' "$log" ||
        fail "main window: $(grep '^quillmere: window' "$log")"
    # The main window's size as the compositor sees it, its title bar included.
    geometry() { last_seen "$log" 's/.*set_window_geometry\(0, 0, ([0-9]+), ([0-9]+)\).*/\1 \2/p'; }
    has_geometry() { [ -n "$(geometry)" ]; }
    wait_for has_geometry || fail "no window geometry"
    local size width
    size=$(geometry)
    width=${size% *}

    # Where weston put it: the pointer's place in the window, as the
    # program was told it, against its place on the output; taken again at
    # another point until both agree, as the window may not be mapped yet.
    # The pointer comes from off the output: weston may follow it only from
    # when it enters.
    local before ox oy
    focus "$output"
    pointer() {
        tail -n +"$before" "$log" |
            sed -n -E 's/.*wl_pointer@[0-9]+\.motion\([0-9]+, ([0-9]+)\.[0-9]+, ([0-9]+)\.[0-9]+\).*/\1 \2/p' |
            tail -n 1
    }
    located() {
        local sx sy
        xdotool mousemove 1000 700
        sleep 0.1
        before=$(wc -l <"$log")
        xdotool mousemove 340 290
        sleep 0.1
        xdotool mousemove 350 300
        sleep 0.3
        read -r sx sy <<<"$(pointer)"
        [ -n "$sy" ] || return 1
        ox=$((350 - sx))
        oy=$((300 - sy))
        before=$(wc -l <"$log")
        xdotool mousemove $((ox + 100)) $((oy + 100))
        sleep 0.3
        [ "$(pointer)" = "100 100" ]
    }
    wait_for located || fail "the window was not found on weston's output: $(grep wl_pointer "$log" | tail -n 3)"

    # A job that stalls on its PDF, typed in; the focus starts on Download.
    xdotool mousemove $((ox + 20)) $((oy + 45)) click 1
    enter_stalled_job "$work/save"

    # Qt's title bar: minimise, maximise and close at its right end.
    local marks
    marks=$(grep -c 'unset_maximized' "$log" || true)
    xdotool mousemove $((ox + width - 40)) $((oy + 15)) click 1
    back_to_size() { [ "$(grep -c 'unset_maximized' "$log")" -gt "$marks" ] && [ "$(geometry)" = "$size" ]; }
    wait_for back_to_size || fail "after maximise: $(grep -E 'maximized|geometry' "$log" | tail -n 4)"
    sleep 0.5
    kill -0 "$pid" 2>/dev/null || fail "the maximise button ended the program: $(grep -i error "$log" | tail -n 2)"
    ! grep -qi 'protocol error' "$log" || fail "a protocol error: $(grep -i error "$log" | tail -n 2)"
    echo "PASS: the maximise button of Qt's title bar during a job leaves the window at its size"

    local status run
    for run in second third; do
        status=0
        (cd "$HOME" && exec timeout 30 env -u DISPLAY WAYLAND_DISPLAY="$weston_socket" \
            XDG_ACTIVATION_TOKEN="token-of-the-$run-start" PATH="$work/bin" "$program") \
            >"$work/$run.log" 2>&1 || status=$?
        [ "$status" -eq 0 ] || fail "$run start: status $status: $(cat "$work/$run.log")"
    done
    said() { grep -q 'cannot bring the window forward' "$log"; }
    wait_for said || fail "the running copy did not say that nothing comes forward"
    [ "$(grep -c 'cannot bring the window forward' "$log")" -eq 1 ] || fail "said more than once"
    grep -qx 'quillmere: cannot bring the window forward: the desktop offers no activation' "$log" ||
        fail "$(grep 'cannot bring' "$log")"
    kill -0 "$pid" 2>/dev/null || fail "the running copy ended"
    echo "PASS: later starts under weston end with status 0; the running copy says once that nothing comes forward"

    xdotool mousemove $((ox + width - 17)) $((oy + 15)) click 1
    wait_for shown QMessageBox "" || fail "no \"Confirm to close?\""
    grep -qx 'quillmere: window QMessageBox "": maximise hint absent' "$log" || fail "the confirmation box has the maximise hint"
    sleep 0.5
    keys Return
    wait_for shown QMessageBox quillmere || fail "no closing message"
    grep -qx 'quillmere: window QMessageBox "quillmere": maximise hint absent' "$log" || fail "the closing message has the maximise hint"
    sleep 0.5
    keys Return
    expect_program_end
    [ "$(sed -E "s/^$stamp//" "$work/save/dl.log")" = $'X-PDF-STALL Cancelled\r' ] ||
        fail "dl.log: $(cat -A "$work/save/dl.log" 2>&1)"
    [ "$(ls -A "$work/save")" = dl.log ] || fail "left in the save folder: $(ls -A "$work/save")"
    echo "PASS: closed during the job from the title bar: both boxes without maximise, the line in dl.log"
}

sway_part() {
    local as_user=() dir="$work/sway"
    mkdir -p "$dir/runtime" "$dir/home" "$dir/bin"
    chmod 700 "$dir/runtime"
    # Copies the ordinary user can read wherever the build is.
    cp "$program" "$probe" "$dir/bin/"
    cp "$e2e_dir/lsan.supp" "$dir/"
    cat >"$dir/config" <<CONFIG
xwayland disable
focus_on_window_activation focus
CONFIG
    if [ "$(id -u)" -eq 0 ]; then
        if ! command -v setpriv >/dev/null; then
            sway_failure="sway refuses root and setpriv (Debian package util-linux) is missing"
            return 1
        fi
        as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
        chown -R 65534:65534 "$dir"
        chmod o+x "$work"
    fi
    local user_env=(env -u DISPLAY -u WAYLAND_DISPLAY HOME="$dir/home" XDG_RUNTIME_DIR="$dir/runtime"
        XDG_CACHE_HOME="$dir/home/.cache" LSAN_OPTIONS="${LSAN_OPTIONS//$e2e_dir/$dir}")
    "${as_user[@]}" "${user_env[@]}" WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
        sway -c "$dir/config" >"$work/sway.log" 2>&1 &
    pids+=($!)
    socket() { find "$dir/runtime" -maxdepth 1 -name 'wayland-*' -type s -printf '%f\n' | head -n 1; }
    ipc() { find "$dir/runtime" -maxdepth 1 -name 'sway-ipc.*.sock' -type s | head -n 1; }
    sway_runs() { [ -n "$(socket)" ] && [ -n "$(ipc)" ]; }
    if ! wait_for sway_runs; then
        sway_failure="sway did not start: $(tail -n 3 "$work/sway.log" | tr '\n' ' ')"
        return 1
    fi
    user_env+=(WAYLAND_DISPLAY="$(socket)" SWAYSOCK="$(ipc)")
    as_user() { "${as_user[@]}" "${user_env[@]}" "$@"; }
    workspace_focused() { as_user swaymsg -p -t get_workspaces | grep -qx "Workspace $1 (focused)"; }

    local log="$work/sway-first.log"
    (cd "$dir/home" && as_user WAYLAND_DEBUG=1 "$dir/bin/quillmere") >"$log" 2>&1 &
    pid=$!
    pids+=("$pid")
    window_mapped() { as_user swaymsg -t get_tree | grep -q '"app_id": "quillmere"'; }
    wait_for window_mapped || fail "sway: no window of the program: $(tail -n 3 "$log")"
    as_user swaymsg workspace 2 >/dev/null
    wait_for workspace_focused 2 || fail "sway: the other workspace did not take the focus"

    local token status=0
    token=$(as_user "$dir/bin/activation_token_probe") || fail "sway gave the launcher no token"
    as_user XDG_ACTIVATION_TOKEN="$token" timeout 30 "$dir/bin/quillmere" >"$work/sway-second.log" 2>&1 ||
        status=$?
    [ "$status" -eq 0 ] || fail "sway: the second start ended with status $status: $(cat "$work/sway-second.log")"
    activated() { grep -qF "activate(\"$token\", wl_surface@" "$log"; }
    wait_for activated || fail "the running copy did not activate with the launcher's token"
    wait_for workspace_focused 1 || fail "sway did not bring the window forward: $(as_user swaymsg -p -t get_workspaces)"
    ! grep -q 'cannot bring the window forward' "$log" || fail "sway: said that nothing comes forward"
    kill -0 "$pid" 2>/dev/null || fail "sway: the running copy ended"
    echo "PASS: under sway a second start hands over its token; the running copy activates with it and comes forward"
}

if ! command -v weston >/dev/null; then
    skipped+=("weston: weston (Debian package weston) is not installed")
elif ! command -v Xvfb >/dev/null; then
    skipped+=("weston: Xvfb (Debian package xvfb) is not installed")
elif ! weston_part; then
    skipped+=("weston: $weston_failure")
fi
if ! command -v sway >/dev/null; then
    skipped+=("sway: sway (Debian package sway) is not installed")
elif ! sway_part; then
    skipped+=("sway: $sway_failure")
fi

for reason in "${skipped[@]}"; do
    echo "SKIP: $reason"
done
[ "${#skipped[@]}" -lt 2 ] || exit 77
