#!/usr/bin/env bash
# Fails, naming the file and the line, when a C++ file includes a folder
# above its own or beside it, as tools/folder_layers orders them.
# Usage: tools/check_layers.sh [TREE]   (the checkout of this script by default)
set -euo pipefail
tree=${1:-"$(dirname "$0")/.."}
cd "$tree"

declare -A layer
level=0
while read -r line; do
    line=${line%%#*}
    [ -n "${line// /}" ] || continue
    for folder in $line; do
        layer[$folder]=$level
    done
    level=$((level + 1))
done <tools/folder_layers

# The listed folder that holds path: the longest that is a prefix of it.
folder_of() {
    local path=$1 best="" folder
    for folder in "${!layer[@]}"; do
        if [[ $path == "$folder"/* && ${#folder} -gt ${#best} ]]; then
            best=$folder
        fi
    done
    printf '%s' "$best"
}

# The C++ files: those git tracks, or every one in a tree that is no checkout.
cpp_files() {
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git ls-files -z '*.cpp' '*.h' '*.c'
    else
        find . -mindepth 1 \( -name 'build*' -o -name '.*' \) -prune -o \
            \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -printf '%P\0'
    fi
}

status=0
while IFS= read -r -d '' file; do
    own=$(folder_of "$file")
    [ -n "$own" ] || continue
    while IFS=: read -r number include; do
        target=$(folder_of "$include")
        # Includes of the file's own folder, of a folder not listed (the
        # tests' own support folders) and of the layers below are fine.
        if [ -z "$target" ] || [ "$target" = "$own" ] ||
            [ "${layer[$target]}" -lt "${layer[$own]}" ]; then
            continue
        fi
        where=above
        if [ "${layer[$target]}" -eq "${layer[$own]}" ]; then
            where=beside
        fi
        echo "$file:$number: includes \"$include\", from $target/, a folder $where $own/" >&2
        status=1
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
        sed -E 's/^([0-9]+):[^"]*"([^"]*)".*/\1:\2/')
done < <(cpp_files)
if [ "$status" -eq 0 ]; then
    echo "Folders: every include goes down the layers of tools/folder_layers"
fi
exit $status
