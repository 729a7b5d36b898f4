#!/usr/bin/env bash
# The window and the EPO's Open Patent Services, as a user meets them: the
# real program under Xvfb, driven by X input, its OPS base pointed at the OPS
# stand-in through QUILLMERE_OPS_URL.
#   nobus:   no session bus (one refused on purpose, lib.sh). Row 1 of the Service list and no key: the
#            "EPO key" dialog asks for one and the job of three numbers runs
#            with the typed key (merged pages, dl.log); a kind without an OPS
#            counterpart is refused before any request; nothing is written
#            into the home folder (no ~/.dbus).
#   keyring: a gnome-keyring-daemon, unlocked, on a private D-Bus session of
#            the test's own. The typed key is remembered there, found by the
#            next start (which starts on row 1) and by quillmere-cli; a key
#            the EPO refuses opens the dialog again, and the key typed then
#            serves the job.
# Usage: ops_window.sh nobus|keyring PROGRAM OPS_STANDIN CLI
set -euo pipefail

mode=$1
if [ "$mode" = keyring ] && [ "${2:-}" != --in-session ]; then
    command -v dbus-run-session >/dev/null ||
        { echo "SKIP: dbus-run-session (Debian package dbus) is not installed"; exit 77; }
    shift
    # The bus ends with the test, and the keyring daemon with the bus.
    exec dbus-run-session -- bash "$0" keyring --in-session "$@"
fi
shift
[ "${1:-}" = --in-session ] && shift
program=$(realpath "$1")
standin=$(realpath "$2")
cli=$(realpath "$3")

# shellcheck source=SCRIPTDIR/lib.sh
source "$(dirname "$0")/lib.sh"
need_programs xdotool:xdotool
if [ "$mode" = keyring ]; then
    need_programs gnome-keyring-daemon:gnome-keyring secret-tool:libsecret-tools
fi
start_display
private_session
unset QUILLMERE_OPS_KEY QUILLMERE_OPS_SECRET QUILLMERE_OPS_CACERT
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
mkdir -p "$XDG_DATA_HOME"

launch_standin "$work/standin.log" "$standin" --port 0 --log "$work/requests.log" ||
    fail "the OPS stand-in did not start"
pids+=("$standin_pid")
export QUILLMERE_OPS_URL="http://127.0.0.1:$standin_port/3.2"
# OPS's stand-in is asked directly; anything else would meet the dead proxy.
export no_proxy=127.0.0.1

# A message box: titled with the program's name, which xdotool matches
# regardless of case.
message_box() { visible_windows '^quillmere$' | grep -vx "${window:-none}" | head -n 1; }
has_message_box() { [ -n "$(message_box)" ]; }
key_dialog() { visible_windows '^EPO key$' | head -n 1; }
has_key_dialog() { [ -n "$(key_dialog)" ]; }

# From the Download button: the save folder, the kind (Down pressed kind_downs
# times), row 1 of the Service list, the numbers given; then Download.
kind_downs=0
enter_job() {
    keys Tab Tab ctrl+a
    type_text "$save"
    keys Tab Tab
    local _
    for _ in $(seq "$kind_downs"); do keys Down; done
    keys Tab Down Tab
    local first=1 number
    for number in "$@"; do
        [ "$first" = 1 ] || keys Return
        first=0
        type_text "$number"
    done
    # Enter on the proxy check box presses Download.
    keys Tab Return
}

# Types the key and secret into the "EPO key" dialog and presses OK.
answer_key_dialog() {
    wait_for has_key_dialog || fail "no \"EPO key\" dialog"
    local dialog
    dialog=$(key_dialog)
    focus "$dialog"
    type_text "$1"
    keys Tab
    type_text "$2"
    keys Return
}

# Waits for the box at the end of the job (or a refusal) and closes it.
answer_box() {
    wait_for has_message_box || fail "no message box"
    local box
    box=$(message_box)
    focus "$box"
    keys Return
    wait_for test -z "$(message_box)" || fail "the box stayed"
}

close_window() {
    focus "$window"
    keys Escape
    expect_program_end
}

token_requests() { grep -c 'auth/accesstoken' "$work/requests.log" || true; }
pages_of() { grep -ac '/Type */Page\b' "$1" || true; }
stamp='[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} '
expect_log() {
    local expected actual
    expected=$(printf '%s\r\n' "$@")
    actual=$(sed -E "s/^$stamp//" "$save/dl.log")
    [ "$actual" = "$expected" ] || fail "dl.log: $(cat -A "$save/dl.log")"
}
new_save() { save=$(mktemp -d "$work/save folder.XXXXXX"); }

if [ "$mode" = nobus ]; then
    new_save
    start_window "$work/quillmere.log"
    enter_job 2000-123456 H09-012345 2099-000002
    answer_key_dialog standin-key standin-secret
    answer_box
    wait_for test -s "$save/dl.log" || fail "no dl.log"
    expect_log "2000-123456 Success" "H09-012345 Success" "2099-000002 Success"
    for file in A_2000-123456.pdf:3 A_H09-012345.pdf:3 A_2099-000002.pdf:1; do
        [ "$(pages_of "$save/${file%:*}")" = "${file#*:}" ] ||
            fail "${file%:*}: $(pages_of "$save/${file%:*}") pages, not ${file#*:}"
    done
    [ "$(token_requests)" = 1 ] || fail "tokens asked for: $(token_requests)"
    wait_for test -s "$work/opened.txt" || fail "the save folder was not opened"
    echo "PASS: no Secret Service: the dialog asked for a key, and three numbers were merged and saved with it"
    close_window

    # A key in the environment: row 1 at start, no dialog; the kind N1
    # (row 5) has no counterpart at the EPO.
    new_save
    : >"$work/requests.log"
    start_window "$work/quillmere.log" QUILLMERE_OPS_KEY=standin-key QUILLMERE_OPS_SECRET=standin-secret
    kind_downs=5
    enter_job 2000-123456
    answer_box
    [ ! -s "$work/requests.log" ] || fail "a request for a refused kind: $(cat "$work/requests.log")"
    [ -z "$(ls -A "$save")" ] || fail "written for a refused kind: $(ls -A "$save")"
    echo "PASS: a kind without counterpart is refused before any request"
    close_window
    [ -z "$(ls -A "$HOME")" ] || fail "written into the home folder: $(ls -A "$HOME")"
    echo "PASS: nothing written into the home folder"
    exit 0
fi

# A login keyring made and unlocked with a password of the test's own.
printf 'quillmere-test' | timeout 20 gnome-keyring-daemon --unlock --components=secrets \
    >"$work/keyring.log" 2>&1 || fail "gnome-keyring-daemon did not start"
lookup() { timeout 20 secret-tool lookup application quillmere service ops 2>/dev/null || true; }

new_save
start_window "$work/quillmere.log"
enter_job 2099-000002
answer_key_dialog standin-key standin-secret
answer_box
expect_log "2099-000002 Success"
[ "$(lookup)" = standin-key:standin-secret ] || fail "the keyring holds: $(lookup)"
echo "PASS: the typed key was remembered in the Secret Service"
close_window

# The next start finds it: row 1 at once, no dialog (the Service list is
# passed over with Tab).
new_save
start_window "$work/quillmere.log"
keys Tab Tab ctrl+a
type_text "$save"
keys Tab Tab Tab Tab
type_text 2099-000002
keys Tab Return
answer_box
has_key_dialog && fail "the dialog asked although the key was remembered"
expect_log "2099-000002 Success"
echo "PASS: the next start found the remembered key"
close_window

new_save
status=0
timeout 60 "$cli" -s "$save" 2099-000002 >"$work/cli.log" 2>&1 || status=$?
[ "$status" = 0 ] || fail "quillmere-cli: status $status: $(cat "$work/cli.log")"
echo "PASS: quillmere-cli found the key the window remembered"

# A key the EPO refuses: its reason, then the dialog again; the key typed
# there serves the job and replaces the remembered one.
printf 'standin-key:wrong-secret' |
    timeout 20 secret-tool store --label='Quillmere: EPO key' application quillmere service ops ||
    fail "secret-tool could not store the key"
new_save
start_window "$work/quillmere.log"
keys Tab Tab ctrl+a
type_text "$save"
keys Tab Tab Tab Tab
type_text 2099-000002
keys Tab Return
answer_box
answer_key_dialog standin-key standin-secret
answer_box
wait_for test -s "$save/A_2099-000002.pdf" || fail "nothing saved with the key typed again"
[ "$(lookup)" = standin-key:standin-secret ] || fail "the keyring holds: $(lookup)"
echo "PASS: a refused key opened the dialog again, and the key typed there served the job"
close_window
