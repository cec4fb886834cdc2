#!/usr/bin/env bash
# The window start benchmark under Xvfb (Qt's xcb platform, as on a desktop) and then offscreen.
#
#   bench/window/window_start.sh [RUNS]
# Needs a build (scripts/build.sh) and Xvfb (scripts/setup.sh bench installs it).
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${1:-20}
bench=${BUILD_DIR:-build}/bench/window/window_start_bench
[[ -x $bench ]] || { echo "Build first: scripts/build.sh" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "Xvfb is missing: run scripts/setup.sh bench" >&2; exit 1; }

work=$(mktemp -d)
xvfb=
cleanup() {
  [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
mkfifo "$work/display"
# Xvfb picks a free display and writes its number to the fifo once it accepts clients.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
read -r display <"$work/display"
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime

DISPLAY=:$display QT_QPA_PLATFORM=xcb "$bench" "$runs"
QT_QPA_PLATFORM=offscreen "$bench" "$runs"
