#!/usr/bin/env bash
# Builds Quillmere and runs every test. It ends with the tests that did not
# run or failed, if any, and the count line.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/deps.sh --tests
cmake --preset default -DQUILLMERE_BUILD_TESTS=ON
cmake --build --preset default

log=$(mktemp -t quillmere-test.XXXXXX)
trap 'rm -f "$log"' EXIT
status=0
ctest --preset default -j "$(nproc)" 2>&1 | tee "$log" || status=$?
# ctest prints its count line before the label times and the lists; the
# summary ends where a reader of the last lines looks.
echo
sed -n '/^The following tests did not run:/,/^$/p; /^The following tests FAILED:/,/^$/p' "$log"
grep -E '^[0-9]+% tests passed' "$log" || echo "tools/test.sh: ctest gave no count line (status $status)"
exit "$status"
