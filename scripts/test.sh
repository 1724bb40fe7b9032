#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the native suite,
# then the same suite under AddressSanitizer and UBSan, then two minutes of
# fuzzing the texture load, then the suite cross-built for 64-bit ARM under
# emulation. Tests that need a display start a private virtual X server (or
# a nested compositor) of their own.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
(cd "$root/build" && ctest --output-on-failure -j "$(nproc)")

echo "== sanitizer build"
"$root/scripts/test-sanitize.sh"

echo "== fuzzing the texture load"
"$root/scripts/fuzz.sh" "${FUZZ_SECONDS:-120}"

if [ -x "$root/scripts/test-arm64.sh" ]; then
  echo "== 64-bit ARM under emulation"
  "$root/scripts/test-arm64.sh"
fi
