#!/usr/bin/env bash
# The real program under Xvfb, one copy per user: a second start ends at once
# with status 0 while the first keeps running, and a start after the first has
# been killed runs as a first copy. Usage: single_instance.sh PROGRAM
set -euo pipefail

program=$1
# shellcheck source=SCRIPTDIR/lib.sh
source "$(dirname "$0")/lib.sh"
start_display

# A runtime folder of our own, so no copy of the user's is ever met.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
lock="$XDG_RUNTIME_DIR/__DEDODEZAROZ_RUNONCE__600"
socket="$lock.socket"

lock_is_held() { ! flock --nonblock "$lock" true; }
socket_exists() { test -S "$socket"; }
# A listener that started after the crash; true of any socket before it.
socket_is_new() { socket_exists && [ "$socket" -nt "$work/crashed" ]; }

# Starts the program as the first copy and waits until it answers.
start_first() {
    "$program" >"$work/$1.log" 2>&1 &
    local pid=$!
    pids+=("$pid")
    first=$pid
    # The socket comes after the lock; probing the lock before would take it
    # for a moment and could make the starting copy think another one runs.
    wait_for socket_is_new || fail "$1: no socket"
    lock_is_held || fail "$1: the lock is not held"
    kill -0 "$pid" 2>/dev/null || fail "$1: ended at start: $(cat "$work/$1.log")"
}

# A later start: must end by itself, with status 0, leaving the first running.
second_start() {
    local status=0
    timeout 30 "$program" >"$work/$1.log" 2>&1 || status=$?
    [ "$status" -eq 0 ] || fail "$1: status $status: $(cat "$work/$1.log")"
    kill -0 "$first" 2>/dev/null || fail "$1: the running copy ended"
}

start_first first
second_start second
second_start third
echo "PASS: a second start ends with status 0 while the first runs"

# A crash: the kernel drops the lock, the socket file stays behind.
kill -KILL "$first"
wait "$first" 2>/dev/null || true
socket_exists || fail "the killed copy's socket should still be there"
lock_is_held && fail "the lock outlived the killed copy"
touch "$work/crashed"

start_first after_crash
second_start second_after_crash
echo "PASS: a start after the first was killed runs as the first copy"
