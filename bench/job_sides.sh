# Sourced by the benchmark scripts: the yardstick of one curl process that
# fetches the client's addresses in the client's order, keeping its
# connection open from one to the next as the client does; and the check of
# what a side saved.
# shellcheck shell=bash

# curl_one_process PROXY SAVE TARGETS NUMBER...: sets command to curl through
# PROXY with a cookie jar in SAVE, fetching every address listed in the file
# TARGETS (one a line, as the stand-in logs them); the PDFs go to SAVE under
# the client's names, in the order of the NUMBERs, the pages nowhere.
curl_one_process() {
    local proxy=$1 save=$2 targets=$3
    shift 3
    local numbers=("$@") target pdf=0
    command=(curl -sS --fail -x "http://$proxy" -b "$save/cookies.txt" -c "$save/cookies.txt")
    while IFS= read -r target; do
        if [[ $target == */tjcontentdb.ipdl\?* ]]; then
            command+=(-o "$save/A_${numbers[$pdf]}.pdf" "$target")
            pdf=$((pdf + 1))
        else
            command+=(-o /dev/null "$target")
        fi
    done < "$targets"
}

# check_pdfs SAVE SIZE: every number of the array numbers has its PDF in SAVE,
# of SIZE bytes; otherwise the caller's fail ends the script.
check_pdfs() {
    local save=$1 size=$2 number actual
    for number in "${numbers[@]}"; do
        actual=$(stat -c %s "$save/A_$number.pdf" 2> /dev/null || echo missing)
        [ "$actual" = "$size" ] || fail "$number: PDF of $actual bytes, $size expected"
    done
}
