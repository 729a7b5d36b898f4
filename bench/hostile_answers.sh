#!/usr/bin/env bash
# Jobs of one number of quillmere-cli --service ops against the OPS
# stand-in's answers that no real OPS gives (its numbers 2099-0002xx), beside
# an ordinary number of the same three pages: the median wall time of each
# job and the number's outcome.
#   - 2000-123456: three ordinary pages, the yardstick;
#   - 2099-000201: the inquiry nested 60,000 elements deep (about 420 KB);
#   - 2099-000202: the inquiry with 100,000 namespace declarations and as
#     many elements named as instances are (about 4.8 MB);
#   - 2099-000203: page 2 a chain of 60,000 objects (about 3.4 MB);
#   - 2099-000204: page 2 60,000 levels down its page tree (about 6 MB);
#   - 2099-000205: page 2 with a content stream of Flate over Flate of 4 GiB
#     of zeros (about 10 KB);
#   - 2099-000206: three pages of 1 MiB images, an ordinary join of 3 MiB.
# With --compare CLI, the same jobs by another build of quillmere-cli (such as
# one of the tree before these answers were met), side by side. A job that
# runs longer than --limit seconds (default 120) gets SIGTERM, a cancel, and
# 5 s later SIGKILL; the table says which ended it.
# Prints a table and exits 0 when everything could be measured, 1 when a run
# went wrong.
#
#   bench/hostile_answers.sh [--runs N] [--limit SECONDS] [--compare CLI] [BUILD_DIR]
#
# BUILD_DIR defaults to build/ of the repository (preset "default"). Every
# request goes to the stand-in on 127.0.0.1.
set -euo pipefail
export LC_ALL=C # EPOCHREALTIME with a decimal point

root=$(cd "$(dirname "$0")/.." && pwd)
runs=5
limit=120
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
    --limit)
        limit=${2:?--limit needs a number of seconds}
        shift 2
        ;;
    *)
        common_option "$@"
        shift "$taken"
        ;;
    esac
done
[[ $runs =~ ^[1-9][0-9]?$ ]] || { echo "hostile_answers.sh: --runs takes 1 to 99" >&2; exit 2; }
[[ $limit =~ ^[1-9][0-9]*$ ]] || { echo "hostile_answers.sh: --limit takes seconds" >&2; exit 2; }
check_compare
for tool in timeout cmake; do
    command -v "$tool" > /dev/null || { echo "hostile_answers.sh: $tool is missing" >&2; exit 1; }
done

fail() {
    echo "hostile_answers.sh: $*" >&2
    exit 1
}

# shellcheck source=SCRIPTDIR/ops_bench_start.sh
source "$root/bench/ops_bench_start.sh"
ops_bench_start quillmere-hostile

launch_standin "$work/standin.out" "$standin" --port 0 || fail "the OPS stand-in did not start"
export QUILLMERE_OPS_KEY=standin-key QUILLMERE_OPS_SECRET=standin-secret

numbers=(2000-123456 2099-000201 2099-000202 2099-000203 2099-000204 2099-000205 2099-000206)
declare -A what=(
    [2000-123456]="three ordinary pages"
    [2099-000201]="inquiry 60,000 elements deep"
    [2099-000202]="inquiry of 100,000 declarations and elements"
    [2099-000203]="page 2 a chain of 60,000 objects"
    [2099-000204]="page 2 60,000 levels down its page tree"
    [2099-000205]="page 2 Flate over Flate of 4 GiB"
    [2099-000206]="three pages of 1 MiB images"
)

# run_job SIDE NUMBER: one timed run; appends microseconds to
# $work/wall.SIDE.NUMBER and the outcome to $work/outcome.SIDE.NUMBER.
run_job() {
    local side=$1 number=$2 save="$work/save" program=$cli status=0 outcome
    [ "$side" = cli ] || program=$compare
    rm -rf "$save"
    mkdir "$save"
    local start=$EPOCHREALTIME
    # In a group of its own, so that the shell's word of a crash goes to
    # err.txt with the program's.
    {
        timeout -k 5 "$limit" "$program" --service ops \
            --ops-url "http://127.0.0.1:$standin_port/3.2" -q --save-to "$save" "$number" > /dev/null
    } 2> "$work/err.txt" || status=$?
    local stop=$EPOCHREALTIME
    case $status in
    0 | 1) outcome=$(sed -n "s/^.* $number //p" "$save/dl.log" 2> /dev/null) ;;
    124) outcome="SIGTERM at $limit s, then ended" ;;
    137) outcome="SIGTERM at $limit s not obeyed within 5 s: killed" ;;
    *) outcome="ended by signal $((status - 128))" ;;
    esac
    [ -n "$outcome" ] || { cat "$work/err.txt" >&2; fail "$side, $number: no outcome (status $status)"; }
    echo $((${stop/./} - ${start/./})) >> "$work/wall.$side.$number"
    echo "$outcome" >> "$work/outcome.$side.$number"
}

sides=(cli)
[ -z "$compare" ] || sides+=(compare)
for number in "${numbers[@]}"; do
    for side in "${sides[@]}"; do
        # Run 0 warms up and is not counted.
        for run in $(seq 0 "$runs"); do
            run_job "$side" "$number"
            ((run > 0)) || rm -f "$work/wall.$side.$number" "$work/outcome.$side.$number"
        done
    done
done

median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
seconds() { awk -v us="$1" 'BEGIN { printf "%.3f s", us / 1e6 }'; }
outcomes() { sort -u "$1" | paste -sd ',' - | sed 's/,/, /g'; }

echo "One number a job, against the OPS stand-in on loopback; median of $runs runs after one warm-up"
echo
header="| number | what | quillmere-cli | outcome |"
rule="|---|---|---|---|"
if [ -n "$compare" ]; then
    header+=" --compare build | outcome |"
    rule+="---|---|"
fi
echo "$header"
echo "$rule"
for number in "${numbers[@]}"; do
    line="| $number | ${what[$number]} |"
    for side in "${sides[@]}"; do
        line+=" $(seconds "$(median "$work/wall.$side.$number")") | $(outcomes "$work/outcome.$side.$number") |"
    done
    echo "$line"
done
