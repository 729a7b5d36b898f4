# Sourced by the benchmark scripts: the build of the programs they time.
# shellcheck shell=bash

# Runs a command quietly unless it fails: then its output and
# "SCRIPT: COMMAND failed" go to stderr, and the script ends with status 1.
quietly() {
    local output
    output=$("$@" 2>&1) || {
        printf '%s\n' "$output" >&2
        echo "$(basename "$0"): $* failed" >&2
        exit 1
    }
}

# build_programs TARGET...: builds the TARGETs in the folder $build, or in
# $root/build when $build is empty, and sets build to the folder's absolute
# path. A folder without a CMake cache is configured first: $root/build with
# the preset default, any other folder as a RelWithDebInfo build with Ninja.
build_programs() {
    if [ -z "$build" ]; then
        # shellcheck disable=SC2154 # root: the source tree, set by the sourcing script
        build="$root/build"
        [ -f "$build/CMakeCache.txt" ] || (cd "$root" && quietly cmake --preset default)
    else
        build=$(realpath -m "$build")
        [ -f "$build/CMakeCache.txt" ] ||
            quietly cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
    fi
    quietly cmake --build "$build" --target "$@"
}
