#!/usr/bin/env bash
# A job of 30 numbers over a long link, side by side with the limit that the
# round trip sets and with the curl tool fetching the same addresses in one
# process (curl keeps its connection open from one address to the next):
#   - the link: the client and the stand-in each in a network namespace of
#     their own, joined through a third one by veth pairs, bridges and taps,
#     with VDE's wirefilter delaying both directions; its delay is set so that
#     a TCP handshake takes the round trip asked for. Without root, iproute2
#     or VDE (or with --link relay): bench_delay_relay on loopback, which
#     charges one round trip per new connection and half a round trip per
#     direction;
#   - for each round trip (40 ms and 200 ms): the wall time of quillmere-cli,
#     of one curl process with the client's addresses and, with --compare, of
#     another quillmere-cli (an earlier build, say); the limit, (requests + 1)
#     x round trip, since each request waits for the answer before it and the
#     first connection costs one round trip more; and the connections each
#     side opened, counted in the stand-in's log.
# Prints a table and exits 0 when everything could be measured (goals missed
# are marked in the table), 1 when a run went wrong.
#
#   bench/long_link.sh [--runs N] [--rtt "40 200"] [--link netns|relay]
#                      [--compare CLI] [BUILD_DIR]
#
# BUILD_DIR defaults to build/ of the repository (preset "default"). Every
# request goes to the stand-in: on loopback, or in the namespaces this script
# makes and removes again.
set -euo pipefail
export LC_ALL=C # EPOCHREALTIME with a decimal point

root=$(cd "$(dirname "$0")/.." && pwd)
runs=3
rtts="40 200"
link=""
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
    --rtt)
        rtts=${2:?--rtt needs round trips in ms}
        shift 2
        ;;
    --link)
        link=${2:?--link needs netns or relay}
        shift 2
        ;;
    *)
        common_option "$@"
        shift "$taken"
        ;;
    esac
done
[[ $runs =~ ^[1-9][0-9]?$ ]] || { echo "long_link.sh: --runs takes 1 to 99" >&2; exit 2; }
for rtt in $rtts; do
    [[ $rtt =~ ^[1-9][0-9]{0,3}$ ]] || { echo "long_link.sh: a round trip is 1 to 9999 ms" >&2; exit 2; }
done
check_compare

fail() {
    echo "long_link.sh: $*" >&2
    exit 1
}

can_use_namespaces() {
    [ "$(id -u)" -eq 0 ] && command -v ip > /dev/null && command -v vde_switch > /dev/null &&
        command -v wirefilter > /dev/null
}
case $link in
"") if can_use_namespaces; then link=netns; else link=relay; fi ;;
netns) can_use_namespaces || fail "--link netns needs root, ip (iproute2), vde_switch and wirefilter (vde2)" ;;
relay) ;;
*) fail "--link takes netns or relay" ;;
esac
for tool in curl cmake timeout; do
    command -v "$tool" > /dev/null || fail "$tool is missing"
done

# --- Build ------------------------------------------------------------------
# shellcheck source=SCRIPTDIR/build_programs.sh
source "$root/bench/build_programs.sh"
# shellcheck source=SCRIPTDIR/job_sides.sh
source "$root/bench/job_sides.sh"
build_programs quillmere-cli quillmere-standin bench_delay_relay
cli="$build/cli/quillmere-cli"
standin="$build/tools/standin/quillmere-standin"
relay="$build/bench/bench_delay_relay"

# --- The link -------------------------------------------------------------------
work=$(mktemp -d "${TMPDIR:-/tmp}/quillmere-long-link.XXXXXX")
chmod 755 "$work"
tag="qmll$$"
ns_client="${tag}c" ns_server="${tag}s" ns_wire="${tag}w"
client_ip=169.254.111.1 server_ip=169.254.111.2
standin_pid="" relay_pid=""

stop_pid() {
    [ -n "$1" ] || return 0
    kill "$1" 2> /dev/null || true
    wait "$1" 2> /dev/null || true
}
stop_pidfile() {
    local pid
    [ -f "$1" ] || return 0
    pid=$(cat "$1")
    kill "$pid" 2> /dev/null || true
    for _ in $(seq 100); do
        kill -0 "$pid" 2> /dev/null || break
        sleep 0.02
    done
    rm -f "$1"
}
cleanup() {
    stop_pid "$standin_pid"
    stop_pid "$relay_pid"
    if [ "$link" = netns ]; then
        stop_pidfile "$work/wire.pid"
        stop_pidfile "$work/switch.pid"
        for ns in "$ns_client" "$ns_server" "$ns_wire"; do
            ip netns del "$ns" 2> /dev/null || true
        done
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# in_client CMD...: runs CMD where the client runs.
in_client() {
    if [ "$link" = netns ]; then
        ip netns exec "$ns_client" "$@"
    else
        "$@"
    fi
}

# client --- cli0 | wc -- bridge -- tapc -- vde_switch -- wirefilter -- taps -- bridge -- ws | srv0 --- stand-in
make_namespaces() {
    local ns
    for ns in "$ns_client" "$ns_server" "$ns_wire"; do
        ip netns add "$ns" || fail "cannot make network namespace $ns"
    done
    ip link add "${tag}c0" type veth peer name "${tag}wc"
    ip link set "${tag}c0" netns "$ns_client"
    ip link set "${tag}wc" netns "$ns_wire"
    ip link add "${tag}s0" type veth peer name "${tag}ws"
    ip link set "${tag}s0" netns "$ns_server"
    ip link set "${tag}ws" netns "$ns_wire"
    ip -n "$ns_client" addr add "$client_ip/24" dev "${tag}c0"
    ip -n "$ns_server" addr add "$server_ip/24" dev "${tag}s0"
    ip -n "$ns_wire" tuntap add dev tapc mode tap
    ip -n "$ns_wire" tuntap add dev taps mode tap
    ip -n "$ns_wire" link add brc type bridge
    ip -n "$ns_wire" link add brs type bridge
    ip -n "$ns_wire" link set "${tag}wc" master brc
    ip -n "$ns_wire" link set tapc master brc
    ip -n "$ns_wire" link set "${tag}ws" master brs
    ip -n "$ns_wire" link set taps master brs
    local dev
    for dev in lo "${tag}wc" "${tag}ws" tapc taps brc brs; do
        ip -n "$ns_wire" link set "$dev" up
    done
    ip -n "$ns_client" link set lo up
    ip -n "$ns_client" link set "${tag}c0" up
    ip -n "$ns_server" link set lo up
    ip -n "$ns_server" link set "${tag}s0" up
    # No address look-up round trips on the link.
    local client_mac server_mac
    client_mac=$(ip -n "$ns_client" -br link show "${tag}c0" | awk '{ print $3 }')
    server_mac=$(ip -n "$ns_server" -br link show "${tag}s0" | awk '{ print $3 }')
    ip -n "$ns_client" neigh replace "$server_ip" lladdr "$server_mac" dev "${tag}c0" nud permanent
    ip -n "$ns_server" neigh replace "$client_ip" lladdr "$client_mac" dev "${tag}s0" nud permanent
    ip netns exec "$ns_wire" vde_switch --daemon --pidfile "$work/switch.pid" --hub --tap tapc \
        --sock "$work/switch" < /dev/null > "$work/switch.log" 2>&1 ||
        { cat "$work/switch.log" >&2; fail "vde_switch did not start"; }
}

# set_delay MS: wirefilter delays each direction by MS.
set_delay() {
    stop_pidfile "$work/wire.pid"
    ip netns exec "$ns_wire" wirefilter --daemon --pidfile "$work/wire.pid" \
        -v "$work/switch:tap://taps" -d "$1" < /dev/null > "$work/wire.log" 2>&1 ||
        { cat "$work/wire.log" >&2; fail "wirefilter did not start"; }
    for _ in $(seq 100); do
        [ -s "$work/wire.pid" ] && break
        sleep 0.02
    done
}

# shellcheck source=SCRIPTDIR/../tools/standin/launch_standin.sh
source "$root/tools/standin/launch_standin.sh"

# Starts the stand-in with its log; sets standin_port, and proxy
# (address:port for clients) on the namespaces' link.
start_standin() {
    local started=yes
    if [ "$link" = netns ]; then
        launch_standin "$work/standin.out" ip netns exec "$ns_server" "$standin" \
            --address "$server_ip" --port 8080 --log "$work/requests.log" || started=no
    else
        launch_standin "$work/standin.out" "$standin" --port 0 --log "$work/requests.log" ||
            started=no
    fi
    [ "$started" = yes ] || { cat "$work/standin.out" >&2; fail "the stand-in did not start"; }
    if [ "$link" = netns ]; then
        proxy="$server_ip:$standin_port"
    fi
}

# start_relay MS: the relay with round trip MS in front of the stand-in.
start_relay() {
    stop_pid "$relay_pid"
    "$relay" "$1" "$standin_port" > "$work/relay.out" 2>&1 &
    relay_pid=$!
    local port=""
    for _ in $(seq 100); do
        port=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$work/relay.out")
        [ -n "$port" ] && break
        sleep 0.05
    done
    [ -n "$port" ] || { cat "$work/relay.out" >&2; fail "the relay did not start"; }
    proxy="127.0.0.1:$port"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# The link's round trip in ms, median of 9: the TCP handshake on the
# namespaces' link; through the relay, which charges the handshake on the
# first byte, half of the time to the first byte of an answer.
measure_rtt() {
    local i
    for i in $(seq 9); do
        if [ "$link" = netns ]; then
            in_client curl -sS -o /dev/null -H 'Connection: close' -w '%{time_connect}\n' \
                "http://$proxy/test/page?bytes=1"
        else
            curl -sS -o /dev/null -H 'Connection: close' -w '%{time_starttransfer}\n' \
                "http://$proxy/test/page?bytes=1" | awk '{ print $1 / 2 }'
        fi
    done | awk '{ print $1 * 1000 }' | median
}

# set_link MS: a link with round trip MS; sets rtt_measured.
set_link() {
    local target=$1
    if [ "$link" = relay ]; then
        start_relay "$target"
        rtt_measured=$(measure_rtt)
        return
    fi
    # wirefilter's own latency comes on top of its delay: one correction.
    local delay=$((target / 2)) corrected
    set_delay "$delay"
    rtt_measured=$(measure_rtt)
    corrected=$(awk -v d="$delay" -v t="$target" -v m="$rtt_measured" \
        'BEGIN { c = d - int((m - t) / 2 + 0.5); print (c < 0) ? 0 : c }')
    if [ "$corrected" != "$delay" ]; then
        set_delay "$corrected"
        rtt_measured=$(measure_rtt)
    fi
}

# --- The job ----------------------------------------------------------------------
readonly kPdfSize=8192 # the stand-in's size for a number without one of its own
numbers=()
for i in $(seq -w 1 30); do
    numbers+=("LINK-$i")
done

# job_command SIDE SAVE: sets command to SIDE's job saving into SAVE.
#   cli      quillmere-cli
#   compare  the --compare build of quillmere-cli
#   curl     one curl process with the client's addresses, in its order
job_command() {
    local side=$1 save=$2
    case $side in
    cli) command=("$cli" --proxy "$proxy" --save-to "$save" "${numbers[@]}") ;;
    compare) command=("$compare" --proxy "$proxy" --save-to "$save" "${numbers[@]}") ;;
    curl) curl_one_process "$proxy" "$save" "$work/targets" "${numbers[@]}" ;;
    esac
}

# run_job SIDE RTT: one timed run; appends microseconds, requests and
# connections to $work/result.SIDE.RTT.
run_job() {
    local side=$1 rtt=$2 save="$work/save"
    rm -rf "$save"
    mkdir "$save"
    job_command "$side" "$save"
    : > "$work/requests.log"
    local start=$EPOCHREALTIME
    in_client timeout -k 5 600 "${command[@]}" > "$work/out.txt" 2> "$work/err.txt" ||
        { cat "$work/err.txt" >&2; fail "$side at $rtt ms: the job failed"; }
    local stop=$EPOCHREALTIME
    check_pdfs "$save" "$kPdfSize"
    local requests connections
    requests=$(wc -l < "$work/requests.log")
    connections=$(cut -f 4 "$work/requests.log" | sort -u | wc -l)
    echo "$((${stop/./} - ${start/./})) $requests $connections" >> "$work/result.$side.$rtt"
}

if [ "$link" = netns ]; then
    make_namespaces
fi
start_standin
[ "$link" = relay ] && proxy="127.0.0.1:$standin_port"

# The client's addresses for the curl side, from a run without delay: the
# entry page once, then search, result, viewer and PDF per number.
if [ "$link" = netns ]; then set_delay 0; fi
save="$work/save"
mkdir "$save"
in_client "$cli" --proxy "$proxy" --save-to "$save" "${numbers[@]}" > "$work/out.txt" 2> "$work/err.txt" ||
    { cat "$work/err.txt" >&2; fail "the check run failed"; }
check_pdfs "$save" "$kPdfSize"
rm -rf "$save"
cut -f 1 "$work/requests.log" > "$work/targets"
[ "$(wc -l < "$work/targets")" -eq $((1 + 4 * ${#numbers[@]})) ] ||
    fail "the client made $(wc -l < "$work/targets") requests"

sides=(cli curl)
[ -z "$compare" ] || sides+=(compare)
declare -A measured
for rtt in $rtts; do
    set_link "$rtt"
    measured[$rtt]=$rtt_measured
    # The sides take turns going first.
    for run in $(seq 0 $((runs - 1))); do
        for i in "${!sides[@]}"; do
            run_job "${sides[$(((i + run) % ${#sides[@]}))]}" "$rtt"
        done
    done
done

# --- Table ------------------------------------------------------------------------
column_median() { awk -v c="$2" '{ print $c }' "$1" | median; }
column_max() { awk -v c="$2" '{ print $c }' "$1" | sort -n | tail -n 1; }
verdict() { awk "BEGIN { exit !($1) }" && echo ok || echo MISSED; }

cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
echo "Quillmere on a long link, $(date -u '+%Y-%m-%d %H:%M UTC')"
echo "Machine: $(nproc) CPUs, ${cpu:-unknown CPU}, load $(cut -d ' ' -f 1-3 /proc/loadavg)"
case $link in
netns) echo "Link: network namespaces, veth, VDE wirefilter delay on both directions" ;;
relay) echo "Link: bench_delay_relay on loopback (a round trip per new connection, half per direction)" ;;
esac
echo "Job: ${#numbers[@]} numbers, PDFs of $kPdfSize bytes, through the stand-in as proxy; median of $runs runs"
echo "curl $(curl --version | awk 'NR == 1 { print $2 }'), one process for all addresses"
echo
echo "| round trip (measured) | side | wall time | limit | ratio to limit | ratio to curl | connections | goal |"
echo "|---|---|---|---|---|---|---|---|"
declare -A labels=([cli]="quillmere-cli" [curl]="curl, one process" [compare]="quillmere-cli, --compare build")
for rtt in $rtts; do
    curl_wall=$(column_median "$work/result.curl.$rtt" 1)
    for side in "${sides[@]}"; do
        file="$work/result.$side.$rtt"
        wall=$(column_median "$file" 1)
        requests=$(column_max "$file" 2)
        connections=$(column_max "$file" 3)
        limit=$(awk -v r="$requests" -v m="${measured[$rtt]}" 'BEGIN { print (r + 1) * m * 1000 }')
        to_limit=$(awk -v a="$wall" -v b="$limit" 'BEGIN { printf "%.2f", a / b }')
        to_curl=$(awk -v a="$wall" -v b="$curl_wall" 'BEGIN { printf "%.2f", a / b }')
        goal="-"
        if [ "$side" = cli ]; then
            goal="limit at most 1.1: $(verdict "$to_limit <= 1.1"); curl at most 1.0: $(verdict "$to_curl <= 1.0"); 1 connection: $(verdict "$connections == 1")"
        fi
        printf '| %s ms (%.1f ms) | %s | %.3f s | %.3f s (%s requests) | %s | %s | %s | %s |\n' \
            "$rtt" "${measured[$rtt]}" "${labels[$side]}" "$(awk -v u="$wall" 'BEGIN { print u / 1e6 }')" \
            "$(awk -v u="$limit" 'BEGIN { print u / 1e6 }')" "$requests" "$to_limit" "$to_curl" \
            "$connections" "$goal"
    done
done
