#!/usr/bin/env bash
# A job as a user runs it: the real program under Xvfb, driven by X input.
# The numbers are typed into the box, the save folder into its field, the
# proxy pointed at the stand-in, Download pressed and the closing message
# answered; then the PDF files, dl.log and the opening of the save folder are
# checked on disk. Usage: download_job.sh PROGRAM STANDIN
set -euo pipefail

program=$(realpath "$1")
standin=$(realpath "$2")

# shellcheck source=SCRIPTDIR/lib.sh
source "$(dirname "$0")/lib.sh"
need_programs xdotool:xdotool
start_display

private_session

start_standin

save="$work/save folder"
mkdir "$save"

# The main window by its caption; message boxes carry the program's name.
start_window "$work/quillmere.log"

# The focus starts on Download; the tab order is Download, Close, save
# folder, Browse, kind, service, numbers, "Proxy Server", server, port.
keys Tab Tab ctrl+a
type_text "$save"
keys Tab Tab Tab Tab
type_text "H09-123456"
keys Return
type_text "  2000-123456 "
keys Return Return
type_text "2500001"
keys Tab space Tab
type_text "127.0.0.1"
keys Tab
type_text "$port"
# Enter in a field presses the default button, Download.
keys Return

# The closing message: the only visible window besides the main one.
message_box() { visible_windows '^quillmere$' | grep -vx "$window" | head -n 1; }
has_message_box() { [ -n "$(message_box)" ]; }
wait_for has_message_box || fail "no closing message"
box=$(message_box)
[ -e "$save/dl.log" ] && fail "dl.log was written before the closing message was answered"
focus "$box"
keys Return

lines_in_log() { [ "$(grep -c . "$save/dl.log" 2>/dev/null)" = 3 ]; }
wait_for lines_in_log || fail "dl.log does not hold three lines"
wait_for test -s "$work/opened.txt" || fail "the save folder was not opened"

for file in "A_H09-123456.pdf" "A_  2000-123456.pdf" "A_2500001.pdf"; do
    head -c 8 "$save/$file" | grep -q '^%PDF-1\.4' || fail "$file is not a PDF"
done
[ ! -e "$save/temp" ] || fail "the temporary folder is left"
stamp='[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} '
expected=$(printf '%s\r\n' "H09-123456 Success" "  2000-123456 Success" "2500001 Success")
actual=$(sed -E "s/^$stamp//" "$save/dl.log")
[ "$actual" = "$expected" ] || fail "dl.log: $(cat -A "$save/dl.log")"
[ "$(grep -cE "^$stamp" "$save/dl.log")" = 3 ] || fail "dl.log lines without a time stamp"
grep -qx "file://$(printf '%s' "$save" | sed 's/ /%20/g')" "$work/opened.txt" ||
    fail "opened: $(cat "$work/opened.txt")"
# Every request went through the proxy, for the service's own host names.
grep -c '^http://www4\.ipdl\.inpit\.go\.jp/tjcontentdb\.ipdl' "$work/requests.txt" |
    grep -qx 3 || fail "requests: $(cut -f1 "$work/requests.txt")"
echo "PASS: three numbers typed, downloaded through the proxy, dl.log written, folder opened"

# No job runs: Escape closes the window without a question and the program ends.
focus "$window"
keys Escape
expect_program_end
echo "PASS: the window closed and the program ended"
