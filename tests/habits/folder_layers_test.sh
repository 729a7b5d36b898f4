#!/usr/bin/env bash
# The folder check of tools/check_habits.sh: the tree as it is passes; a copy
# of it with one include that goes up a layer, and one with an include of a
# folder beside its own, fail with the file, the line and the include named.
# Usage: folder_layers_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

copy() {
    mkdir "$work/$1"
    tar -C "$source_dir" --exclude='./build*' --exclude='./.git' -cf - . | tar -C "$work/$1" -xf -
}
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

copy clean
bash "$work/clean/tools/check_layers.sh" "$work/clean" || fail "the tree as it is was refused"

copy up
sed -i '1i #include "engine/runner/worker.h"' "$work/up/client/url.cpp"
if bash "$work/up/tools/check_layers.sh" "$work/up" 2>"$work/up.err"; then
    fail "an include of the runner from the client passed"
fi
grep -qx 'client/url.cpp:1: includes "engine/runner/worker.h", from engine/runner/, a folder above client/' \
    "$work/up.err" || fail "the upward include was not named: $(cat "$work/up.err")"
[ "$(wc -l <"$work/up.err")" -eq 1 ] || fail "more than the one include was named: $(cat "$work/up.err")"

copy beside
line=$(grep -n '^#include' "$work/beside/cli/usage.cpp" | tail -n 1 | cut -d: -f1)
sed -i "${line}a #include \"ui/core_texts.h\"" "$work/beside/cli/usage.cpp"
if bash "$work/beside/tools/check_layers.sh" "$work/beside" 2>"$work/beside.err"; then
    fail "an include of the window from the terminal front end passed"
fi
grep -qx "cli/usage.cpp:$((line + 1)): includes \"ui/core_texts.h\", from ui/, a folder beside cli/" \
    "$work/beside.err" || fail "the include beside was not named: $(cat "$work/beside.err")"
echo "PASS"
