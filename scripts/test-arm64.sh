#!/usr/bin/env bash
# Cross-builds for 64-bit ARM into build-arm64/ and runs the tests there under
# qemu-aarch64 user-mode emulation; the virtual X servers stay native.
# Installs what is missing first: what the native suite needs (its X server,
# compositors and window managers run natively, and the native build records
# the stored results) and scripts/install-deps-arm64.sh. Besides the
# suite, the stored results of the input arithmetic must be the native
# build's, bit for bit (same_bits_as_native).
#
# Left out under emulation: the installation and Debian package tests, which
# install the build on this (amd64) machine and start it from there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-arm64"

"$root/scripts/install-deps.sh" --tests
"$root/scripts/install-deps-arm64.sh"

# The native recorder of the stored results, which the ARM build's must match
# bit for bit, from the native build in build/.
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" >/dev/null
cmake --build "$root/build" -j "${JOBS:-8}" --target stored_results

cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/aarch64-linux-gnu.cmake" \
  -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" -DGLVIEWER_BENCHMARKS=OFF \
  -DGLVIEWER_NATIVE_STORED_RESULTS="$root/build/tests/stored_results" >/dev/null
cmake --build "$build" -j "${JOBS:-8}"

cd "$build"
# The end-to-end scripts wait for each condition up to four times as long.
export GLVIEWER_WAIT_SCALE=${GLVIEWER_WAIT_SCALE:-4}
# One test more than the processors, eight at most: on two cores three at
# once take as long as eight (217 s against 213 s), and the compositors
# beside eight emulated viewers are starved enough to misbehave.
cpus=$(nproc)
ctest --output-on-failure -j "${JOBS:-$((cpus < 8 ? cpus + 1 : 8))}" \
  -E '^(install_prefix|debian_package)$'
