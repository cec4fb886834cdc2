#!/usr/bin/env bash
# Installs the Debian 12 packages that building and testing Tallowmere need, and only those missing.
# As root it runs apt-get itself; otherwise it prints the exact command to run and stops.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-qpa-plugins
  libjpeg62-turbo-dev libpng-dev libdeflate-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev
  fonts-dejavu-core
)
# Extra groups: "fuzz" for the sanitizer and fuzzing builds, "bench" for the comparison scripts,
# "package" for making the Debian package (CPack's DEB generator runs file and dpkg-shlibdeps),
# "browser" for the gallery page's checks and picture (headless Chromium).
for extra in "$@"; do
  case "$extra" in
    fuzz) packages+=(clang libclang-rt-14-dev llvm) ;;
    bench) packages+=(imagemagick xvfb) ;;
    package) packages+=(file dpkg-dev) ;;
    browser) packages+=(chromium) ;;
    *) echo "setup.sh: unknown package group '$extra' (known: fuzz, bench, package, browser)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ $status == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

cmd="apt-get install -y --no-install-recommends ${missing[*]}"
if [[ $(id -u) -ne 0 ]]; then
  echo "Some packages are missing. Install them as root with:" >&2
  echo "  apt-get update && $cmd" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
$cmd
