#!/usr/bin/env bash
# Builds the Debian package build-package/glviewer_VERSION_ARCH.deb from this
# tree: Release, with Debian's hardening flags, and the same bytes whenever,
# wherever and by whomever it is built with the same identity settings below
# (see docs/packaging.md). Installs what building and running the program
# needs, dpkg-dev and file.
#   package.sh            a package for this machine (the example identity
#                         will do)
#   package.sh --release  a package to publish: refuses the reserved example
#                         app id, maintainer and homepage
#   package.sh --check    then checks the package as the suite does (lintian,
#                         the desktop entry's and AppStream's validators, apt)
# The options may be combined. GLVIEWER_APP_ID, GLVIEWER_MAINTAINER ("Full
# Name <name@domain>") and GLVIEWER_HOMEPAGE from the environment set the
# package's identity; they are kept in the build folder's cache for later
# runs. PACKAGE_DIR names another build folder. Install the package with
#   sudo apt-get install ./build-package/glviewer_*.deb   (as root: no sudo)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
release=OFF
check=0
for option in "$@"; do
  case $option in
    --release) release=ON ;;
    --check) check=1 ;;
    *) sed -n '7,13s/^# \{0,1\}//p' "$0" >&2; exit 2 ;;
  esac
done
if [ "$check" -eq 1 ]; then
  "$root/scripts/install-deps.sh" --package-checks
else
  "$root/scripts/install-deps.sh" --package
fi

build=${PACKAGE_DIR:-$root/build-package}
settings=(-DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DGLVIEWER_BENCHMARKS=OFF -DGLVIEWER_FUZZER=OFF
          -DGLVIEWER_RELEASE=$release)
for name in GLVIEWER_APP_ID GLVIEWER_MAINTAINER GLVIEWER_HOMEPAGE; do
  [ -z "${!name+set}" ] || settings+=("-D$name=${!name}")
done
log=$(mktemp)
trap 'rm -f "$log"' EXIT
cmake -S "$root" -B "$build" "${settings[@]}" >"$log" 2>&1 || {
  # The reason on one line, without CMake's frame around it.
  reason=$(sed -n '/^CMake Error/,/^\(Call Stack\|$\)/{/^CMake Error/d;/^Call Stack/d;s/^  //;p}' "$log" | tr '\n' ' ')
  echo "package.sh: $(sed 's/  */ /g; s/ *$//' <<<"$reason")" >&2
  exit 1
}
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target glviewer
rm -f "$build"/glviewer_*.deb
(cd "$build" && cpack -G DEB >cpack.log 2>&1) || { cat "$build/cpack.log" >&2; exit 1; }
deb=$(echo "$build"/glviewer_*.deb)
echo "Built $deb"
echo "Maintainer: $(dpkg-deb -f "$deb" Maintainer)"
if [ "$check" -eq 1 ]; then
  bash "$root/tests/install/package.sh" "$build"
fi
