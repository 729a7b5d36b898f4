#!/usr/bin/env bash
# The README's block that tries the EPO's service offline runs as written,
# from a clone's top with its build in build/, and saves what it says.
# Usage: readme_offline_block.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build_dir=$2

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# The clone's top as the block sees it: its build, nothing else.
mkdir "$scratch/top" "$scratch/tmp"
ln -s "$build_dir" "$scratch/top/build"

# The first code block after the block's heading; a stand-in that a failing
# block leaves behind is ended with it.
block=$(awk '/^### Offline, against the stand-in$/ { found = 1 }
             found && /^```$/ { if (inside) exit; inside = 1; next }
             inside { print }' "$source_dir/README.md")
if [ -z "$block" ]; then
    echo "FAIL: no offline block in README.md" >&2
    exit 1
fi

out=$(cd "$scratch/top" && TMPDIR="$scratch/tmp" HOME="$scratch" \
    env -u QUILLMERE_OPS_URL -u http_proxy -u https_proxy -u all_proxy \
    bash -euo pipefail -c $'trap \'kill $(jobs -p) 2>/dev/null || true\' EXIT\n'"$block"$'\necho "work=$work"' \
    2>&1) || {
    echo "FAIL: the block failed:" >&2
    echo "$out" >&2
    exit 1
}
work=$(sed -n 's/^work=//p' <<<"$out")
for name in A_2000-123456.pdf A_H09-123456.pdf; do
    if ! head -c 5 "$work/$name" 2>/dev/null | grep -q '^%PDF-'; then
        echo "FAIL: the block saved no $name:" >&2
        echo "$out" >&2
        exit 1
    fi
done
if [ "$(grep -c ' Success' "$work/dl.log")" -ne 2 ]; then
    echo "FAIL: dl.log does not hold two successes:" >&2
    cat "$work/dl.log" >&2
    exit 1
fi
echo "The README's offline block saved both documents."
