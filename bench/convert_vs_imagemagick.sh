#!/usr/bin/env bash
# Batch conversion speed: 2,000 texture MATs of 256 x 256 in one container converted to PNG and to
# JPEG by tallowmere-cli, beside ImageMagick converting the same pictures from BMP files
# (mogrify -format png, and mogrify -quality 30 -format jpg: the JPEG quality that Tallowmere
# writes), in one run. Each is timed three times; the medians count, of the wall-clock time and of
# the processor time (user + system, all threads).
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

# Runs "$@" and prints the wall-clock seconds and the processor seconds it took.
seconds() {
  local TIMEFORMAT='%R %U %S' timing
  timing=$({ time "$@" >/dev/null 2>&1; } 2>&1)
  read -r real user system <<<"$timing"
  echo "$real $(echo "$user + $system" | bc -l)"
}
median() { printf '%s\n' "$@" | sort -g | sed -n 2p; }
bytes() { du -sb --apparent-size "$1" | cut -f1; }

declare -A wall cpu
run() {  # run NAME COMMAND...: times the command and keeps its figures under NAME
  local name=$1 result
  shift
  result=$(seconds "$@")
  wall[$name]+="${result% *} "
  cpu[$name]+="${result#* } "
}

for _ in 1 2 3; do
  rm -rf "$work"/out-*
  mkdir -p "$work/out-im-png" "$work/out-im-jpg"
  run tm-png "$cli" convert --format png "$work/textures.gob" "$work/out-tm-png"
  run tm-jpg "$cli" convert --format jpg "$work/textures.gob" "$work/out-tm-jpg"
  run tm-bmp "$cli" convert --format bmp "$work/textures.gob" "$work/out-tm-bmp"
  run im-png mogrify -path "$work/out-im-png" -format png "$work"/bmp/*.bmp
  run im-jpg mogrify -path "$work/out-im-jpg" -quality 30 -format jpg "$work"/bmp/*.bmp
done

# shellcheck disable=SC2086 # the lists split into their three figures
report() {  # report LABEL NAME
  printf '%-45s %6.2f s  (processor %6.2f s, %.3f ms a picture)\n' "$1" \
    "$(median ${wall[$2]})" "$(median ${cpu[$2]})" "$(echo "1000 * $(median ${cpu[$2]}) / $count" | bc -l)"
}
# shellcheck disable=SC2086
ratio() { echo "$(median ${wall[$1]}) / $(median ${wall[$2]})" | bc -l; }

printf 'textures: %d of 256 x 256, medians of 3 runs\n' "$count"
report 'tallowmere-cli convert --format png:' tm-png
report 'ImageMagick mogrify -format png:' im-png
report 'tallowmere-cli convert --format jpg:' tm-jpg
report 'ImageMagick mogrify -quality 30 -format jpg:' im-jpg
report 'tallowmere-cli convert --format bmp:' tm-bmp
printf 'png: ImageMagick / tallowmere %.1fx   jpg: ImageMagick / tallowmere %.1fx\n' \
  "$(ratio im-png tm-png)" "$(ratio im-jpg tm-jpg)"
printf 'output sizes (bytes): png %d (tallowmere) %d (ImageMagick); jpg %d (tallowmere) %d (ImageMagick)\n' \
  "$(bytes "$work/out-tm-png")" "$(bytes "$work/out-im-png")" \
  "$(bytes "$work/out-tm-jpg")" "$(bytes "$work/out-im-jpg")"
