#!/usr/bin/env bash
# Fuzzes the texture load (read, header, decode) with libFuzzer, ASan and
# UBSan for the given number of seconds (default 120), starting from seeds
# and a dictionary that tools/MakeJpegCorpus.cpp writes. Builds into
# build-fuzz/ with clang-14. Inputs found along the way are kept in
# build-fuzz/corpus for the next run; an input that breaks a rule, crashes,
# runs out of time or memory is written to build-fuzz/findings/ and the
# script fails. A finding, once fixed, goes into fuzz/findings/ where the
# test jpeg_image replays it.
set -euo pipefail
seconds=${1:-120}
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-fuzz
"$root/scripts/install-deps.sh"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++-14 -DGLVIEWER_FUZZER=ON -DBUILD_TESTING=OFF -DGLVIEWER_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j 8 --target jpeg_fuzzer jpeg_corpus

"$build/jpeg_corpus" "$build/seeds" >/dev/null
mkdir -p "$build/corpus" "$build/findings"

# One process: the machine is shared. A hostile file must be refused within
# a second; under the sanitizers 5 s is the alarm. The largest picture
# (256 MiB) with libjpeg's own buffers fits in the memory limit.
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cd "$build"
"$build/jpeg_fuzzer" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=3072 -max_len=65536 \
  -dict="$build/seeds/jpeg.dict" -artifact_prefix="$build/findings/" -print_final_stats=1 \
  "$build/corpus" "$build/seeds/seeds" "$build/seeds/hostile" "$root/fuzz/findings"
