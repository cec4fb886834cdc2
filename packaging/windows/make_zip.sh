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
# Wine links a prefix's Downloads and Documents to the Unix home: the trial stays on drive C.
drive_c=$WINEPREFIX/drive_c
textures=$'Textures \xc3\xa9'  # a folder named outside the ANSI code page
mkdir -p "$drive_c/Programs" "$drive_c/$textures"
unzip -q "$build_dir/$name.zip" -d "$drive_c/Programs"
cp "$top"/samples/*.mat "$top"/samples/*.cmp "$drive_c/$textures/"
app="C:\\Programs\\$name"
docs="C:\\$textures"
cd "$drive_c"
wine "$app\\tallowmere-cli.exe" --version </dev/null
wine "$app\\tallowmere-cli.exe" info "$docs\\bricks.mat" "$docs\\fire.mat" </dev/null | tee "$trial/info.txt"
grep -q 'fire.mat: texture, 32 x 64 pixels, 8 cels' "$trial/info.txt"
wine "$app\\tallowmere-cli.exe" convert --all-cels "$docs" "$docs\\pictures" </dev/null
test -s "$drive_c/$textures/pictures/fire_7.png"
wine "$app\\tallowmere.exe" --version </dev/null | tee "$trial/version.txt"
grep -q "^tallowmere [0-9]" "$trial/version.txt"

# The window, on Wine's own windows platform under a virtual display, opening a sample. The settings
# key is made with Windows' own reg.exe first: the window must read it there, and so start without
# the Options dialog of a first start.
wine reg add 'HKCU\Software\Ostrander\Velmora' /v JKGOB /d "" /f </dev/null >/dev/null 2>&1
wine reg add 'HKCU\Software\Ostrander\Velmora' /v MOTSGOB /d "" /f </dev/null >/dev/null 2>&1
# The Wine session so far had no display: the window's starts afresh under the virtual one.
wineserver -k
set +e
PICTURE=${WINDOW_PICTURE:-} timeout 90 xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  wine "$0\\tallowmere.exe" -platform windows:fontengine=freetype "$1\\fire.mat" </dev/null >"$2" 2>&1 &
  for second in $(seq 60); do
    sleep 1
    window=$(xwininfo -root -tree | sed -n "s/^ *\(0x[0-9a-f]*\) \"Tallowmere\": .*tallowmere.exe.*/\1/p")
    [[ -n $window ]] && break
  done
  [[ -n $window ]] || { echo "no window named Tallowmere appeared:" >&2; cat "$2" >&2; xwininfo -root -tree >&2; exit 1; }
  if xwininfo -root -tree | grep -q "\"Options\""; then echo "the Options dialog came: the registry key was not read" >&2; exit 1; fi
  sleep 3
  [[ -z $PICTURE ]] || import -window "$window" "$PICTURE"
  wineserver -k' "$app" "$docs" "$trial/window.log"
status=$?
set -e
[[ $status -eq 0 ]] || { echo "make_zip.sh: the window did not start as it should under Wine" >&2; exit 1; }
echo "the window ran under Wine with a sample open and its settings from the registry"
echo "the zip works in a fresh Wine prefix"
