#!/usr/bin/env bash
# Import speed: COUNT photograph-like RGB PNG pictures of 256 x 256 made into 8-bit MATs against a
# colormap by tallowmere-cli import (one run a picture, as many at once as there are processor
# cores), beside ImageMagick mapping the same pictures to the same palette without dithering
# (mogrify -dither None -remap palette.png -format bmp, the pictures split between as many
# processes), in one session. Each side is timed RUNS times (default 3); the median counts.
# The share of the nearest-colour search comes from build/bench/import_bench, measured in the same
# session: the search's processor time for one picture over tallowmere-cli's processor time per
# picture.
#
#   bench/import_vs_imagemagick.sh [COUNT]      (RUNS=1 bench/import_vs_imagemagick.sh 200)
# Needs a build (scripts/build.sh) and ImageMagick (scripts/setup.sh bench installs it).
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-2000}
runs=${RUNS:-3}
build=${BUILD_DIR:-build}
cli=$(realpath "$build/app/tallowmere-cli")
cores=$(nproc)
command -v mogrify >/dev/null || { echo "ImageMagick is missing: run scripts/setup.sh bench" >&2; exit 1; }
[[ -x $cli && -x $build/bench/make_import_corpus && -x $build/bench/import_bench ]] ||
  { echo "Build first: scripts/build.sh" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/make_import_corpus" "$work" "$count"
cd "$work"

# Prints the wall, user and system seconds of "$@", its output thrown away.
timed() {
  local TIMEFORMAT='%R %U %S'
  { time "$@" >/dev/null 2>&1; } 2>&1
}
tallowmere() {
  rm -rf out-tm && mkdir out-tm
  for picture in png/*.png; do
    name=${picture##*/}
    printf '%s\0%s\0' "$picture" "out-tm/${name%.png}.mat"
  done | xargs -0 -n 2 -P "$cores" "$cli" import --colormap palette.cmp
}
imagemagick() {
  rm -rf out-im && mkdir out-im
  printf '%s\0' png/*.png | xargs -0 -n $(((count + cores - 1) / cores)) -P "$cores" \
    mogrify -path out-im -dither None -remap palette.png -format bmp
}
median() { printf '%s\n' "$@" | sort -g | sed -n "$(((${#@} + 1) / 2))p"; }

tm_wall=() tm_cpu=() im_wall=() im_cpu=()
for ((run = 1; run <= runs; run++)); do
  read -r wall user sys < <(timed tallowmere)
  tm_wall+=("$wall") tm_cpu+=("$(echo "$user + $sys" | bc -l)")
  read -r wall user sys < <(timed imagemagick)
  im_wall+=("$wall") im_cpu+=("$(echo "$user + $sys" | bc -l)")
done
[[ $(find out-tm -name '*.mat' | wc -l) -eq $count && $(find out-im -name '*.bmp' | wc -l) -eq $count ]] ||
  { echo "import_vs_imagemagick.sh: a side did not write every picture" >&2; exit 1; }

t=$(median "${tm_wall[@]}") tc=$(median "${tm_cpu[@]}") i=$(median "${im_wall[@]}") ic=$(median "${im_cpu[@]}")
printf 'pictures: %d photograph-like RGB PNG of 256 x 256, %d cores, median of %d\n' "$count" "$cores" "$runs"
printf 'tallowmere-cli import --colormap:         %8.2f s wall, %8.2f s processor\n' "$t" "$tc"
printf 'ImageMagick mogrify -dither None -remap:  %8.2f s wall, %8.2f s processor\n' "$i" "$ic"
printf 'ratio ImageMagick / tallowmere (wall):    %8.1fx\n' "$(echo "$i / $t" | bc -l)"

# The search alone and the whole import in memory, processor milliseconds per picture.
cd - >/dev/null
bench=$("$build/bench/import_bench" --benchmark_filter='NearestColourSearch|ImportPicture/dither:0' \
  --benchmark_repetitions=5 --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null)
search=$(echo "$bench" | grep '^"BM_NearestColourSearch_median"' | cut -d, -f4)
inside=$(echo "$bench" | grep '^"BM_ImportPicture/dither:0_median"' | cut -d, -f4)
per_picture=$(echo "1000 * $tc / $count" | bc -l)
printf 'processor time a picture: tallowmere-cli %.2f ms, of it import in memory %.2f ms, nearest-colour search %.2f ms\n' \
  "$per_picture" "$inside" "$search"
printf 'share of the nearest-colour search: %.0f%% of tallowmere-cli, %.0f%% of the import in memory\n' \
  "$(echo "100 * $search / $per_picture" | bc -l)" "$(echo "100 * $search / $inside" | bc -l)"
