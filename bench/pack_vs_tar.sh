#!/usr/bin/env bash
# Packing speed: a folder of COUNT files of SIZE bytes (10,000 of 51,200 by default: 512 MB) in 20
# subfolders, packed by tallowmere-cli pack beside GNU tar cf of the same folder, each once, in one
# run. The folder and both outputs lie in one work folder below BASE (/dev/shm, memory-backed, when
# there is one, else /tmp); the folder is read once before the timed runs, so neither waits for a
# disk. Prints both wall-clock times, their processor times and the ratio.
#
#   bench/pack_vs_tar.sh [COUNT] [SIZE] [BASE]
# Needs a build (scripts/build.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-10000}
size=${2:-51200}
base=${3:-}
if [[ -z $base ]]; then
  base=/tmp
  [[ -d /dev/shm && -w /dev/shm ]] && base=/dev/shm
fi
build=${BUILD_DIR:-build}
cli=$build/app/tallowmere-cli
[[ -x $cli ]] || { echo "Build first: scripts/build.sh" >&2; exit 1; }
((count % 20 == 0)) || { echo "COUNT must be a multiple of 20" >&2; exit 2; }

work=$(mktemp -d "$base/pack_vs_tar.XXXXXX")
trap 'rm -rf "$work"' EXIT
folder=$work/level
per_folder=$((count / 20))
for f in $(seq -w 0 19); do
  mkdir -p "$folder/set$f"
  # Random bytes cut into files: mat00000.mat, mat00001.mat, ...
  head -c $((per_folder * size)) /dev/urandom |
    (cd "$folder/set$f" && split -b "$size" -d -a 5 --additional-suffix=.mat - mat)
done
cat "$folder"/set*/* >/dev/null

# Runs "$@" once and prints the wall-clock seconds and the processor seconds (user + system).
seconds() {
  local TIMEFORMAT='%R %U %S' timing real user system
  timing=$({ time "$@" >/dev/null 2>&1; } 2>&1)
  read -r real user system <<<"$timing"
  echo "$real $(echo "$user + $system" | bc -l)"
}

read -r tar_wall tar_cpu < <(seconds tar cf "$work/level.tar" -C "$work" level)
read -r pack_wall pack_cpu < <(seconds "$cli" pack "$folder" "$work/level.gob")
listed=$("$cli" ls "$work/level.gob" set00 | wc -l)
((listed == per_folder)) || { echo "the container lists $listed files in set00, not $per_folder" >&2; exit 1; }

data=$((count * size))
printf 'folder: %d files of %d bytes in 20 folders (%d bytes), on %s\n' "$count" "$size" "$data" \
  "$(df --output=fstype "$work" | tail -n 1)"
printf '%-28s %6.2f s  (processor %5.2f s)  %d bytes\n' 'tar cf:' "$tar_wall" "$tar_cpu" \
  "$(stat -c %s "$work/level.tar")"
printf '%-28s %6.2f s  (processor %5.2f s)  %d bytes\n' 'tallowmere-cli pack:' "$pack_wall" \
  "$pack_cpu" "$(stat -c %s "$work/level.gob")"
printf 'tar / pack: %.2fx\n' "$(echo "$tar_wall / $pack_wall" | bc -l)"
