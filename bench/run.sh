#!/usr/bin/env bash
# Whole-job benchmarks of quillmere-cli against the stand-in service, side by
# side with the same requests made by the curl tool (curl_job.sh):
#   - wall time of a job of 30 numbers with 2 MiB PDFs, of one 512 MiB PDF and
#     of one 2 MiB PDF, and the ratio to curl's; also against one curl process
#     that fetches only the entry page and the PDFs, what the transfers cost;
#   - peak resident memory of the same jobs (/usr/bin/time -v);
#   - the time from SIGINT to the end of the job while a PDF is arriving;
#   - a job of 30 numbers against curl in one process, on a prompt stand-in
#     and on one that writes head and body apart (split_writes.sh);
#   - the full and the resumed TLS handshakes of a job of the second service
#     over https whose idle connections the OPS stand-in closes
#     (tls_resume.sh);
#   - jobs of --service ops against the OPS stand-in's answers that no real
#     OPS gives (hostile_answers.sh);
#   - the peak resident memory of second-service documents of 500 pages
#     (ops_pages_memory.sh);
#   - then a job of 30 numbers on a long link (long_link.sh, at most 3 runs),
#     unless --no-long-link.
# Prints a table and exits 0 when everything could be measured (goals missed
# are marked in the table, not in the exit status), 1 when a run went wrong.
#
#   bench/run.sh [--runs N] [--no-long-link] [BUILD_DIR]
#
# BUILD_DIR defaults to build/ of the repository (preset "default"); it is
# configured when it has no CMakeCache.txt yet. Every request goes to the
# stand-in on 127.0.0.1. Uses curl and /usr/bin/time; tools/deps.sh installs
# them (packages "curl" and "time") when they are missing.
set -euo pipefail
export LC_ALL=C # EPOCHREALTIME with a decimal point

root=$(cd "$(dirname "$0")/.." && pwd)
runs=7
build=""
long_link=yes
while [ $# -gt 0 ]; do
    case $1 in
    --runs)
        runs=${2:?--runs needs a number}
        shift 2
        ;;
    --no-long-link)
        long_link=no
        shift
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
[[ $runs =~ ^[1-9][0-9]?$ ]] || { echo "run.sh: --runs takes 1 to 99" >&2; exit 2; }

# The project's installer adds what is missing (here the package "time", and
# for the long link's network namespaces, which need root, iproute2 and vde2).
if [ -f "$root/tools/deps.sh" ]; then
    extra=(time)
    if [ "$long_link" = yes ] && [ "$(id -u)" -eq 0 ]; then
        extra+=(iproute2 vde2)
    fi
    bash "$root/tools/deps.sh" --tests "${extra[@]}"
fi
for tool in curl /usr/bin/time timeout cmake; do
    command -v "$tool" > /dev/null || { echo "run.sh: $tool is missing" >&2; exit 1; }
done

# --- Build ------------------------------------------------------------------
# shellcheck source=SCRIPTDIR/build_programs.sh
source "$root/bench/build_programs.sh"
# shellcheck source=SCRIPTDIR/job_sides.sh
source "$root/bench/job_sides.sh"
build_programs quillmere-cli quillmere-standin bench_cancel_latency

cli="$build/cli/quillmere-cli"
standin="$build/tools/standin/quillmere-standin"
canceller="$build/bench/bench_cancel_latency"
curl_job="$root/bench/curl_job.sh"
cached() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
service=$(cached QUILLMERE_SERVICE_HOST)
document=$(cached QUILLMERE_DOCUMENT_HOST)
build_type=$(cached CMAKE_BUILD_TYPE)

# --- Work folder and stand-in -------------------------------------------------
work=$(mktemp -d "${TMPDIR:-/tmp}/quillmere-bench.XXXXXX")
standin_pid=""
cleanup() {
    if [ -n "$standin_pid" ]; then
        kill "$standin_pid" 2> /dev/null || true
        wait "$standin_pid" 2> /dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# At most two 512 MiB PDFs are on disk at a time (the check compares them).
if [ "$(df --output=avail -k "$work" | tail -n 1)" -lt $((1536 * 1024)) ]; then
    echo "run.sh: less than 1.5 GiB free in $work" >&2
    exit 1
fi

# shellcheck source=SCRIPTDIR/../tools/standin/launch_standin.sh
source "$root/tools/standin/launch_standin.sh"

# Starts a stand-in on a free port; sets standin_pid and port.
start_standin() {
    if ! launch_standin "$work/standin.out" "$standin" --port 0 "$@"; then
        echo "run.sh: the stand-in did not start" >&2
        cat "$work/standin.out" >&2
        exit 1
    fi
    port=$standin_port
}

stop_standin() {
    kill "$standin_pid"
    wait "$standin_pid" || true
    standin_pid=""
}

readonly kSmallPdf=2097152   # 2 MiB: any number without a size of its own
readonly kLargePdf=536870912 # SIZE-512M
small_numbers=()
for i in $(seq -w 1 30); do
    small_numbers+=("BENCH-$i")
done
jobs=(small large one)

fail() {
    echo "run.sh: $*" >&2
    exit 1
}

# Sets numbers and size (of each PDF) for a job.
job_numbers() {
    case $1 in
    small) numbers=("${small_numbers[@]}") size=$kSmallPdf ;;
    large) numbers=(SIZE-512M) size=$kLargePdf ;;
    one) numbers=(BENCH-01) size=$kSmallPdf ;;
    esac
}

# Sets command to a job of JOB for SIDE, saving into SAVE:
#   cli    quillmere-cli
#   curl   the same requests made by the curl tool, one process each
#   pdfs   one curl process with only the entry page and the PDFs, at the
#          addresses the client was given: what the transfers alone cost
job_command() {
    local side=$1 job=$2 save=$3
    job_numbers "$job"
    case $side in
    cli) command=("$cli" --proxy "127.0.0.1:$port" --save-to "$save" "${numbers[@]}") ;;
    curl) command=(bash "$curl_job" "127.0.0.1:$port" "$service" "$document" "$save" A "${numbers[@]}") ;;
    pdfs)
        command=(curl -sS --fail -x "http://127.0.0.1:$port" -b "$save/cookies.txt" -c "$save/cookies.txt"
            -o /dev/null "http://$service/Tokujitu/tjsogodb.ipdl?N0000=101")
        local i
        mapfile -t links < "$work/links.$job"
        for i in "${!numbers[@]}"; do
            command+=(-o "$save/A_${numbers[$i]}.pdf" "${links[$i]}")
        done
        ;;
    esac
}

# --- The yardstick makes the client's requests --------------------------------
# For each job, the same targets in the same order, each after the entry page
# with a cookie, and the same PDF bytes; otherwise the comparison would mean
# nothing. The client's PDF addresses are kept for the "pdfs" side.
start_standin --pdf-size "$kSmallPdf" --log "$work/requests.log"
for job in "${jobs[@]}"; do
    for side in cli curl; do
        save="$work/check-$side"
        mkdir "$save"
        : > "$work/requests.log"
        job_command "$side" "$job" "$save"
        timeout -k 5 300 "${command[@]}" > "$work/out.txt" 2> "$work/err.txt" ||
            { cat "$work/err.txt" >&2; fail "$side, job $job: check run failed"; }
        check_pdfs "$save" "$size"
        cut -f 1 "$work/requests.log" > "$work/targets-$side"
        if awk -F '\t' 'NR > 1 && $2 !~ /^IPDLSESSION=/ { bad = 1 } END { exit !bad }' \
            "$work/requests.log"; then
            fail "$side, job $job: a request after the entry page carried no session cookie"
        fi
    done
    requests=$(wc -l < "$work/targets-cli")
    [ "$requests" -eq $((1 + 4 * ${#numbers[@]})) ] || fail "job $job: the client made $requests requests"
    if ! cmp -s "$work/targets-cli" "$work/targets-curl"; then
        diff "$work/targets-cli" "$work/targets-curl" >&2 || true
        fail "job $job: curl_job.sh does not make the client's requests"
    fi
    for number in "${numbers[@]}"; do
        cmp -s "$work/check-cli/A_$number.pdf" "$work/check-curl/A_$number.pdf" ||
            fail "$number: the PDFs differ"
    done
    sed -n '5~4p' "$work/targets-cli" > "$work/links.$job"
    rm -rf "$work/check-cli" "$work/check-curl"
done
stop_standin

# --- Wall time and peak memory --------------------------------------------------
start_standin --pdf-size "$kSmallPdf"

# run_job SIDE JOB: one timed run; appends microseconds to $work/wall.SIDE.JOB
# and the peak resident set in KiB to $work/rss.SIDE.JOB.
run_job() {
    local side=$1 job=$2
    local save="$work/save"
    rm -rf "$save"
    mkdir "$save"
    job_command "$side" "$job" "$save"
    local start=$EPOCHREALTIME
    timeout -k 5 300 /usr/bin/time -v -o "$work/time.txt" "${command[@]}" \
        > "$work/out.txt" 2> "$work/err.txt" ||
        { cat "$work/err.txt" >&2; fail "$side, job $job: failed"; }
    local stop=$EPOCHREALTIME
    check_pdfs "$save" "$size"
    rm -rf "$save"
    echo $((${stop/./} - ${start/./})) >> "$work/wall.$side.$job"
    sed -n 's/^\tMaximum resident set size (kbytes): //p' "$work/time.txt" >> "$work/rss.$side.$job"
}

# Run 0 warms the caches and is not counted; then the sides take turns going
# first, so that none always meets a warmer or colder machine.
sides=(cli curl pdfs)
for run in $(seq 0 "$runs"); do
    for job in "${jobs[@]}"; do
        for i in "${!sides[@]}"; do
            run_job "${sides[$(((i + run) % ${#sides[@]}))]}" "$job"
        done
    done
    if ((run == 0)); then
        rm -f "$work"/wall.* "$work"/rss.*
    fi
done

# --- Cancel latency -------------------------------------------------------------
# cancel_runs NUMBER SPREAD_MS: SIGINT at runs points spread over SPREAD_MS
# after the PDF's part file appears; milliseconds to $work/cancel.NUMBER.
cancel_runs() {
    local number=$1 spread=$2 i result latency status
    local save="$work/save"
    for i in $(seq 0 $((runs - 1))); do
        rm -rf "$save"
        mkdir "$save"
        result=$("$canceller" $((i * spread / runs)) "$save" \
            "$cli" --proxy "127.0.0.1:$port" --save-to "$save" "$number" 2> "$work/err.txt") ||
            { cat "$work/err.txt" >&2; fail "cancel of $number: run failed"; }
        read -r latency status <<< "$result"
        [ "$status" = 130 ] || fail "cancel of $number: exit status $status, 130 expected"
        [ ! -e "$save/A_$number.pdf" ] || fail "cancel of $number: the PDF was complete before the cancel"
        ! compgen -G "$save/*.part" > /dev/null || fail "cancel of $number: a part file was left"
        grep -q " $number Cancelled" "$save/dl.log" || fail "cancel of $number: no Cancelled line in dl.log"
        echo "$latency" >> "$work/cancel.$number"
    done
    rm -rf "$save"
}

# The 512 MiB PDF takes about 0.4 s here, so the signals come within its first
# 100 ms; the slow one takes 1.6 s, and a spread that is no multiple of its
# 100 ms pace meets it at different points between two pieces; the stalled
# one never ends, and a spread of 1 s covers libcurl's once-a-second wake-up.
cancel_runs SIZE-512M 100
cancel_runs X-PDF-SLOW 1150
cancel_runs X-PDF-STALL 1000
stop_standin

# --- Table ----------------------------------------------------------------------
median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
maximum() { sort -n "$1" | tail -n 1; }
seconds() { awk -v us="$1" 'BEGIN { printf "%.3f s", us / 1e6 }'; }
mib() { awk -v kib="$1" 'BEGIN { printf "%.1f MiB", kib / 1024 }'; }
signed_mib() { awk -v kib="$1" 'BEGIN { printf "%+.1f MiB", kib / 1024 }'; }
verdict() { awk "BEGIN { exit !($1) }" && echo ok || echo MISSED; }

cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
echo "Quillmere whole-job benchmarks, $(date -u '+%Y-%m-%d %H:%M UTC')"
echo "Machine: $(nproc) CPUs, ${cpu:-unknown CPU}; build $build_type ($build)"
echo "$runs runs per figure after one warm-up; curl $(curl --version | awk 'NR == 1 { print $2 }')"
echo
echo "| job | quillmere-cli | curl, same requests | ratio | goal | curl, PDFs alone | ratio |"
echo "|---|---|---|---|---|---|---|"
declare -A labels=([small]="30 numbers, 2 MiB PDFs" [large]="1 number, 512 MiB PDF" [one]="1 number, 2 MiB PDF")
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
for job in "${jobs[@]}"; do
    mine=$(median "$work/wall.cli.$job")
    theirs=$(median "$work/wall.curl.$job")
    floor=$(median "$work/wall.pdfs.$job")
    against=$(ratio "$mine" "$theirs")
    goal="-"
    [ "$job" = one ] || goal="at most 1.05: $(verdict "$against <= 1.05")"
    echo "| ${labels[$job]}, wall time | $(seconds "$mine") | $(seconds "$theirs") | $against | $goal | $(seconds "$floor") | $(ratio "$mine" "$floor") |"
done
echo
echo "| job | quillmere-cli peak RSS (max of runs) | curl job's largest process | goal |"
echo "|---|---|---|---|"
rss_one=$(maximum "$work/rss.cli.one")
for job in "${jobs[@]}"; do
    mine=$(maximum "$work/rss.cli.$job")
    goal="at most 40 MiB: $(verdict "$mine <= 40 * 1024")"
    # The same as for a 2 MiB job: not growing by 1 MiB or more with the size.
    [ "$job" = one ] || goal="$goal; same as 1 x 2 MiB ($(signed_mib $((mine - rss_one)))): $(verdict "$mine - $rss_one < 1024")"
    echo "| ${labels[$job]} | $(mib "$mine") | $(mib "$(maximum "$work/rss.curl.$job")") | $goal |"
done
echo
echo "| cancel (SIGINT) while the PDF arrives | median | max | goal |"
echo "|---|---|---|---|"
declare -A cancel_labels=([SIZE-512M]="512 MiB PDF at full speed" [X-PDF-SLOW]="slow PDF, 16 KiB every 100 ms"
    [X-PDF-STALL]="stalled PDF, 4 KiB then nothing")
for number in SIZE-512M X-PDF-SLOW X-PDF-STALL; do
    worst=$(maximum "$work/cancel.$number")
    echo "| ${cancel_labels[$number]} | $(median "$work/cancel.$number") ms | $worst ms | under 1000 ms: $(verdict "$worst < 1000") |"
done

# --- Answers written in two pieces -------------------------------------------------
echo
bash "$root/bench/split_writes.sh" --runs "$runs" "$build"

# --- TLS sessions -------------------------------------------------------------------
echo
bash "$root/bench/tls_resume.sh" "$build"

# --- Answers no real OPS gives -----------------------------------------------------
echo
bash "$root/bench/hostile_answers.sh" --runs "$runs" "$build"

# --- Documents of many pages ---------------------------------------------------------
echo
bash "$root/bench/ops_pages_memory.sh" --runs $((runs < 3 ? runs : 3)) "$build"

# --- Long link --------------------------------------------------------------------
if [ "$long_link" = yes ]; then
    echo
    bash "$root/bench/long_link.sh" --runs $((runs < 3 ? runs : 3)) "$build"
fi
