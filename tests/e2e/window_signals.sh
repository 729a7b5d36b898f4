#!/usr/bin/env bash
# The end of a desktop session as the real program under Xvfb meets it:
# SIGTERM or SIGHUP ends a running job as closing the window does, without a
# question, also while a failure message waits for the user; dl.log gets the
# lines, nothing is left in the save folder, the folder is not opened, and the
# program ends with 128 + the signal's number. SIGINT and every other signal
# whose default would end the program do the same, and so do SIGABRT, SIGBUS,
# SIGSYS and SIGTRAP when another program sends them (kill, sigqueue). Without
# a job the window just closes. Usage: window_signals.sh PROGRAM STANDIN
set -euo pipefail

program=$(realpath "$1")
standin=$(realpath "$2")

# shellcheck source=SCRIPTDIR/lib.sh
source "$(dirname "$0")/lib.sh"
need_programs xdotool:xdotool
start_display

private_session

start_standin

message_box() { visible_windows '^quillmere$' | grep -vx "$window" | head -n 1; }
has_message_box() { [ -n "$(message_box)" ]; }
requested() { grep -q "$1" "$work/requests.txt" 2>/dev/null; }

# Types a job of the numbers given, one per line, into the save folder $save
# through the stand-in, and presses Download.
enter_job() {
    keys Tab Tab ctrl+a
    type_text "$save"
    keys Tab Tab Tab Tab
    local first=1 number
    for number in "$@"; do
        [ "$first" = 1 ] || keys Return
        first=0
        type_text "$number"
    done
    keys Tab space Tab
    type_text "127.0.0.1"
    keys Tab
    type_text "$port"
    keys Return
}

# Sends the signal (by kill, or with "queue" by sigqueue) and checks the exit
# status. A program that the signal killed reports the same status to the
# shell; only one that ended in order has closed its single-instance socket,
# which removes the socket's file.
socket="$XDG_RUNTIME_DIR/__DEDODEZAROZ_RUNONCE__600.socket"
end_with() {
    local row=$1 signal=$2 expected=$3 status=0
    wait_for test -S "$socket" || fail "$row: no single-instance socket"
    if [ "${4:-}" = queue ]; then
        /bin/kill -s "$signal" -q 1 "$pid"
    else
        kill "-$signal" "$pid"
    fi
    wait_for program_ended || fail "$row: the program did not end on SIG$signal"
    wait "$pid" || status=$?
    [ "$status" -eq "$expected" ] || fail "$row: status $status, not $expected"
    [ ! -e "$socket" ] || fail "$row: killed by SIG$signal instead of ending in order"
}

stamp='[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} '
check_dl_log() {
    local row=$1 expected actual
    shift
    expected=$(printf '%s\r\n' "$@")
    actual=$(sed -E "s/^$stamp//" "$save/dl.log" 2>/dev/null || true)
    [ "$actual" = "$expected" ] || fail "$row: dl.log: $(cat -A "$save/dl.log" 2>&1)"
    [ "$(ls -A "$save")" = dl.log ] || fail "$row: left in the save folder: $(ls -A "$save")"
    [ ! -s "$work/opened.txt" ] || fail "$row: the save folder was opened"
}

# A slow PDF on its way: SIGTERM, as a session's end sends it first.
save="$work/term"
mkdir "$save"
start_window "$work/term.log"
enter_job X-PDF-SLOW
wait_for requested tjcontentdb || fail "term: the PDF was not requested"
end_with term TERM 143
check_dl_log term "X-PDF-SLOW Cancelled"
grep -qx "Downloading cancelled." "$work/term.log" || fail "term: no closing message on stderr"
echo "PASS: SIGTERM during a job: the job ended, dl.log written, status 143"

# A failure message waits for the user: SIGHUP closes it and ends the job.
save="$work/hup"
mkdir "$save"
: >"$work/requests.txt"
start_window "$work/hup.log"
enter_job X-MISSING 2000-123456
wait_for has_message_box || fail "hup: no failure message"
end_with hup HUP 129
check_dl_log hup "X-MISSING Failed" "2000-123456 Cancelled"
echo "PASS: SIGHUP while a failure message is shown: dl.log written, status 129"

# Ctrl+C in the terminal the program was started from.
save="$work/int"
mkdir "$save"
: >"$work/requests.txt"
start_window "$work/int.log"
enter_job X-PDF-SLOW
wait_for requested tjcontentdb || fail "int: the PDF was not requested"
end_with int INT 130
check_dl_log int "X-PDF-SLOW Cancelled"
echo "PASS: SIGINT during a job: the job ended, dl.log written, status 130"

# The signals that also report a fault of the program, sent by another one:
# each ends a running job in order.
for row in ABRT:134:kill BUS:135:kill SYS:159:kill TRAP:133:kill BUS:135:queue; do
    IFS=: read -r signal expected how <<<"$row"
    name="$signal-$how"
    save="$work/$name"
    mkdir "$save"
    : >"$work/requests.txt"
    start_window "$work/$name.log"
    enter_job X-PDF-SLOW
    wait_for requested tjcontentdb || fail "$name: the PDF was not requested"
    end_with "$name" "$signal" "$expected" "$how"
    check_dl_log "$name" "X-PDF-SLOW Cancelled"
done
echo "PASS: SIGABRT, SIGBUS, SIGSYS and SIGTRAP sent by kill, and SIGBUS by sigqueue, end a job in order"

# The others, each ending the program in order.
for row in QUIT:131 USR1:138 USR2:140 ALRM:142 VTALRM:154 PROF:155 XCPU:152 XFSZ:153 PWR:158 \
    RTMIN:$((128 + $(kill -l RTMIN))); do
    start_window "$work/${row%%:*}.log"
    end_with "${row%%:*}" "${row%%:*}" "${row##*:}"
done
echo "PASS: SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGPWR and SIGRTMIN end the window in order"

# No job: the window closes, and nothing is written.
start_window "$work/idle.log"
end_with idle TERM 143
[ -z "$(ls -A "$HOME")" ] || fail "idle: written: $(ls -A "$HOME")"
echo "PASS: SIGTERM without a job closes the window, status 143"
