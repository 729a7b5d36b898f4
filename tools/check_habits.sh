#!/usr/bin/env bash
# The habits the build keeps rather than memory: the window's translations
# in step with the code, includes only down the layers of tools/folder_layers,
# every C++ file formatted as .clang-format says, the core and both front ends
# clean under the checks of .clang-tidy, and every shell script clean under the
# checks of shellcheck.
# Needs a configured build/ (its compile_commands.json), as tools/test.sh
# leaves it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/deps.sh --tests clang-format clang-tidy shellcheck

echo "== Translations"
bash tools/update_translations.sh --check

echo "== Folders"
bash tools/check_layers.sh

echo "== Formatting"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror

echo "== shellcheck"
# Every shell script: those named .sh, and those known by their first lines
# (a shell's #! line, or a "shellcheck shell=" directive as the completion
# has). -x follows what they source, as their "shellcheck source=" lines say.
mapfile -t scripts < <(git ls-files | while IFS= read -r file; do
    case $file in
    *.sh) echo "$file" ;;
    *) if head -n 2 -- "$file" | grep -qE '^#!.*[/ ](ba|da)?sh( |$)|^# shellcheck shell='; then
        echo "$file"
    fi ;;
    esac
done)
shellcheck -x "${scripts[@]}"
echo "shellcheck: ${#scripts[@]} scripts, no findings"

echo "== clang-tidy on the core and the front ends"
if [ ! -f build/compile_commands.json ]; then
    echo "tools/check_habits.sh: build/compile_commands.json is missing; run: cmake --preset default" >&2
    exit 1
fi
mapfile -t sources < <(git ls-files 'engine/*.cpp' 'client/*.cpp' 'data/*.cpp' 'files/*.cpp' 'ui/*.cpp' 'cli/*.cpp')
# The compile commands are GCC's: clang passes over its warning options that
# it does not know (-Wno-restrict).
run-clang-tidy -quiet -p build -j "$(nproc)" -extra-arg=-Wno-unknown-warning-option \
    "${sources[@]}" >build/clang-tidy.log 2>&1 || {
    grep -E 'warning:|error:' build/clang-tidy.log >&2 || tail -n 40 build/clang-tidy.log >&2
    exit 1
}
echo "clang-tidy: no findings"
