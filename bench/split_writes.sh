#!/usr/bin/env bash
# A job of 30 numbers on loopback against two stand-ins, side by side with the
# curl tool fetching the same addresses in one process:
#   - prompt: the stand-in as the tests use it (TCP_NODELAY, every answer
#     sent at once);
#   - split writes: the stand-in with --split-writes, which writes an answer's
#     head and body apart with Nagle's rule on, as Python's own HTTP server
#     and some embedded servers and proxies do. Its body waits for the
#     client's acknowledgement of the head; a client that delays it (about
#     40 ms on Linux) pays that for every answer.
# For each: the median wall time of each side and the ratio of quillmere-cli
# to curl. Prints a table and exits 0 when everything could be measured
# (goals missed are marked in the table), 1 when a run went wrong.
#
#   bench/split_writes.sh [--runs N] [BUILD_DIR]
#
# BUILD_DIR defaults to build/ of the repository (preset "default"). Every
# request goes to the stand-in on 127.0.0.1.
set -euo pipefail
export LC_ALL=C # EPOCHREALTIME with a decimal point

root=$(cd "$(dirname "$0")/.." && pwd)
runs=7
build=""
while [ $# -gt 0 ]; do
    case $1 in
    --runs)
        runs=${2:?--runs needs a number}
        shift 2
        ;;
    -h | --help)
        sed -n '2,/^set -e/p' "$0" | sed '$d; s/^# \{0,1\}//'
        exit 0
        ;;
    *)
        build=$1
        shift
        ;;
    esac
done
[[ $runs =~ ^[1-9][0-9]?$ ]] || { echo "split_writes.sh: --runs takes 1 to 99" >&2; exit 2; }
for tool in curl timeout cmake; do
    command -v "$tool" > /dev/null || { echo "split_writes.sh: $tool is missing" >&2; exit 1; }
done

fail() {
    echo "split_writes.sh: $*" >&2
    exit 1
}

# shellcheck source=SCRIPTDIR/build_programs.sh
source "$root/bench/build_programs.sh"
# shellcheck source=SCRIPTDIR/job_sides.sh
source "$root/bench/job_sides.sh"
# shellcheck source=SCRIPTDIR/../tools/standin/launch_standin.sh
source "$root/tools/standin/launch_standin.sh"
build_programs quillmere-cli quillmere-standin
cli="$build/cli/quillmere-cli"
standin="$build/tools/standin/quillmere-standin"

work=$(mktemp -d "${TMPDIR:-/tmp}/quillmere-split.XXXXXX")
standin_pid=""
cleanup() {
    if [ -n "$standin_pid" ]; then
        kill "$standin_pid" 2> /dev/null || true
        wait "$standin_pid" 2> /dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

readonly kPdfSize=8192 # the stand-in's default
numbers=()
for i in $(seq -w 1 30); do
    numbers+=("SPLIT-$i")
done

# run_side SIDE MODE: one timed run; appends microseconds to $work/wall.SIDE.MODE.
run_side() {
    local side=$1 mode=$2 save="$work/save"
    rm -rf "$save"
    mkdir "$save"
    case $side in
    cli) command=("$cli" --proxy "127.0.0.1:$standin_port" --save-to "$save" "${numbers[@]}") ;;
    curl) curl_one_process "127.0.0.1:$standin_port" "$save" "$work/targets" "${numbers[@]}" ;;
    esac
    local start=$EPOCHREALTIME
    timeout -k 5 300 "${command[@]}" > "$work/out.txt" 2> "$work/err.txt" ||
        { cat "$work/err.txt" >&2; fail "$side against the $mode stand-in: the job failed"; }
    local stop=$EPOCHREALTIME
    check_pdfs "$save" "$kPdfSize"
    echo $((${stop/./} - ${start/./})) >> "$work/wall.$side.$mode"
}

modes=(prompt split)
for mode in "${modes[@]}"; do
    args=(--port 0 --log "$work/requests.$mode.log")
    [ "$mode" = split ] && args+=(--split-writes)
    launch_standin "$work/standin.out" "$standin" "${args[@]}" || fail "the stand-in did not start"
    # The client's addresses, in its order, for curl.
    : > "$work/requests.$mode.log"
    mkdir "$work/save"
    "$cli" --proxy "127.0.0.1:$standin_port" --save-to "$work/save" "${numbers[@]}" \
        > "$work/out.txt" 2> "$work/err.txt" || { cat "$work/err.txt" >&2; fail "the check run failed"; }
    check_pdfs "$work/save" "$kPdfSize"
    cut -f 1 "$work/requests.$mode.log" > "$work/targets"
    [ "$(wc -l < "$work/targets")" -eq $((1 + 4 * ${#numbers[@]})) ] ||
        fail "the client made $(wc -l < "$work/targets") requests"
    # Run 0 warms up and is not counted; the sides take turns going first.
    for run in $(seq 0 "$runs"); do
        if ((run % 2 == 0)); then sides=(cli curl); else sides=(curl cli); fi
        for side in "${sides[@]}"; do
            run_side "$side" "$mode"
        done
        ((run > 0)) || rm -f "$work"/wall.*."$mode"
    done
    kill "$standin_pid"
    wait "$standin_pid" || true
    standin_pid=""
    rm -rf "$work/save"
done

median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
seconds() { awk -v us="$1" 'BEGIN { printf "%.3f s", us / 1e6 }'; }
verdict() { awk "BEGIN { exit !($1) }" && echo ok || echo MISSED; }

echo "Job: ${#numbers[@]} numbers (121 requests), PDFs of $kPdfSize bytes, on loopback; median of $runs runs"
echo "curl $(curl --version | awk 'NR == 1 { print $2 }'), one process for all addresses"
echo
echo "| stand-in | quillmere-cli | curl, one process | ratio | goal |"
echo "|---|---|---|---|---|"
declare -A labels=([prompt]="prompt (TCP_NODELAY)" [split]="--split-writes (head and body apart, Nagle on)")
declare -A goals=([prompt]=1.1 [split]=0.5)
for mode in "${modes[@]}"; do
    mine=$(median "$work/wall.cli.$mode")
    theirs=$(median "$work/wall.curl.$mode")
    ratio=$(awk -v a="$mine" -v b="$theirs" 'BEGIN { printf "%.2f", a / b }')
    echo "| ${labels[$mode]} | $(seconds "$mine") | $(seconds "$theirs") | $ratio | at most ${goals[$mode]}: $(verdict "$ratio <= ${goals[$mode]}") |"
done
