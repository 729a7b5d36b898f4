# Shared by the end-to-end scripts: a private work folder removed at exit,
# the processes to kill then, a failure report, a bounded wait, a display of
# our own, a session with nothing of the user's, the stand-in, X input and
# the program's end.
# shellcheck shell=bash

e2e_dir=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
# shellcheck source=SCRIPTDIR/../../tools/standin/launch_standin.sh
source "$e2e_dir/../../tools/standin/launch_standin.sh"

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill -KILL "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Prints the reason and the end of every log in the work folder, then fails.
fail() {
    echo "FAIL: $*" >&2
    for log in "$work"/*.log; do
        [ -e "$log" ] || continue
        echo "--- $log" >&2
        tail -n 20 "$log" >&2 || true
    done
    exit 1
}

# Skips the test (status 77) unless every PROGRAM:PACKAGE given is installed.
need_programs() {
    local need
    for need in "$@"; do
        if ! command -v "${need%%:*}" >/dev/null; then
            echo "SKIP: ${need%%:*} (Debian package ${need#*:}) is not installed"
            exit 77
        fi
    done
}

# Waits up to 30 s for a condition given as a command.
wait_for() {
    local _
    for _ in $(seq 300); do
        if "$@"; then
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# A display of our own: Xvfb picks a free number and reports it on fd 3.
start_display() {
    Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$work/display" 2>"$work/xvfb.log" &
    pids+=($!)
    wait_for test -s "$work/display" || fail "Xvfb did not start"
    DISPLAY=":$(head -n 1 "$work/display")"
    export DISPLAY
    export QT_QPA_PLATFORM=xcb
}

# A window manager on that display: openbox, with its default settings.
window_manager_runs() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
start_window_manager() {
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    pids+=($!)
    wait_for window_manager_runs || fail "openbox did not start"
}

# Nothing of the user's: no running copy, no settings, no caches, no desktop.
# A sanitizer build checks for leaks at the end; those of libdbus, which Qt's
# X11 platform loads, are not ours. A session bus only where the test made
# one. A request that missed the stand-in would
# end at http_proxy, on loopback. The only program on the PATH given to the
# program ($work/bin) is an xdg-open that records in $work/opened.txt what it
# was asked to open, and in $work/opened-tokens.txt the tokens of its launch
# (XDG_ACTIVATION_TOKEN, DESKTOP_STARTUP_ID), so that neither a file manager
# nor a browser starts.
private_session() {
    export XDG_RUNTIME_DIR="$work/runtime"
    export HOME="$work/home"
    # Caches out of the home: fontconfig writes one there when the system's
    # font cache is behind the font folders, as right after an install.
    export XDG_CACHE_HOME="$work/cache"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    mkdir "$HOME"
    unset XDG_CURRENT_DESKTOP DESKTOP_SESSION GNOME_DESKTOP_SESSION_ID KDE_FULL_SESSION
    export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$e2e_dir/lsan.supp"
    export http_proxy=http://127.0.0.1:1
    unset https_proxy HTTPS_PROXY no_proxy NO_PROXY
    # No session bus unless the test made one: where dbus-x11 is installed, a
    # program on X11 without one would start one itself and write ~/.dbus.
    export DBUS_SESSION_BUS_ADDRESS="${DBUS_SESSION_BUS_ADDRESS:-disabled:}"

    mkdir "$work/bin"
    cat >"$work/bin/xdg-open" <<STUB
#!/bin/sh
printf '%s\n' "\$*" >>"$work/opened.txt"
printf '%s %s\n' "\${XDG_ACTIVATION_TOKEN:--}" "\${DESKTOP_STARTUP_ID:--}" >>"$work/opened-tokens.txt"
STUB
    chmod +x "$work/bin/xdg-open"
}

# The stand-in ($standin) on a free port, logging its requests to
# $work/requests.txt; sets port.
start_standin() {
    local status=0
    # shellcheck disable=SC2154 # standin: the program, named by the sourcing script
    launch_standin "$work/standin.log" "$standin" --port 0 --log "$work/requests.txt" || status=$?
    pids+=("$standin_pid")
    [ "$status" -eq 0 ] || fail "the stand-in did not start"
    # shellcheck disable=SC2034 # read by the sourcing script
    port=$standin_port
}

# X input: focus a window (it must take the focus), press keys, type text.
focus() { timeout 10 xdotool windowfocus --sync "$1" || fail "cannot focus window $1"; }
keys() { xdotool key --delay 50 "$@"; }
type_text() { xdotool type --delay 30 -- "$1"; }

# The visible windows named NAME (xdotool matches names regardless of case),
# and the main window among them, titled exactly Quillmere.
visible_windows() { xdotool search --onlyvisible --name "$1" 2>/dev/null || true; }
main_window() { visible_windows '^Quillmere$' | while read -r id; do
    [ "$(xdotool getwindowname "$id")" = Quillmere ] && echo "$id"; done | head -n 1; }
has_main_window() { [ -n "$(main_window)" ]; }

# start_window LOG [NAME=VALUE...]: starts $program in $HOME with the
# programs of $work/bin and the environment given, its output appended to
# LOG, waits for its main window and focuses it; sets pid and window.
start_window() {
    local log=$1
    shift
    # shellcheck disable=SC2154 # program: the window's program, named by the sourcing script
    (cd "$HOME" && exec env PATH="$work/bin" "$@" "$program") >>"$log" 2>&1 &
    pid=$!
    pids+=("$pid")
    wait_for has_main_window || fail "no main window (its output: $log)"
    window=$(main_window)
    sleep 0.5
    focus "$window"
}

# Whether the program started as $pid has ended.
program_ended() { ! kill -0 "$pid" 2>/dev/null; }
# Waits for the program $pid to end, and fails unless it ended with status 0.
expect_program_end() {
    local status=0
    wait_for program_ended || fail "the program did not end"
    wait "$pid" || status=$?
    [ "$status" -eq 0 ] || fail "the program ended with status $status"
}
