#!/usr/bin/env bash
# Builds the Debian package build/glviewer_VERSION_ARCH.deb (Release unless
# BUILD_TYPE says otherwise); install it with
#   sudo apt-get install ./build/glviewer_*.deb
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" --tests
BUILD_TYPE=${BUILD_TYPE:-Release} "$root/scripts/build.sh"
cd "$root/build"
cpack -G DEB
