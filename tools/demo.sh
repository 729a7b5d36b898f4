#!/usr/bin/env bash
# Builds Quillmere and runs a short offline demo: the stand-in service and a
# job of a few numbers through the terminal front end.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target quillmere-cli quillmere-standin
exec sh cli/offline_demo.sh build
