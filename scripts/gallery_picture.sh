#!/usr/bin/env bash
# Makes docs/gallery.png, the README's picture of a gallery page: the sample textures packed into a
# container (one of them under a name full of markup characters, which the page shows as text),
# `tallowmere-cli gallery` run over it, and the page as headless Chromium renders it.
#
#   ./scripts/gallery_picture.sh [OUT.png]      (after ./scripts/build.sh and ./scripts/setup.sh browser)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/gallery.png}
cli=${BUILD_DIR:-build}/app/tallowmere-cli
chromium=${TALLOWMERE_CHROMIUM:-chromium}
command -v "$chromium" >/dev/null || { echo "gallery_picture.sh: no Chromium (./scripts/setup.sh browser)" >&2; exit 1; }
[ -x "$cli" ] || { echo "gallery_picture.sh: build $cli first (./scripts/build.sh)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/level/mat" "$work/level/3do/mat"
cp samples/bricks.mat samples/fire.mat samples/flame.mat "$work/level/mat/"
cp samples/blue.mat "$work/level/3do/mat/"
cp samples/bricks.mat "$work/level/mat/a&b\"c'<i>.mat"
"$cli" pack "$work/level" "$work/level.gob" >/dev/null
"$cli" gallery --colormap samples/dusk.cmp --size 128 "$work/level.gob" "$work/gallery"

"$chromium" --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
  --disable-background-networking --disable-component-update --disable-sync \
  --user-data-dir="$work/profile" --hide-scrollbars --window-size=900,320 \
  --screenshot="$(realpath -m "$out")" "file://$work/gallery/index.html" 2>/dev/null
echo "gallery_picture.sh: wrote $out"
