#!/usr/bin/env bash
# Installs what is missing (packaging's group too), builds, and makes the Debian package
# build/tallowmere_<version>_<arch>.deb (or in $BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh package
./scripts/build.sh
cd "${BUILD_DIR:-build}"
cpack
