# Sourced by the benchmarks of the second service: the programs built, a
# work folder of its own, and the OPS stand-in stopped and the folder removed
# when the script ends.
# shellcheck shell=bash

# ops_bench_start PREFIX: builds quillmere-cli and quillmere-ops-standin
# (build_programs.sh) and sets cli, standin, work (a new folder under
# $TMPDIR named PREFIX.XXXXXX) and standin_pid (empty until the script
# launches the stand-in with launch_standin, which sets it).
ops_bench_start() {
    # shellcheck disable=SC2154 # root: the source tree, set by the sourcing script
    # shellcheck source=SCRIPTDIR/build_programs.sh
    source "$root/bench/build_programs.sh"
    # shellcheck source=SCRIPTDIR/../tools/standin/launch_standin.sh
    source "$root/tools/standin/launch_standin.sh"
    build_programs quillmere-cli quillmere-ops-standin
    # shellcheck disable=SC2034 # cli, standin: read by the sourcing script
    cli="$build/cli/quillmere-cli"
    # shellcheck disable=SC2034
    standin="$build/tools/ops_standin/quillmere-ops-standin"
    work=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX")
    standin_pid=""
    trap ops_bench_end EXIT
}

ops_bench_end() {
    if [ -n "$standin_pid" ]; then
        kill "$standin_pid" 2> /dev/null || true
        wait "$standin_pid" 2> /dev/null || true
    fi
    rm -rf "$work"
}
