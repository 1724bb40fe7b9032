#!/usr/bin/env bash
# Builds the whole project with AddressSanitizer and UndefinedBehaviorSanitizer
# into build-asan/ and runs every test in that build. Any finding fails the
# run; leaks inside third-party libraries are listed, with the reason, in
# tests/support/lsan.supp.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-asan
"$root/scripts/install-deps.sh"

flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLVIEWER_BENCHMARKS=OFF \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$build" -j 8

# intercept_tls_get_addr=0: this sanitizer runtime takes a dynamic TLS block
# that malloc happened to place 16 bytes into a page for an old glibc layout
# and reads the two words before it as the block's start and size; the leak
# check at exit then scans that made-up range and its tracer dies ("Tracer
# caught signal 11: addr=0xc20"). Mesa and Qt's plugins are loaded with
# dlopen and get such blocks, so now and then a test died that way. Without
# the interception the blocks are ordinary heap blocks to the leak check.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_init_order=1:detect_stack_use_after_return=1:intercept_tls_get_addr=0
export LSAN_OPTIONS=suppressions=$root/tests/support/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd "$build"
ctest --output-on-failure -j 8 && exit 0

# Should LeakSanitizer's own tracer still crash in the leak check at exit
# (from another cause than the one above; it is a fault of the runtime, not
# a finding, and the test has passed by then), a test that failed in that
# way and no other is run again, at most twice. Any other failure, or the
# same crash three times, fails the run.
log=Testing/Temporary/LastTest.log
output_of() {  # the output that CTest logged for test $1
  awk -v name="$1" '
    /^[0-9]+\/[0-9]+ Test: / { line = $0; sub(/^[0-9]+\/[0-9]+ Test: /, "", line); on = (line == name); next }
    on && /^<end of output>$/ { on = 0 }
    on' "$log"
}
tracer_crash_only() {
  grep -q "Tracer caught signal" <<<"$1" &&
  grep -q "LeakSanitizer has encountered a fatal error" <<<"$1" &&
  ! grep -qE "ERROR: (AddressSanitizer|LeakSanitizer: detected)|runtime error:|\[  FAILED  \]" <<<"$1"
}
again=()
for name in $(cut -d: -f2- Testing/Temporary/LastTestsFailed.log); do
  if tracer_crash_only "$(output_of "$name")"; then
    again+=("$name")
  else
    echo "test-sanitize: $name failed" >&2
    exit 1
  fi
done
for name in "${again[@]}"; do
  for try in 2 3; do
    echo "test-sanitize: LeakSanitizer's tracer crashed at the end of $name; run $try of it" >&2
    ctest --output-on-failure -R "^${name}\$" && continue 2
    tracer_crash_only "$(output_of "$name")" || exit 1
  done
  exit 1
done
