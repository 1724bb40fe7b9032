#!/usr/bin/env bash
# Installs what is missing, builds into build/ and runs the test suite. Tests
# that need a display start a private virtual X server (or a nested
# compositor) of their own.
#   test.sh         the native suite
#   test.sh --quick only the tests that run in their own process (the
#                   arithmetic, the readers, the real viewer window under a
#                   private X server): under a minute on a built tree
#   test.sh --all   then the same suite under AddressSanitizer and UBSan, two
#                   minutes (FUZZ_SECONDS) of fuzzing the texture load, and the
#                   suite cross-built for 64-bit ARM under emulation; this one
#                   installs the arm64 architecture's packages too, which
#                   upgrades many amd64 packages (the continuous integration
#                   runs it)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
all=0
selection=()
case ${1:-} in
  "") ;;
  --quick) selection=(-L '^(unit|viewer)$') ;;
  --all) all=1 ;;
  *) sed -n '5,14s/^# \{0,1\}//p' "$0" >&2; exit 2 ;;
esac

if [ "$all" -eq 1 ]; then
  "$root/scripts/install-deps.sh" --all
else
  "$root/scripts/install-deps.sh" --tests
fi
"$root/scripts/build.sh" -DBUILD_TESTING=ON
(cd "$root/build" && ctest --output-on-failure -j "${JOBS:-$(nproc)}" "${selection[@]}")
[ "$all" -eq 1 ] || exit 0

echo "== sanitizer build"
"$root/scripts/test-sanitize.sh"

echo "== fuzzing the texture load"
"$root/scripts/fuzz.sh" "${FUZZ_SECONDS:-120}"

echo "== 64-bit ARM under emulation"
"$root/scripts/test-arm64.sh"
