#!/bin/sh
# Builds the fuzz targets with clang and runs each for a bounded time (about a minute in all).
# Exits non-zero when a target finds a fault; the input that found it is left under
# build-fuzz/fuzz-work/<target>/artifacts/. Inputs under fuzz/regressions/<target>/ are run
# once each first, so a fault found before stays fixed.
#   QUILLMERE_FUZZ_SECONDS  seconds per target (default 20)
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=$root/build-fuzz
seconds=${QUILLMERE_FUZZ_SECONDS:-20}
targets="fuzz_check_service_page fuzz_find_page_value fuzz_result_page"

cd "$root"
# The targets build with clang and its libFuzzer, besides what every build needs.
bash tools/deps.sh --tests clang libclang-rt-14-dev
cmake --preset fuzz
# shellcheck disable=SC2086 # one word per target
cmake --build --preset fuzz --target $targets

export ASAN_OPTIONS="${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"

status=0
for target in $targets; do
    program=$build/fuzz/$target
    work=$build/fuzz-work/$target
    mkdir -p "$work/corpus" "$work/artifacts"

    regressions=$here/regressions/$target
    if [ -d "$regressions" ] && [ -n "$(ls -A "$regressions")" ]; then
        echo "== $target: regressions"
        "$program" -timeout=10 -rss_limit_mb=2048 "$regressions"/* || status=1
    fi

    # Every target starts from the same real-shaped pages; new inputs go to the
    # work corpus, so the seeds in the tree stay as they are.
    echo "== $target: ${seconds} s"
    "$program" -max_len=65536 -timeout=10 -rss_limit_mb=2048 -max_total_time="$seconds" \
        -dict="$here/page.dict" -artifact_prefix="$work/artifacts/" -print_final_stats=1 \
        "$work/corpus" "$here/corpus" || status=1
done

if [ "$status" -ne 0 ]; then
    echo "A fuzz target found a fault; see $build/fuzz-work/*/artifacts/" >&2
fi
exit "$status"
