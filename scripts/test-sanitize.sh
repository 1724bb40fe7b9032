#!/usr/bin/env bash
# Builds the whole project with AddressSanitizer and UndefinedBehaviorSanitizer
# into build-asan/ and runs every test in that build. Any finding fails the
# run; leaks inside third-party libraries are listed, with the reason, in
# tests/support/lsan.supp.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-asan
"$root/scripts/install-deps.sh" --tests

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
# One test more than the processors, eight at most, as in the emulated run:
# on two cores three at once take as long as eight (111 s both).
cpus=$(nproc)
ctest --output-on-failure -j "$((cpus < 8 ? cpus + 1 : 8))"
