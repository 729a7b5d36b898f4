#!/usr/bin/env bash
# A job of --service ops over https against the OPS stand-in, which closes a
# connection once it has been idle for a while (--idle-ms) while the job
# waits between numbers (--wait), as OPS closes idle connections: how many of
# the TLS handshakes were full ones and how many resumed an earlier session,
# counted in the stand-in's handshake log (--tls-log), for quillmere-cli and,
# with --compare, for another build of it (one from before TLS sessions were
# kept for the run, say). No time is measured: the waits would drown it.
# Prints a table and exits 0 when everything could be counted (goals missed
# are marked in the table), 1 when a run went wrong.
#
#   bench/tls_resume.sh [--numbers N] [--idle-ms MS] [--wait SECONDS]
#                       [--compare CLI] [BUILD_DIR]
#
# BUILD_DIR defaults to build/ of the repository (preset "default"). Every
# request goes to the stand-in on 127.0.0.1, with a certificate made here by
# openssl for 127.0.0.1.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
count=10
idle=100
pause=0.3
compare=""
build=""
# shellcheck source=SCRIPTDIR/common_options.sh
source "$root/bench/common_options.sh"
while [ $# -gt 0 ]; do
    case $1 in
    --numbers)
        count=${2:?--numbers needs a number}
        shift 2
        ;;
    --idle-ms)
        idle=${2:?--idle-ms needs milliseconds}
        shift 2
        ;;
    --wait)
        pause=${2:?--wait needs seconds}
        shift 2
        ;;
    *)
        common_option "$@"
        shift "$taken"
        ;;
    esac
done
[[ $count =~ ^[1-9][0-9]?$ ]] || { echo "tls_resume.sh: --numbers takes 1 to 99" >&2; exit 2; }
[[ $idle =~ ^[0-9]+$ ]] || { echo "tls_resume.sh: --idle-ms takes milliseconds" >&2; exit 2; }
check_compare
for tool in openssl timeout cmake; do
    command -v "$tool" > /dev/null || { echo "tls_resume.sh: $tool is missing" >&2; exit 1; }
done

fail() {
    echo "tls_resume.sh: $*" >&2
    exit 1
}

# shellcheck source=SCRIPTDIR/ops_bench_start.sh
source "$root/bench/ops_bench_start.sh"
ops_bench_start quillmere-tls

# A CA of our own and a certificate it signs for 127.0.0.1.
quietly openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj "/CN=Quillmere bench CA" \
    -keyout "$work/ca.key" -out "$work/ca.pem"
quietly openssl req -newkey rsa:2048 -nodes -subj "/CN=127.0.0.1" \
    -keyout "$work/server.key" -out "$work/server.csr"
printf 'subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n' > "$work/ext.cnf"
quietly openssl x509 -req -in "$work/server.csr" -CA "$work/ca.pem" -CAkey "$work/ca.key" \
    -CAcreateserial -days 1 -extfile "$work/ext.cnf" -out "$work/server.pem"

# Numbers of the stand-in's catalogue with 3 pages each: an inquiry and 3
# pages on one connection, which the stand-in closes during the wait after.
numbers=()
for i in $(seq 1 "$count"); do
    numbers+=("$(printf "2000-%06d" $((100000 + i)))")
done

# count_side LABEL CLI: one job; appends a row to $work/rows.
count_side() {
    local label=$1 program=$2
    : > "$work/requests.log"
    : > "$work/tls.log"
    launch_standin "$work/standin.out" "$standin" --port 0 --log "$work/requests.log" \
        --tls-cert "$work/server.pem" --tls-key "$work/server.key" --tls-log "$work/tls.log" \
        --idle-ms "$idle" || { cat "$work/standin.out" >&2; fail "the OPS stand-in did not start"; }
    rm -rf "$work/save"
    mkdir "$work/save"
    env -u http_proxy -u https_proxy -u HTTPS_PROXY -u all_proxy -u ALL_PROXY \
        QUILLMERE_OPS_KEY=standin-key QUILLMERE_OPS_SECRET=standin-secret \
        timeout -k 5 300 "$program" --service ops -q --ops-url "https://127.0.0.1:$standin_port/3.2" \
        --ops-cacert "$work/ca.pem" --wait "$pause" -s "$work/save" "${numbers[@]}" \
        > "$work/out.txt" 2> "$work/err.txt" || { cat "$work/err.txt" >&2; fail "$label: the job failed"; }
    kill "$standin_pid"
    wait "$standin_pid" || true
    standin_pid=""
    local requests connections full resumed failed goal
    requests=$(wc -l < "$work/requests.log")
    [ "$requests" -eq $((1 + 4 * count)) ] || fail "$label: the job made $requests requests"
    connections=$(cut -f 2 "$work/requests.log" | sort -u | wc -l)
    full=$(grep -c $'\tfull$' "$work/tls.log" || true)
    resumed=$(grep -c $'\tresumed$' "$work/tls.log" || true)
    failed=$(grep -c $'\tfailed$' "$work/tls.log" || true)
    [ "$failed" -eq 0 ] || fail "$label: $failed handshakes failed"
    [ $((full + resumed)) -eq "$connections" ] ||
        fail "$label: $connections connections, but $full full and $resumed resumed handshakes"
    goal="-"
    if [ "$label" = quillmere-cli ]; then
        goal="1 full, the rest resumed: $([ "$full" -eq 1 ] && echo met || echo MISSED)"
    fi
    echo "| $label | $requests | $connections | $full | $resumed | $goal |" >> "$work/rows"
}

: > "$work/rows"
count_side quillmere-cli "$cli"
[ -z "$compare" ] || count_side "--compare build" "$compare"

echo "TLS handshakes of a job of $count numbers over https, the stand-in closing"
echo "connections idle for $idle ms, the job waiting $pause s between numbers"
echo
echo "| side | requests | connections | full handshakes | resumed | goal |"
echo "|---|---|---|---|---|---|"
cat "$work/rows"
