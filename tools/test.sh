#!/usr/bin/env bash
# Builds Quillmere and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/deps.sh
cmake --preset default
cmake --build --preset default
ctest --preset default -j "$(nproc)"
