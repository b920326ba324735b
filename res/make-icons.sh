#!/usr/bin/env bash
# Renders the program icon's PNG sizes from vitrel2.svg (ImageMagick); the PNGs are committed.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
for size in 48 256; do
  convert -background none vitrel2.svg -resize ${size}x${size} vitrel2-${size}.png
done
