#!/usr/bin/env bash
# Renders the PNG sizes of the application icon from quillmere.svg. The PNGs
# are kept in the repository, so building needs no SVG tools; run this after
# changing the picture (needs rsvg-convert, Debian package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 24 32 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" quillmere.svg -o "quillmere-$size.png"
done
