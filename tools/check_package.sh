#!/usr/bin/env bash
# Checks the Debian package that tools/package.sh built: the files it holds,
# its dependencies and recommendations, the licence, the window's
# translation, lintian, the desktop entry and the AppStream metadata, the
# programs run from the unpacked package, both manual pages, and the bash
# completion against what quillmere-cli itself accepts.
# Usage: tools/check_package.sh [PACKAGE.deb]   default: the one in build-package/
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

bash "$root/tools/deps.sh" dpkg-dev file lintian desktop-file-utils appstream man-db bash-completion \
    qt6-l10n-tools

version=$(sed -n 's/^project(Quillmere VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
arch=$(dpkg --print-architecture)
deb=${1:-$root/build-package/quillmere_${version}_${arch}.deb}
if [ ! -f "$deb" ]; then
    echo "tools/check_package.sh: there is no package $deb; build it first: bash tools/package.sh" >&2
    exit 1
fi

work=$(mktemp -d -t quillmere-package.XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
pass() { echo "ok: $*"; }
# ok for a group of checks, when none of them failed since the mark.
mark() { marked=$failures; }
pass_since_mark() { [ "$failures" -ne "$marked" ] || pass "$@"; }

echo "== $deb"
[ "$(basename "$deb")" = "quillmere_${version}_${arch}.deb" ] ||
    fail "the package's file name is not quillmere_${version}_${arch}.deb"
for field in Package:quillmere "Version:$version" "Architecture:$arch"; do
    [ "$(dpkg-deb -f "$deb" "${field%%:*}")" = "${field#*:}" ] || fail "field ${field%%:*} is not ${field#*:}"
done
# Worked out from the binaries: the libraries the programs link; and
# libsecret, which they load when they ask the keyring.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6 libcurl4 libboost-regex1.74.0 libqpdf29 libpugixml1v5 libqt6core6 libqt6widgets6 libwayland-client0 libsecret-1-0; do
    [[ ", $depends," == *", $library"[\ ,-]* ]] || fail "Depends lacks $library: $depends"
done
# A CJK font for the full-width digits and the window in Japanese, with an
# alternative; Qt's own translations for its buttons and the folder picker;
# Qt's Wayland platform.
recommends=$(dpkg-deb -f "$deb" Recommends)
for wanted in "fonts-noto-cjk | fonts-ipafont-gothic" qt6-translations-l10n xdg-utils qt6-wayland; do
    [[ ", $recommends," == *", $wanted,"* ]] || fail "Recommends lacks $wanted: $recommends"
done

echo "== What it installs"
dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|; s|/$||' >"$work/contents"
expected=(
    /usr/bin/quillmere
    /usr/bin/quillmere-cli
    /usr/share/applications/quillmere.desktop
    /usr/share/icons/hicolor/scalable/apps/quillmere.svg
    /usr/share/metainfo/io.github.quillmere.quillmere.metainfo.xml
    /usr/share/man/man1/quillmere.1.gz
    /usr/share/man/man1/quillmere-cli.1.gz
    /usr/share/bash-completion/completions/quillmere-cli
    /usr/share/doc/quillmere/copyright
    /usr/share/quillmere/translations/quillmere_ja.qm
)
sizes=(16 24 32 48 64 128 256)
for size in "${sizes[@]}"; do
    expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/quillmere.png")
done
mark
for path in "${expected[@]}"; do
    grep -qxF "$path" "$work/contents" || fail "the package lacks $path"
done
if grep -q 'standin' "$work/contents"; then
    fail "the stand-in is in the package: $(grep standin "$work/contents" | tr '\n' ' ')"
fi
pass_since_mark "${#expected[@]} files where they belong, no stand-in"

tree="$work/tree"
dpkg-deb -x "$deb" "$tree"
mark
for size in "${sizes[@]}"; do
    icon="$tree/usr/share/icons/hicolor/${size}x${size}/apps/quillmere.png"
    file -b "$icon" | grep -q "^PNG image data, $size x $size," || fail "$icon is not a $size x $size PNG"
done
pass_since_mark "each icon has its size"

echo "== Licence"
# MIT, as LICENSE says: the copyright file's Expat text is LICENSE's
# permission and warranty paragraphs, and the AppStream metadata agrees.
copyright="$tree/usr/share/doc/quillmere/copyright"
mark
awk '/^Files: \*$/ { files = 1 } files && /^License:/ { print; exit }' "$copyright" >"$work/license-field"
[ "$(cat "$work/license-field")" = "License: Expat" ] || fail "the copyright file's Files: * has $(cat "$work/license-field")"
awk '/^License: Expat$/ && !/^Files/ { n++ } n == 2 && /^ / { sub(/^ /, ""); sub(/^\.$/, ""); print }' \
    "$copyright" >"$work/expat"
sed -n '/^Permission is hereby granted/,$p' "$root/LICENSE" >"$work/license"
diff -u "$work/license" "$work/expat" >&2 || fail "the copyright file's Expat text is not LICENSE's"
if grep -q 'every right is reserved' "$copyright"; then
    fail "the copyright file still reserves every right"
fi
grep -qx '  <project_license>MIT</project_license>' "$tree/usr/share/metainfo/io.github.quillmere.quillmere.metainfo.xml" ||
    fail "the AppStream metadata's project_license is not MIT"
pass_since_mark "MIT: LICENSE, the copyright file's Expat text and the AppStream metadata agree"

echo "== The window's translation"
# Every text of the source translated in the installed .qm, read back with lconvert.
qm="$tree/usr/share/quillmere/translations/quillmere_ja.qm"
mark
if /usr/lib/qt6/bin/lconvert -i "$qm" -o "$work/ja.ts" 2>"$work/lconvert.err"; then
    in_source=$(grep -c '<source>' "$root/ui/translations/quillmere_ja.ts")
    translated=$(grep -c '<translation>[^<]' "$work/ja.ts" || true)
    [ "$translated" -eq "$in_source" ] ||
        fail "quillmere_ja.qm translates $translated texts, the source has $in_source"
    grep -q '<translation>ダウンロード</translation>' "$work/ja.ts" || fail "quillmere_ja.qm has no ダウンロード"
else
    fail "quillmere_ja.qm is no translation: $(cat "$work/lconvert.err")"
fi
pass_since_mark "quillmere_ja.qm: ${translated:-0} texts in Japanese"

echo "== lintian"
# Errors fail; warnings and the rest are shown. Running as root draws a
# notice of its own.
status=0
lintian --fail-on error --display-info "$deb" >"$work/lintian" 2>&1 || status=$?
grep -v 'root privileges is not recommended' "$work/lintian" || true
if [ "$status" -ne 0 ]; then
    fail "lintian found errors (exit status $status)"
elif ! grep -q '^[EWI]:' "$work/lintian"; then
    pass "lintian has nothing to say"
fi

echo "== Desktop entry and AppStream metadata"
metainfo="$tree/usr/share/metainfo/io.github.quillmere.quillmere.metainfo.xml"
grep -q "<release version=\"$version\"" "$metainfo" ||
    fail "the AppStream metadata has no release $version"
if desktop-file-validate "$tree/usr/share/applications/quillmere.desktop"; then
    pass "desktop-file-validate"
else
    fail "desktop-file-validate"
fi
# validate-tree also checks that the launchable desktop entry is there. No
# network: the addresses in the metadata are not looked up.
if appstreamcli validate-tree --no-net "$tree"; then
    pass "appstreamcli validate-tree"
else
    fail "appstreamcli validate-tree"
fi

echo "== The programs, from the unpacked package"
cli="$tree/usr/bin/quillmere-cli"
mark
if "$cli" --version >"$work/version"; then
    grep -qx "quillmere-cli (Quillmere) $version" "$work/version" ||
        fail "quillmere-cli --version says $(cat "$work/version")"
else
    fail "quillmere-cli --version failed"
fi
if "$cli" --list-types >"$work/types"; then
    [ "$(wc -l <"$work/types")" -eq 16 ] || fail "quillmere-cli --list-types: $(cat "$work/types")"
else
    fail "quillmere-cli --list-types failed"
fi
pass_since_mark "quillmere-cli --version: $(cat "$work/version"); --list-types: $(wc -l <"$work/types") kinds"
# The window's binary finds every library it needs, and answers --version
# and a start without a display before Qt starts.
window="$tree/usr/bin/quillmere"
if ldd "$window" | grep -q 'not found'; then
    fail "quillmere lacks libraries: $(ldd "$window" | grep 'not found')"
fi
mark
run_window() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$window" "$@" </dev/null; }
[ "$(run_window --version 2>&1)" = "quillmere (Quillmere) $version" ] ||
    fail "quillmere --version says $(run_window --version 2>&1)"
status=0
run_window >"$work/no-display" 2>&1 || status=$?
if [ "$status" -ne 1 ] || [ "$(wc -l <"$work/no-display")" -ne 1 ]; then
    fail "quillmere without a display: status $status: $(cat "$work/no-display")"
fi
pass_since_mark "quillmere --version, and without a display: $(cat "$work/no-display")"

echo "== Manual pages"
for page in quillmere quillmere-cli; do
    file="$tree/usr/share/man/man1/$page.1.gz"
    zcat "$file" | grep -q "^\.TH .* \"Quillmere $version\"" || fail "$page.1 is not the page of version $version"
    # Warnings of groff and man go to standard error: a page must have none.
    if LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$file" >"$work/$page.txt" 2>"$work/$page.err" &&
        [ ! -s "$work/$page.err" ] && grep -q '^NAME' "$work/$page.txt"; then
        pass "man -l $page.1.gz: $(wc -l <"$work/$page.txt") lines"
    else
        fail "man -l $page.1.gz: $(head -n 3 "$work/$page.err")"
    fi
done
# Every option that quillmere-cli --help names is in its manual page and its
# completion.
options=$("$cli" --help | grep -oE '(^|[ ,])--?[a-z][a-z-]*' | sed 's/^[ ,]*//' | sort -u)
completion="$tree/usr/share/bash-completion/completions/quillmere-cli"
mark
for option in $options; do
    grep -qE -- "(^|[ ,])$option([ ,=]|$)" "$work/quillmere-cli.txt" || fail "the manual page lacks $option"
    grep -qE -- "(^|[ '])$option( |'|$)" "$completion" || fail "the completion lacks $option"
done
pass_since_mark "the manual page and the completion name each of: $(tr '\n' ' ' <<<"$options")"

echo "== Bash completion"
mkdir -p "$work/where/folder-a" "$work/where/folder-b"
: >"$work/where/a-file"
# Completes the words given, the last being the one under the cursor.
complete_words() {
    (cd "$work/where" && bash -c '
        source /usr/share/bash-completion/bash_completion
        source "$1"; shift
        COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
        COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
        _comp_quillmere_cli
        printf "%s\n" "${COMPREPLY[@]}" | sort' _ "$completion" "$@")
}
# The kinds: every row and every code that --list-types shows.
awk '{ print $1; print $2 }' "$work/types" | sort -u >"$work/kinds"
if [ "$(complete_words quillmere-cli --type '')" = "$(cat "$work/kinds")" ]; then
    pass "--type completes the $(wc -l <"$work/kinds") rows and codes of --list-types"
else
    fail "--type completes to: $(complete_words quillmere-cli --type '' | tr '\n' ' ')"
fi
[ "$(complete_words quillmere-cli -t N)" = N1 ] || fail "-t N completes to: $(complete_words quillmere-cli -t N)"
if [ "$(complete_words quillmere-cli --save-to '' | tr '\n' ' ')" = "folder-a folder-b " ]; then
    pass "--save-to completes folders only"
else
    fail "--save-to completes to: $(complete_words quillmere-cli --save-to '' | tr '\n' ' ')"
fi

if [ "$failures" -ne 0 ]; then
    echo "tools/check_package.sh: $failures check(s) failed" >&2
    exit 1
fi
echo "The package passes every check."
