# Sourced by the benchmark scripts that time another build beside ours: the
# options they all take.
# shellcheck shell=bash

# common_option "$@": --compare CLI (sets compare), -h or --help (prints the
# script's opening comment and exits), or else BUILD_DIR (sets build); sets
# taken to the number of words it used.
common_option() {
    # shellcheck disable=SC2034 # compare, build, taken: read by the script
    case $1 in
    --compare)
        compare=$(realpath "${2:?--compare needs a quillmere-cli}")
        taken=2
        ;;
    -h | --help)
        sed -n '2,/^set -e/p' "$0" | sed '$d; s/^# \{0,1\}//'
        exit 0
        ;;
    *)
        build=$1
        taken=1
        ;;
    esac
}

# check_compare: ends the script (status 2) when --compare names no program.
check_compare() {
    # shellcheck disable=SC2154 # compare: set by common_option or the script
    [ -z "$compare" ] || [ -x "$compare" ] || {
        echo "$(basename "$0"): $compare is no program" >&2
        exit 2
    }
}
