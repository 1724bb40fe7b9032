#!/usr/bin/env bash
# Builds the Debian package build/glviewer_VERSION_ARCH.deb (Release unless
# BUILD_TYPE says otherwise), with Debian's hardening flags. The maintainer
# comes from GLVIEWER_MAINTAINER="Full Name <address>" when given (it is kept
# in the build's cache for later runs), else from the cache, else from
# DEBFULLNAME and DEBEMAIL. Install the package with
#   sudo apt-get install ./build/glviewer_*.deb    (as root: without sudo)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" --tests
if [ -n "${GLVIEWER_MAINTAINER:-}" ]; then
  cmake -S "$root" -B "$root/build" -DGLVIEWER_MAINTAINER="$GLVIEWER_MAINTAINER" >/dev/null
fi
BUILD_TYPE=${BUILD_TYPE:-Release} "$root/scripts/build.sh"
cd "$root/build"
cpack -G DEB
echo "Maintainer: $(sed -n 's/^GLVIEWER_MAINTAINER:STRING=//p' CMakeCache.txt)"
