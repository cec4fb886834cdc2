#!/usr/bin/env bash
# The Windows build writes the same bytes as the Linux build: both tallowmere-cli programs run the
# same commands on the samples (export as BMP, PNG and JPEG, with a colormap and a cel, import,
# sprite, convert, extract and cat) and every file they write is compared byte for byte. A sprite
# file's first line names its own full path, which differs between the systems; the rest is compared.
#   scripts/same_bytes.sh LINUX_CLI WINDOWS_CLI_EXE
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
linux_cli=$(realpath "$1")
windows_cli=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
samples=$top/samples

# A container of the samples, made by the Linux build's own writer of containers when there is one,
# else by a few lines of Python.
python3 - "$samples" "$work/samples.gob" <<'PY'
import os, struct, sys
folder, out = sys.argv[1], sys.argv[2]
names = sorted(n for n in os.listdir(folder) if n.endswith((".mat", ".cmp")))
entries = [("mat\\" + n if n.endswith(".mat") else "misc\\cmp\\" + n, open(os.path.join(folder, n), "rb").read()) for n in names]
header = 12 + 4 + 136 * len(entries)
directory, data = b"", b""
for name, body in entries:
    directory += struct.pack("<ii", header + len(data), len(body)) + name.encode().ljust(128, b"\0")
    data += body
open(out, "wb").write(b"GOB \x14\x00\x00\x00" + struct.pack("<ii", 12, len(entries)) + directory + data)
PY

run() { # run SIDE ARGS...: the command through one build, in its own folder
  local side=$1
  shift
  mkdir -p "$work/$side"
  if [[ $side == linux ]]; then
    (cd "$work/$side" && "$linux_cli" "$@")
  else
    (cd "$work/$side" && "$top/scripts/wine_run.sh" "$windows_cli" "$@")
  fi
}

failures=0
for side in linux windows; do
  run $side export "$samples/bricks.mat" bricks.bmp
  run $side export "$samples/bricks.mat" bricks.png
  run $side export "$samples/bricks.mat" bricks.jpg
  run $side export --colormap "$samples/dusk.cmp" "$samples/bricks.mat" bricks-dusk.png
  run $side export --colormap "$samples/dusk.cmp" "$samples/bricks.mat" bricks-dusk.jpg
  run $side export --cel 5 "$samples/fire.mat" fire-5.png
  run $side export "$samples/flame.mat" flame.png
  run $side export "$samples/blue.mat" blue.bmp
  run $side import --dither bricks-dusk.png dithered.mat
  run $side import --format argb1555 --mips 2 bricks.png bricks1555.mat
  run $side import --transparent fire-5.png fire5.mat
  run $side sprite --size 3 "$samples/fire.mat" fire.spr >"$work/$side/template.txt"
  run $side convert --all-cels --format png "$work/samples.gob" pictures 2>/dev/null
  run $side convert --format jpg "$work/samples.gob" jpegs 2>/dev/null
  run $side extract "$work/samples.gob" extracted >/dev/null
  run $side cat "$work/samples.gob>misc\\cmp\\dusk.cmp" >"$work/$side/dusk.cmp"
  sed -i 1d "$work/$side/fire.spr"
done

while IFS= read -r file; do
  if ! cmp -s "$work/linux/$file" "$work/windows/$file"; then
    echo "same_bytes.sh: $file differs between the builds" >&2
    failures=$((failures + 1))
  fi
done < <(cd "$work/linux" && find . -type f | sort)
linux_files=$(cd "$work/linux" && find . -type f | sort)
windows_files=$(cd "$work/windows" && find . -type f | sort)
if [[ $linux_files != "$windows_files" ]]; then
  echo "same_bytes.sh: the builds wrote different files:" >&2
  diff <(echo "$linux_files") <(echo "$windows_files") >&2 || true
  failures=$((failures + 1))
fi
count=$(echo "$linux_files" | wc -l)
if ((failures)); then
  echo "same_bytes.sh: $failures of $count files differ" >&2
  exit 1
fi
echo "same_bytes.sh: all $count files the two builds wrote are the same, byte for byte"
