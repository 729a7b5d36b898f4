#!/usr/bin/env bash
# The window program without a display: --help and --version answer before
# Qt starts, and a start says in one line that a display is needed and exits
# 1, where Qt would abort with its platform plugin's error; so does one whose
# displays do not answer.
# Usage: without_display.sh PROGRAM VERSION
set -euo pipefail

program=$(realpath "$1")
version=$2

# shellcheck source=SCRIPTDIR/lib.sh
source "$(dirname "$0")/lib.sh"
private_session

# Runs the program with no display of any kind; sets status.
run() {
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "$@" \
        >"$work/out" 2>"$work/err" </dev/null || status=$?
}

for help in --help -h; do
    run "$help"
    [ "$status" -eq 0 ] || fail "$help: status $status: $(cat "$work/err")"
    [ "$(head -n 1 "$work/out")" = "Usage: quillmere [OPTION]..." ] || fail "$help: $(cat "$work/out")"
    grep -q -- '--version' "$work/out" || fail "$help does not name --version"
    [ ! -s "$work/err" ] || fail "$help: on standard error: $(cat "$work/err")"
done
echo "PASS: --help and -h without a display"

run --version
[ "$status" -eq 0 ] || fail "--version: status $status: $(cat "$work/err")"
[ "$(cat "$work/out")" = "quillmere (Quillmere) $version" ] || fail "--version: $(cat "$work/out")"
echo "PASS: --version without a display"

run
[ "$status" -eq 1 ] || fail "no display: status $status, not 1"
[ ! -s "$work/out" ] || fail "no display: on standard output: $(cat "$work/out")"
[ "$(wc -l <"$work/err")" -eq 1 ] || fail "no display: not one line: $(cat "$work/err")"
if ! grep -qE '(^|[^_])DISPLAY' "$work/err" || ! grep -q 'WAYLAND_DISPLAY' "$work/err"; then
    fail "no display: $(cat "$work/err")"
fi
[ -z "$(ls -A "$XDG_RUNTIME_DIR")" ] || fail "no display: left a mark: $(ls -A "$XDG_RUNTIME_DIR")"
echo "PASS: without a display, one line and status 1"

# Both named, neither answering: Qt is not asked, whose platforms would warn
# and then abort; the same one line names what was tried.
status=0
env -u QT_QPA_PLATFORM DISPLAY=:65000 WAYLAND_DISPLAY=quillmere-nobody-here "$program" \
    >"$work/out" 2>"$work/err" </dev/null || status=$?
[ "$status" -eq 1 ] || fail "nobody answers: status $status, not 1: $(cat "$work/err")"
[ ! -s "$work/out" ] || fail "nobody answers: on standard output: $(cat "$work/out")"
expected="quillmere: no display (no compositor answers at WAYLAND_DISPLAY=quillmere-nobody-here, no X server answers at DISPLAY=:65000): the window needs a desktop session; quillmere-cli runs jobs without one"
[ "$(cat "$work/err")" = "$expected" ] || fail "nobody answers: $(cat "$work/err")"
echo "PASS: displays that do not answer: one line naming them, status 1"
