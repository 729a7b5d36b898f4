# Shared by the Wayland end-to-end scripts, on top of lib.sh: Qt's Wayland
# platform, a weston of our own, and what the program's Wayland connection
# shows (WAYLAND_DEBUG=1 writes every request and event to standard error).
# shellcheck shell=bash

# Skips (status 77) unless Qt's Wayland platform is installed.
need_wayland_platform() {
    if ! compgen -G "/usr/lib/*/qt6/plugins/platforms/libqwayland-*.so" >/dev/null; then
        echo "SKIP: Qt's Wayland platform (Debian package qt6-wayland) is not installed"
        exit 77
    fi
}

# weston [ARG]...: a weston of our own on the socket $weston_socket in
# $XDG_RUNTIME_DIR, with the pixman renderer (no GPU needed), no panel and a
# black background, logging to $work/weston.log. Returns 1, with the reason
# in weston_failure, when it does not start.
weston_socket=wayland-quillmere-test
weston_runs() { test -S "$XDG_RUNTIME_DIR/$weston_socket"; }
start_weston() {
    # shellcheck disable=SC2154 # work: lib.sh's, sourced first
    cat >"$work/weston.ini" <<INI
[core]
idle-time=0
[shell]
panel-position=none
background-color=0xff000000
INI
    weston --config="$work/weston.ini" --use-pixman --socket="$weston_socket" "$@" \
        >"$work/weston.log" 2>&1 &
    weston_pid=$!
    pids+=("$weston_pid")
    if ! wait_for weston_runs; then
        # shellcheck disable=SC2034 # read by the sourcing script
        weston_failure="weston did not start: $(tail -n 3 "$work/weston.log" | tr '\n' ' ')"
        return 1
    fi
}

# The last value that the program's Wayland connection (its log $1) saw for
# a pattern: last_seen LOG SED_EXPRESSION.
last_seen() { sed -n -E "$2" "$1" | tail -n 1; }

# private_session, with the whole stack of every allocation for a sanitizer
# build's leak check: Qt's Wayland platform leaves its globals at exit
# (lsan.supp), through libwayland, which the fast unwinder cannot walk.
wayland_session() {
    private_session
    export LSAN_OPTIONS="$LSAN_OPTIONS:fast_unwind_on_malloc=0"
}

# Types a job of X-PDF-STALL, saved into $1, through the stand-in on $port,
# into the main window whose focus is on Download, and waits until it asks
# for the PDF, which never comes whole.
enter_stalled_job() {
    keys Tab Tab ctrl+a
    type_text "$1"
    keys Tab Tab Tab Tab
    type_text X-PDF-STALL
    keys Tab space Tab
    type_text 127.0.0.1
    keys Tab
    # shellcheck disable=SC2154 # port: set by lib.sh's start_standin
    type_text "$port"
    keys Return
    # shellcheck disable=SC2317 # called through wait_for
    pdf_requested() { grep -q tjcontentdb "$work/requests.txt" 2>/dev/null; }
    wait_for pdf_requested || fail "the job did not reach the PDF"
}
