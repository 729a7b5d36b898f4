#!/bin/sh
# A short offline demo: the stand-in service on loopback and one job of a few
# numbers through quillmere-cli, then the result lines and the saved files.
# The demo's folder stays, so that the files can be looked at afterwards.
# Usage: cli/offline_demo.sh [BUILD_FOLDER]    (default: build)
set -eu
# shellcheck source=SCRIPTDIR/../tools/standin/launch_standin.sh
. "$(dirname "$0")/../tools/standin/launch_standin.sh"

build=${1:-build}
standin="$build/tools/standin/quillmere-standin"
cli="$build/cli/quillmere-cli"
for program in "$standin" "$cli"; do
    if [ ! -x "$program" ]; then
        echo "$program is missing: build the project first (cmake --preset default && cmake --build build)" >&2
        exit 1
    fi
done

work=$(mktemp -d -t quillmere-demo.XXXXXX)
mkdir "$work/Patents"
standin_pid=
trap 'kill "$standin_pid" 2>/dev/null || true' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

if ! launch_standin "$work/standin.out" "$standin" --port 0 --log "$work/requests.log"; then
    echo "the stand-in service did not start: $(head -n 1 "$work/standin.out")" >&2
    exit 1
fi
port=$standin_port

echo "\$ quillmere-cli --proxy 127.0.0.1:$port --save-to $work/Patents H09-123456 2000-123456 X-MISSING 2500001"
status=0
"$cli" --proxy "127.0.0.1:$port" --save-to "$work/Patents" H09-123456 2000-123456 X-MISSING 2500001 ||
    status=$?
echo "(exit status $status: X-MISSING is a number the stand-in does not know)"
echo
echo "Saved in $work/Patents:"
ls -l "$work/Patents"
echo
echo "dl.log:"
cat "$work/Patents/dl.log"
echo
echo "The demo's files stay in $work (Patents/, and requests.log: what the stand-in was asked);"
echo "remove them with: rm -r $work"
