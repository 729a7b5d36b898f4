#!/usr/bin/env bash
# Brings the window's translation sources (ui/translations/quillmere_<language>.ts)
# up to date with the texts in the code, with lupdate (Debian package
# qt6-l10n-tools): new texts are added unfinished, texts gone from the code are
# dropped. With a language code (ja, de, pt_BR, ...) it starts that language's
# file if there is none yet. Translate in Qt Linguist or any text editor; the
# build compiles every .ts with lrelease.
# With --check it changes nothing and fails when a file is not up to date or
# holds a text not yet translated (tools/check_habits.sh runs it so).
# Usage: tools/update_translations.sh [--check | LANGUAGE]
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/deps.sh qt6-l10n-tools
lupdate=/usr/lib/qt6/bin/lupdate

check=false
files=(ui/translations/quillmere_*.ts)
if [ "${1:-}" = --check ]; then
    check=true
elif [ $# -gt 0 ]; then
    if ! [[ $1 =~ ^[a-z]{2,3}(_[A-Z]{2})?$ ]]; then
        echo "tools/update_translations.sh: '$1' is not a language code such as ja or pt_BR" >&2
        exit 2
    fi
    files=("ui/translations/quillmere_$1.ts")
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for ts in "${files[@]}"; do
    language=$(basename "$ts" .ts)
    language=${language#quillmere_}
    target=$ts
    if $check; then
        target="$work/$(basename "$ts")"
        cp "$ts" "$target"
    fi
    # The texts live in ui/; headers are found from
    # the top of the tree, as the code includes them.
    "$lupdate" -silent -I . -no-obsolete -locations none -source-language en \
        -target-language "$language" ui -ts "$target"
    if $check; then
        if ! diff -u "$ts" "$target"; then
            echo "tools/update_translations.sh: $ts is behind the code; run: bash tools/update_translations.sh" >&2
            status=1
        fi
        if grep -q 'type="unfinished"' "$target"; then
            echo "tools/update_translations.sh: $ts has texts without a translation:" >&2
            grep -B 1 'type="unfinished"' "$target" | grep '<source>' >&2 || true
            status=1
        fi
    fi
done
$check && [ "$status" -eq 0 ] && echo "translations: every text of the code translated in ${#files[@]} file(s)"
exit "$status"
