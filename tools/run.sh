#!/usr/bin/env bash
# Builds Quillmere and starts the window.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target quillmere
exec ./build/ui/quillmere "$@"
