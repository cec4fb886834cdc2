#!/usr/bin/env bash
# Tallowmere for 64-bit Windows, built on Debian 12 and tested under Wine.
#
#   scripts/windows.sh [deps] [build] [test] [compare] [package]    (no step: deps, build and test)
#
# deps     installs mingw-w64, Wine and the build tools (as root), fetches the sources of Debian's
#          own packages of zlib, libdeflate, libpng, libjpeg-turbo, GoogleTest, CLI11 and Qt, and
#          builds them static for x86_64-w64-mingw32 into $TALLOWMERE_WIN64_DEPS (default
#          /opt/tallowmere-win64). Each library is built again only when its source version or its
#          recipe below changes, so a second run costs seconds.
# build    cross-builds both programs and every test program into build-win64/ (or $WIN_BUILD_DIR).
# test     runs every test program under Wine through CTest (the windows on the offscreen platform).
# compare  runs both builds' tallowmere-cli on the samples and compares every file they write (the
#          Linux one from build/, or $BUILD_DIR, built when missing).
# package  writes build-win64/tallowmere-VERSION-windows-x64.zip and tries it in a fresh Wine prefix.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD

deps=${TALLOWMERE_WIN64_DEPS:-/opt/tallowmere-win64}
prefix=$deps/prefix
build_dir=${WIN_BUILD_DIR:-build-win64}
triple=x86_64-w64-mingw32
jobs=$(nproc)
toolchain=$top/cmake/mingw-w64-x86_64.cmake
export TALLOWMERE_WIN64_PREFIX=$prefix

log() { printf 'windows.sh: %s\n' "$*" >&2; }

install_packages() {
  local packages=(
    build-essential cmake ninja-build pkg-config dpkg-dev ca-certificates
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    wine wine64 fonts-wine nasm zip unzip xvfb xauth x11-utils imagemagick
    qt6-base-dev qt6-base-dev-tools libgl-dev fonts-dejavu-core
  )
  local missing=() p status
  for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [[ $status == "install ok installed" ]] || missing+=("$p")
  done
  ((${#missing[@]} == 0)) && return 0
  if [[ $(id -u) -ne 0 ]]; then
    log "some packages are missing; as root: apt-get install ${missing[*]}"
    exit 1
  fi
  log "installing ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive apt-get update -q
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

# Source entries beside the binary ones, from the same mirrors, so that apt-get source works.
enable_sources() {
  local list=/etc/apt/sources.list.d/tallowmere-deb-src.sources
  [[ -f $list ]] && return 0
  if [[ $(id -u) -ne 0 ]]; then
    log "apt-get source needs deb-src entries; run this step as root once"
    exit 1
  fi
  local f
  : >"$list.tmp"
  for f in /etc/apt/sources.list.d/*.sources; do
    [[ $f == "$list" ]] && continue
    # Only Debian's own archives: their stanzas name deb.debian.org or a Debian snapshot.
    awk -v RS= -v ORS='\n\n' '/debian\.org/ && /Types:[^\n]*deb/ { sub(/Types:[^\n]*/, "Types: deb-src"); print }' \
      "$f" >>"$list.tmp"
  done
  if [[ -f /etc/apt/sources.list ]]; then
    sed -n 's/^deb \(.*debian\.org.*\)/Types: deb-src\nURIs: \1/p' /etc/apt/sources.list | awk '
      /^URIs:/ { n = split($0, w, " "); printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents:", w[2], w[3];
                 for (i = 4; i <= n; i++) printf " %s", w[i]; printf "\n\n" }' >>"$list.tmp"
  fi
  mv "$list.tmp" "$list"
  DEBIAN_FRONTEND=noninteractive apt-get update -q
}

# fetch PACKAGE: unpacks Debian's source of PACKAGE into $deps/src/PACKAGE-VERSION and prints that
# folder. The newest revision is tried first; a mirror may lack its files (a security update's
# .dsc answering 404), and then the next older revision that downloads is taken.
fetch() {
  local package=$1 version dir
  local versions
  versions=$(apt-cache showsrc "$package" | sed -n 's/^Version: //p' | sort -urV)
  [[ -n $versions ]] || { log "no source package $package"; exit 1; }
  mkdir -p "$deps/src"
  for version in $versions; do
    dir=$deps/src/$package-${version//:/_}
    if [[ -f $dir/.unpacked ]]; then
      echo "$dir"
      return 0
    fi
    rm -rf "$dir" "$dir.tmp"
    mkdir -p "$dir.tmp"
    if (cd "$dir.tmp" && apt-get source -q --only-source "$package=$version" >/dev/null 2>&1); then
      local unpacked
      unpacked=$(find "$dir.tmp" -mindepth 1 -maxdepth 1 -type d | head -n 1)
      mv "$unpacked" "$dir"
      rm -rf "$dir.tmp"
      touch "$dir/.unpacked"
      echo "$dir"
      return 0
    fi
    log "$package $version could not be fetched; trying an older revision"
    rm -rf "$dir.tmp"
  done
  log "no revision of $package could be fetched"
  exit 1
}

# built NAME SOURCE_DIR: true when NAME was built from SOURCE_DIR with the recipe as it stands.
stamp_text() { printf '%s\n%s\n%s\n' "$2" "$(declare -f "build_$1" | sha1sum)" "$($triple-g++-posix --version | head -n 1)"; }
built() { [[ -f $prefix/stamps/$1 && "$(cat "$prefix/stamps/$1")" == "$(stamp_text "$1" "$2")" ]]; }
mark_built() { mkdir -p "$prefix/stamps"; stamp_text "$1" "$2" >"$prefix/stamps/$1"; }

cmake_lib() {
  local src=$1 bld=$2
  shift 2
  rm -rf "$bld"
  cmake -S "$src" -B "$bld" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >/dev/null
  cmake --build "$bld" -j "$jobs" >/dev/null
  cmake --install "$bld" >/dev/null
}

build_zlib() {
  # Debian's source lacks zlib's win32 makefile; the library is its C files in one archive.
  local src=$1 obj=$deps/build/zlib c
  rm -rf "$obj" && mkdir -p "$obj"
  for c in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate \
    inftrees trees uncompr zutil; do
    $triple-gcc-posix -O2 -c "$src/$c.c" -o "$obj/$c.o"
  done
  rm -f "$obj/libz.a"
  $triple-ar rcs "$obj/libz.a" "$obj"/*.o
  install -D -m 644 "$obj/libz.a" "$prefix/lib/libz.a"
  install -D -m 644 -t "$prefix/include" "$src/zlib.h" "$src/zconf.h"
  rm -rf "$obj"
}

build_libdeflate() {
  local src=$1
  # For a Windows target its makefile names the static library libdeflatestatic.lib.
  make -C "$src" CC=$triple-gcc-posix AR=$triple-ar libdeflatestatic.lib -j "$jobs" >/dev/null
  install -D -m 644 "$src/libdeflatestatic.lib" "$prefix/lib/libdeflate.a"
  install -D -m 644 "$src/libdeflate.h" "$prefix/include/libdeflate.h"
  mkdir -p "$prefix/lib/pkgconfig"
  cat >"$prefix/lib/pkgconfig/libdeflate.pc" <<EOF
prefix=$prefix
Name: libdeflate
Description: Fast implementation of DEFLATE, zlib, and gzip
Version: $(sed -n 's/^#define LIBDEFLATE_VERSION_STRING[^"]*"\(.*\)"/\1/p' "$src/libdeflate.h")
Libs: -L\${prefix}/lib -ldeflate
Cflags: -I\${prefix}/include -DLIBDEFLATE_STATIC
EOF
  make -C "$src" clean >/dev/null
}

build_libpng() {
  cmake_lib "$1" "$deps/build/libpng" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF -DZLIB_ROOT="$prefix"
}

build_libjpeg() {
  cmake_lib "$1" "$deps/build/libjpeg" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF \
    -DWITH_JPEG8=OFF -DCMAKE_SYSTEM_PROCESSOR=AMD64
}

build_googletest() {
  cmake_lib "$1" "$deps/build/googletest" -Dgtest_force_shared_crt=OFF -DINSTALL_GTEST=ON
}

build_cli11() {
  cmake_lib "$1" "$deps/build/cli11" -DCLI11_BUILD_TESTS=OFF -DCLI11_BUILD_EXAMPLES=OFF \
    -DCLI11_BUILD_DOCS=OFF -DCLI11_PRECOMPILED=OFF
}

# Qt: only what the programs use (Core, Gui, Widgets, Test; the windows and offscreen platforms),
# against the static zlib, libpng and libjpeg above so that a program holds one copy of each. Debian's
# host Qt of the same version gives moc, rcc and uic. The static Qt names this prefix and the
# toolchain file by absolute path, so it is built where it stays.
build_qt() {
  cmake_lib "$1" "$deps/build/qt" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DQT_BUILD_MANUAL_TESTS=OFF -DQT_GENERATE_SBOM=OFF \
    -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_opengl_dynamic=OFF -DFEATURE_opengles2=OFF \
    -DFEATURE_direct2d=OFF -DFEATURE_directwrite3=OFF -DFEATURE_tabletevent=OFF \
    -DFEATURE_system_zlib=ON -DFEATURE_system_png=ON -DFEATURE_system_jpeg=ON \
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF \
    -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_vulkan=OFF -DFEATURE_accessibility=ON \
    -DFEATURE_testlib=ON -DFEATURE_widgets=ON -DFEATURE_gui=ON
  rm -rf "$deps/build/qt"
}

step_deps() {
  install_packages
  enable_sources
  local name package src
  for name in zlib libdeflate libpng libjpeg googletest cli11 qt; do
    case $name in
      zlib) package=zlib ;;
      libdeflate) package=libdeflate ;;
      libpng) package=libpng1.6 ;;
      libjpeg) package=libjpeg-turbo ;;
      googletest) package=googletest ;;
      cli11) package=cli11 ;;
      qt) package=qt6-base ;;
    esac
    src=$(fetch "$package")
    if built "$name" "$src"; then
      continue
    fi
    log "building $name from $(basename "$src")"
    local start=$SECONDS
    "build_$name" "$src"
    mark_built "$name" "$src"
    log "built $name in $((SECONDS - start)) s"
  done
}

step_build() {
  [[ -f $prefix/stamps/qt ]] || { log "the libraries are not built: run scripts/windows.sh deps"; exit 1; }
  # pkg-config answers for the Windows libraries only (libdeflate's .pc file).
  export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig PKG_CONFIG_PATH=
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-Release} -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DCMAKE_PREFIX_PATH="$prefix" \
    -DTALLOWMERE_BENCH=OFF -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DPKG_CONFIG_EXECUTABLE=/usr/bin/pkg-config >/dev/null
  cmake --build "$build_dir" -j "$jobs"
}

wine_env() {
  export WINEPREFIX=${WINEPREFIX:-$deps/wine}
  export WINEDEBUG=${WINEDEBUG:--all}
  export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
}

start_wine() {
  wine_env
  # A wineserver started inside CTest keeps its output pipes open and stalls it: the prefix is made
  # and a lasting server started first, with no standard input.
  mkdir -p "$WINEPREFIX"
  wineserver -k 2>/dev/null || true
  wineserver -p </dev/null
  wine wineboot -i </dev/null >/dev/null 2>&1 || true
}

step_test() {
  start_wine
  local status=0
  ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" </dev/null || status=$?
  wineserver -k || true
  return $status
}

step_compare() {
  local linux_build=${BUILD_DIR:-build}
  if [[ ! -x $linux_build/app/tallowmere-cli ]]; then
    ./scripts/setup.sh
    cmake -S . -B "$linux_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$linux_build" --target tallowmere-cli
  fi
  start_wine
  local status=0
  ./scripts/same_bytes.sh "$linux_build/app/tallowmere-cli" "$build_dir/app/tallowmere-cli.exe" || status=$?
  wineserver -k || true
  return $status
}

step_package() {
  "$top/packaging/windows/make_zip.sh" "$build_dir" "$deps"
}

steps=("$@")
((${#steps[@]})) || steps=(deps build test)
for s in "${steps[@]}"; do
  case $s in
    deps | build | test | compare | package) ;;
    *) log "unknown step '$s' (known: deps, build, test, compare, package)"; exit 2 ;;
  esac
done
for s in "${steps[@]}"; do
  start=$SECONDS
  "step_$s"
  log "$s took $((SECONDS - start)) s"
done
