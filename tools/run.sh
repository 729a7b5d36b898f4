#!/usr/bin/env bash
# Builds Quillmere's programs (the window, quillmere-cli and both stand-ins)
# and starts the window in the folder this command was run from, which is the
# window's default save folder.
# Usage: tools/run.sh [--offline]
#   --offline  also builds the stand-in service and starts it on a free port,
#              and starts the window with http_proxy pointing at it: a job with
#              "Proxy Server" left clear then reaches the stand-in. The stand-in
#              stops when the window closes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

offline=false
args=()
for arg in "$@"; do
    if [ "$arg" = --offline ]; then
        offline=true
    else
        args+=("$arg")
    fi
done

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]; then
    echo "tools/run.sh: no display (DISPLAY and WAYLAND_DISPLAY are unset): run it in a desktop session, or try it without a window: bash tools/demo.sh" >&2
    exit 1
fi
extra=()
# Without X (no DISPLAY, not even Xwayland) Qt needs its Wayland plugin.
[ -n "${DISPLAY:-}" ] || [ -z "${WAYLAND_DISPLAY:-}" ] || extra+=(qt6-wayland)

bash "$root/tools/deps.sh" "${extra[@]}"
# Every program, so that each example of the README runs after this command.
(
    cd "$root"
    cmake --preset default >/dev/null
    cmake --build --preset default --target quillmere quillmere-cli quillmere-standin \
        quillmere-ops-standin
)
window="$root/build/ui/quillmere"
$offline || exec "$window" "${args[@]}"

work=$(mktemp -d -t quillmere-run.XXXXXX)
standin_pid=
trap 'kill "$standin_pid" 2>/dev/null || true; wait "$standin_pid" 2>/dev/null || true; rm -rf "$work"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# shellcheck source=SCRIPTDIR/standin/launch_standin.sh
source "$root/tools/standin/launch_standin.sh"
if ! launch_standin "$work/standin.out" "$root/build/tools/standin/quillmere-standin" --port 0; then
    echo "tools/run.sh: the stand-in service did not start: $(head -n 1 "$work/standin.out")" >&2
    exit 1
fi
port=$standin_port

echo "The stand-in service listens on 127.0.0.1:$port; jobs with \"Proxy Server\" left clear go to it (http_proxy=http://127.0.0.1:$port)."
echo "It stops when the window closes."
status=0
env -u no_proxy -u NO_PROXY http_proxy="http://127.0.0.1:$port" "$window" "${args[@]}" || status=$?
exit "$status"
