#!/usr/bin/env bash
# The EPO key in a real Secret Service: a gnome-keyring-daemon, unlocked, on
# a private D-Bus session of this test's own (as dbus-run-session makes it),
# with nothing of the user's. The key is stored as a user stores it by hand
# (secret-tool store --label='Quillmere: EPO key' application quillmere
# service ops); quillmere-cli finds it and takes the second service without
# --service. The sources come in their order: the environment before the
# keyring, the keyring before the settings folder's file.
# Usage: keyring.sh CLI OPS_STANDIN
set -euo pipefail

if [ "${1:-}" != --in-session ]; then
    command -v dbus-run-session >/dev/null ||
        { echo "SKIP: dbus-run-session (Debian package dbus) is not installed"; exit 77; }
    # The bus ends with the test, and the keyring daemon with the bus.
    exec dbus-run-session -- bash "$0" --in-session "$@"
fi
shift
cli=$(realpath "$1")
standin=$(realpath "$2")

# shellcheck source=SCRIPTDIR/lib.sh
source "$(dirname "$0")/lib.sh"
need_programs gnome-keyring-daemon:gnome-keyring secret-tool:libsecret-tools

private_session
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME/quillmere"
unset QUILLMERE_OPS_KEY QUILLMERE_OPS_SECRET QUILLMERE_OPS_CACERT

launch_standin "$work/standin.log" "$standin" --port 0 --log "$work/requests.log" ||
    fail "the OPS stand-in did not start"
pids+=("$standin_pid")
export QUILLMERE_OPS_URL="http://127.0.0.1:$standin_port/3.2"
# The first service would go to the proxy (nothing listens there); OPS's
# stand-in is asked directly.
export no_proxy=127.0.0.1

# A login keyring made and unlocked with a password of the test's own.
printf 'quillmere-test' | timeout 20 gnome-keyring-daemon --unlock --components=secrets \
    >"$work/keyring.log" 2>&1 || fail "gnome-keyring-daemon did not start"
printf 'standin-key:standin-secret' |
    timeout 20 secret-tool store --label='Quillmere: EPO key' application quillmere service ops ||
    fail "secret-tool could not store the key"

# One run of the terminal front end into a fresh save folder; sets status.
run_cli() {
    save=$(mktemp -d "$work/save.XXXXXX")
    status=0
    timeout 60 "$cli" -s "$save" 2099-000002 >"$work/cli.log" 2>&1 || status=$?
}

run_cli
[ "$status" = 0 ] || fail "the key in the keyring: status $status: $(cat "$work/cli.log")"
[ -s "$save/A_2099-000002.pdf" ] || fail "the key in the keyring: nothing saved"
grep -q 'auth/accesstoken' "$work/requests.log" || fail "the key in the keyring: OPS was not asked"
echo "PASS: the key stored with secret-tool is found; the job went to OPS without --service"

QUILLMERE_OPS_KEY=standin-key QUILLMERE_OPS_SECRET=wrong-secret run_cli
[ "$status" = 3 ] || fail "the environment before the keyring: status $status: $(cat "$work/cli.log")"
grep -q 'check QUILLMERE_OPS_KEY and QUILLMERE_OPS_SECRET' "$work/cli.log" ||
    fail "the environment before the keyring: $(cat "$work/cli.log")"
echo "PASS: the environment's key comes before the keyring's"

printf 'standin-key:wrong-secret\n' >"$XDG_CONFIG_HOME/quillmere/ops-credentials"
chmod 600 "$XDG_CONFIG_HOME/quillmere/ops-credentials"
run_cli
[ "$status" = 0 ] || fail "the keyring before the settings file: status $status: $(cat "$work/cli.log")"
echo "PASS: the keyring's key comes before the settings folder's file"

timeout 20 secret-tool clear application quillmere service ops || fail "secret-tool clear"
run_cli
[ "$status" = 3 ] || fail "the settings file after the keyring: status $status: $(cat "$work/cli.log")"
grep -q "check the first line of $XDG_CONFIG_HOME/quillmere/ops-credentials" "$work/cli.log" ||
    fail "the settings file after the keyring: $(cat "$work/cli.log")"
echo "PASS: without the keyring's item the settings folder's file is used"
