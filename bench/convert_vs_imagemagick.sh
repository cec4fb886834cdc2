#!/usr/bin/env bash
# Batch conversion speed: 2,000 texture MATs of 256 x 256 in one container converted to PNG by
# tallowmere-cli, beside ImageMagick converting the same pictures from BMP files to PNG, in one run.
# Each is timed three times; the median counts.
#
#   bench/convert_vs_imagemagick.sh [COUNT]
# Needs a build (scripts/build.sh) and ImageMagick (scripts/setup.sh bench installs it).
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-2000}
build=${BUILD_DIR:-build}
cli=$build/app/tallowmere-cli
command -v mogrify >/dev/null || { echo "ImageMagick is missing: run scripts/setup.sh bench" >&2; exit 1; }
[[ -x $cli && -x $build/bench/make_convert_corpus ]] || { echo "Build first: scripts/build.sh" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/make_convert_corpus" "$work" "$count"

seconds() {  # runs "$@" and prints the seconds it took
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}
median() { printf '%s\n' "$@" | sort -g | sed -n 2p; }

tm=() im=() bmp=()
for run in 1 2 3; do
  rm -rf "$work/out-tm" "$work/out-im" "$work/out-bmp"
  mkdir -p "$work/out-im"
  tm+=("$(seconds "$cli" convert --format png "$work/textures.gob" "$work/out-tm")")
  bmp+=("$(seconds "$cli" convert --format bmp "$work/textures.gob" "$work/out-bmp")")
  im+=("$(seconds mogrify -path "$work/out-im" -format png "$work"/bmp/*.bmp)")
done
t=$(median "${tm[@]}") i=$(median "${im[@]}") b=$(median "${bmp[@]}")
printf 'textures: %d of 256 x 256\n' "$count"
printf 'tallowmere-cli convert --format png: %.2f s (median of 3)\n' "$t"
printf 'tallowmere-cli convert --format bmp: %.2f s (median of 3)\n' "$b"
printf 'ImageMagick mogrify -format png:     %.2f s (median of 3)\n' "$i"
printf 'ratio ImageMagick / tallowmere:      %.1fx\n' "$(echo "$i / $t" | bc -l)"
printf 'PNG share of the png run (png - bmp run) / png run: %.0f%%\n' "$(echo "100 * ($t - $b) / $t" | bc -l)"
du -sh "$work/out-tm" "$work/out-im" | sed 's|'"$work"'/||'
