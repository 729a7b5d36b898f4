#!/usr/bin/env bash
# The habits the build keeps rather than memory: the window's translations
# in step with the code, includes only down the layers of tools/folder_layers,
# every C++ file formatted as .clang-format says, and the core clean under the
# checks of .clang-tidy.
# Needs a configured build/ (its compile_commands.json), as tools/test.sh
# leaves it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/deps.sh clang-format clang-tidy

echo "== Translations"
bash tools/update_translations.sh --check

echo "== Folders"
bash tools/check_layers.sh

echo "== Formatting"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror

echo "== clang-tidy on the core"
if [ ! -f build/compile_commands.json ]; then
    echo "tools/check_habits.sh: build/compile_commands.json is missing; run: cmake --preset default" >&2
    exit 1
fi
mapfile -t core < <(git ls-files 'engine/*.cpp' 'client/*.cpp' 'data/*.cpp' 'files/*.cpp')
run-clang-tidy -quiet -p build -j "$(nproc)" "${core[@]}" >build/clang-tidy.log 2>&1 || {
    grep -E 'warning:|error:' build/clang-tidy.log >&2 || tail -n 40 build/clang-tidy.log >&2
    exit 1
}
echo "clang-tidy: no findings"
