#!/usr/bin/env bash
# Peak resident memory (/usr/bin/time -v) of quillmere-cli --service ops for
# documents of many pages against the OPS stand-in: 500 pages of 200 KiB
# (2099-000110) and 500 pages of 1 MiB (2099-000111), each page holding an
# image that no compression shrinks, as scanned pages do; and a document of
# one small page (2099-000002) beside them. With --compare, the same for
# another build of quillmere-cli (one from before the pages went into files,
# say). Each run must save the whole document and leave nothing else in the
# save folder (no temp/, no part file). The stand-in announces a limit of
# 1000 page requests a minute (--images-limit), so that a document of 500
# pages needs no wait for the next minute. No time is measured.
# Prints a table and exits 0 when everything could be measured (goals missed
# are marked in the table), 1 when a run went wrong.
#
#   bench/ops_pages_memory.sh [--runs N] [--compare CLI] [BUILD_DIR]
#
# BUILD_DIR defaults to build/ of the repository (preset "default"). Every
# request goes to the stand-in on 127.0.0.1. Needs /usr/bin/time (package
# "time") and about 1 GiB of free space in $TMPDIR.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
runs=3
compare=""
build=""
# shellcheck source=SCRIPTDIR/common_options.sh
source "$root/bench/common_options.sh"
while [ $# -gt 0 ]; do
    case $1 in
    --runs)
        runs=${2:?--runs needs a number}
        shift 2
        ;;
    *)
        common_option "$@"
        shift "$taken"
        ;;
    esac
done
[[ $runs =~ ^[1-9][0-9]?$ ]] || { echo "ops_pages_memory.sh: --runs takes 1 to 99" >&2; exit 2; }
check_compare
for tool in /usr/bin/time timeout cmake; do
    command -v "$tool" > /dev/null || { echo "ops_pages_memory.sh: $tool is missing" >&2; exit 1; }
done

fail() {
    echo "ops_pages_memory.sh: $*" >&2
    exit 1
}

# shellcheck source=SCRIPTDIR/ops_bench_start.sh
source "$root/bench/ops_bench_start.sh"
ops_bench_start quillmere-pages

if [ "$(df --output=avail -k "$work" | tail -n 1)" -lt $((1024 * 1024)) ]; then
    fail "less than 1 GiB free in $work"
fi
launch_standin "$work/standin.out" "$standin" --port 0 --images-limit 1000 ||
    { cat "$work/standin.out" >&2; fail "the OPS stand-in did not start"; }

numbers=(2099-000110 2099-000111 2099-000002)
declare -A labels=([2099-000110]="500 pages of 200 KiB" [2099-000111]="500 pages of 1 MiB"
    [2099-000002]="1 page of 1 KiB")
# The least size of each whole document: its pages' images.
declare -A least=([2099-000110]=$((500 * 200 * 1024)) [2099-000111]=$((500 * 1024 * 1024))
    [2099-000002]=600)

# measure SIDE CLI NUMBER: one run; appends the peak resident set in KiB to
# $work/rss.SIDE.NUMBER.
measure() {
    local side=$1 program=$2 number=$3
    local save="$work/save" size left
    rm -rf "$save"
    mkdir "$save"
    env -u http_proxy -u https_proxy -u HTTPS_PROXY -u all_proxy -u ALL_PROXY \
        QUILLMERE_OPS_KEY=standin-key QUILLMERE_OPS_SECRET=standin-secret \
        timeout -k 5 600 /usr/bin/time -v -o "$work/time.txt" \
        "$program" --service ops -q --ops-url "http://127.0.0.1:$standin_port/3.2" \
        -s "$save" "$number" > "$work/out.txt" 2> "$work/err.txt" ||
        { cat "$work/err.txt" >&2; fail "$side, $number: the job failed"; }
    size=$(stat -c %s "$save/A_$number.pdf" 2> /dev/null || echo 0)
    [ "$size" -ge "${least[$number]}" ] || fail "$side, $number: a PDF of $size bytes"
    left=$(cd "$save" && find . -mindepth 1 | sort | tr '\n' ' ')
    [ "$left" = "./A_$number.pdf ./dl.log " ] || fail "$side, $number: the save folder holds $left"
    sed -n 's/^\tMaximum resident set size (kbytes): //p' "$work/time.txt" >> "$work/rss.$side.$number"
}

for _ in $(seq "$runs"); do
    for number in "${numbers[@]}"; do
        measure cli "$cli" "$number"
        [ -z "$compare" ] || measure compare "$compare" "$number"
    done
done

maximum() { sort -n "$1" | tail -n 1; }
mib() { awk -v kib="$1" 'BEGIN { printf "%.1f MiB", kib / 1024 }'; }
verdict() { awk "BEGIN { exit !($1) }" && echo met || echo MISSED; }

echo "Peak resident memory of documents of the second service, the largest of $runs runs"
echo
if [ -n "$compare" ]; then
    echo "| document | quillmere-cli | --compare build | goal |"
    echo "|---|---|---|---|"
else
    echo "| document | quillmere-cli | goal |"
    echo "|---|---|---|"
fi
for number in "${numbers[@]}"; do
    mine=$(maximum "$work/rss.cli.$number")
    goal="-"
    [ "$number" = 2099-000002 ] || goal="under 40 MiB: $(verdict "$mine < 40 * 1024")"
    if [ -n "$compare" ]; then
        echo "| ${labels[$number]} (\`$number\`) | $(mib "$mine") | $(mib "$(maximum "$work/rss.compare.$number")") | $goal |"
    else
        echo "| ${labels[$number]} (\`$number\`) | $(mib "$mine") | $goal |"
    fi
done
