#!/usr/bin/env bash
# The request sequence of one quillmere-cli job, made with the curl tool: the
# yardstick the benchmark measures the program against. The entry page once,
# then for each number the search, result page, viewer page and PDF, each
# address read from the page before as the client reads it (the leftmost
# match, case-insensitive), the PDF saved as CODE_NUMBER.pdf.
#
#   curl_job.sh PROXY SERVICEHOST DOCUMENTHOST SAVEDIR CODE NUMBER...
#
# PROXY is 127.0.0.1:PORT of the stand-in; every request goes through it.
# Numbers must need no percent-encoding (the benchmark's do not).
set -euo pipefail

if [ $# -lt 6 ]; then
    echo "usage: curl_job.sh PROXY SERVICEHOST DOCUMENTHOST SAVEDIR CODE NUMBER..." >&2
    exit 2
fi
proxy=$1 service=$2 document=$3 save=$4 code=$5
shift 5

jar="$save/cookies.txt"
get() {
    curl -sS --fail -x "http://$proxy" -b "$jar" -c "$jar" "$@"
}

# Every match of the extended pattern $1 in the page $2, leftmost first, one
# per line (grep -o), so that the first line is what the client finds.
matches() {
    grep -o -i -E -e "$1" <<<"$2" || true
}

fail() {
    echo "curl_job.sh: $*" >&2
    exit 1
}

get -o /dev/null "http://$service/Tokujitu/tjsogodb.ipdl?N0000=101"

for number in "$@"; do
    page=$(get "http://$document/Tokujitu/tjsogodbk.ipdl?N1001=$code&N2001=$number&N0000=401&N0002=0&N0507=1")
    IFS= read -r path < <(matches '"/NSAPITMP/[^"]*"' "$page") || fail "no result for $number"
    path=${path:1:-1}

    page=$(get "http://$document$path")
    # One grep for the four values; the first of each kind counts.
    mid='' dk='' dl='' pi=''
    while IFS= read -r found; do
        case ${found^^} in
        'VAR MID="'*) : "${mid:=${found:9:-1}}" ;;
        'VAR DK='*) : "${dk:=${found:7:1}}" ;;
        'DL[0]="'*) : "${dl:=${found:7:-1}}" ;;
        'PI[0]="'*) : "${pi:=${found:7:-1}}" ;;
        esac
    done < <(matches 'var MID="[^"]*"|var DK=.|DL\[0\]="[^"]*"|PI\[0\]="[^"]*"' "$page")
    if [ -z "$mid" ] || [ -z "$dk" ] || [ -z "$dl" ] || [ -z "$pi" ]; then
        fail "result page of $number lacks a value"
    fi
    printf -v pageNumber '%04d' "$((10#${pi:0:4}))"

    page=$(get "http://$document/Tokujitu/tjswh.ipdl?N0503=0&N0504=4&N0700=0&N0701=0&N0702=0&N0703=1&N0000=501&N0001=$mid&N0002=$dk&N0500=$dl&N0501=$pi&N0502=$pageNumber")
    IFS= read -r link < <(matches '"tjcontentdb\.ipdl\?[^"]*"' "$page") || fail "no content link for $number"
    link=${link:1:-1}

    get -o "$save/${code}_$number.pdf" "http://$document/$link"
done
