#!/usr/bin/env bash
# Makes the download for Windows users from a cross-build, then uses it as a Windows user would.
#   packaging/windows/make_zip.sh BUILD_DIR DEPS_DIR
# BUILD_DIR/tallowmere-VERSION-windows-x64.zip holds both programs (stripped), the help page, a short
# README and the licences of everything linked in. It is then unpacked into a fresh Wine prefix,
# where tallowmere-cli.exe reads and converts the samples and tallowmere.exe opens one under Xvfb.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build_dir=$(cd "$1" && pwd)
deps=$2
version=$(sed -n 's/^project(Tallowmere VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")
name=tallowmere-$version-windows-x64
stage=$build_dir/zip/$name
rm -rf "$build_dir/zip" && mkdir -p "$stage/licences"

for exe in tallowmere tallowmere-cli; do
  x86_64-w64-mingw32-strip -o "$stage/$exe.exe" "$build_dir/app/$exe.exe"
done
cp "$top/app/window/help/tallowmere.html" "$stage/"
sed "s/VERSION/$version/" "$top/packaging/windows/README-windows.txt" | sed 's/$/\r/' >"$stage/README.txt"

# The licences, from the sources the libraries were built from.
src=$deps/src
licence() { # licence NAME FILE...: the files one after the other as licences/NAME.txt
  local out=$stage/licences/$1.txt
  shift
  : >"$out"
  for f in "$@"; do
    [[ -f $f ]] || { echo "make_zip.sh: no licence file $f" >&2; exit 1; }
    cat "$f" >>"$out"
    printf '\n' >>"$out"
  done
}
one() { compgen -G "$1" | head -n 1; }
licence Qt "$(one "$src/qt6-base-*/LICENSES/LGPL-3.0-only.txt")" "$(one "$src/qt6-base-*/LICENSES/GPL-3.0-only.txt")"
licence libjpeg-turbo "$(one "$src/libjpeg-turbo-*/LICENSE.md")" "$(one "$src/libjpeg-turbo-*/README.ijg")"
licence libpng "$(one "$src/libpng1.6-*/LICENSE")"
licence zlib "$(one "$src/zlib-*/debian/copyright")"
licence libdeflate "$(one "$src/libdeflate-*/COPYING")"
licence CLI11 "$(one "$src/cli11-*/LICENSE")"
licence mingw-w64-runtime /usr/share/doc/mingw-w64-common/copyright
licence gcc-runtime /usr/share/doc/gcc-mingw-w64-base/copyright
for f in "$stage/licences"/*.txt; do sed -i 's/\r*$/\r/' "$f"; done

(cd "$build_dir/zip" && rm -f "../$name.zip" && zip -qr9X "../$name.zip" "$name")
echo "made $build_dir/$name.zip ($(du -h "$build_dir/$name.zip" | cut -f1))"

# As a Windows user: a fresh prefix, the zip unpacked into it, both programs used on the samples.
trial=$(mktemp -d)
trap 'WINEPREFIX=$trial/prefix wineserver -k 2>/dev/null || true; rm -rf "$trial"' EXIT
export WINEPREFIX=$trial/prefix WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
wineboot -i </dev/null >/dev/null 2>&1
users_dir=$WINEPREFIX/drive_c/users/$(whoami)
mkdir -p "$users_dir/Downloads"
unzip -q "$build_dir/$name.zip" -d "$users_dir/Downloads"
mkdir -p "$users_dir/Documents/textures"
cp "$top"/samples/*.mat "$top"/samples/*.cmp "$users_dir/Documents/textures/"
app="C:\\users\\$(whoami)\\Downloads\\$name"
docs="C:\\users\\$(whoami)\\Documents\\textures"
cd "$users_dir/Documents"
wine "$app\\tallowmere-cli.exe" --version </dev/null
wine "$app\\tallowmere-cli.exe" info "$docs\\bricks.mat" "$docs\\fire.mat" </dev/null | tee "$trial/info.txt"
grep -q 'fire.mat: texture, 32 x 64 pixels, 8 cels' "$trial/info.txt"
wine "$app\\tallowmere-cli.exe" convert --all-cels "$docs" "$docs\\pictures" </dev/null
test -s "$users_dir/Documents/textures/pictures/fire_7.png"
wine "$app\\tallowmere.exe" --version </dev/null | grep -q "^tallowmere $version"

# The window, on Wine's own windows platform under a virtual display, opening a sample.
if command -v xvfb-run >/dev/null; then
  set +e
  WINE_PICTURE=${WINDOW_PICTURE:-} timeout 60 xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    wine "$0\\tallowmere.exe" "$1\\fire.mat" </dev/null &
    pid=$!
    sleep 12
    if [[ -n $WINE_PICTURE ]] && command -v import >/dev/null; then import -window root "$WINE_PICTURE"; fi
    kill -0 $pid; alive=$?
    wineserver -k
    exit $alive' "$app" "$docs"
  status=$?
  set -e
  [[ $status -eq 0 ]] || { echo "make_zip.sh: the window did not keep running under Wine" >&2; exit 1; }
  echo "the window ran under Wine with a sample open"
fi
echo "the zip works in a fresh Wine prefix"
