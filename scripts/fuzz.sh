#!/usr/bin/env bash
# Fuzzes the texture load (read, header, decode) with libFuzzer, ASan and
# UBSan for the given number of seconds (default 120), starting from seeds
# and a dictionary that tools/MakeJpegCorpus.cpp writes. Builds into
# build-fuzz/ with the release's clang (14 on Debian 12, 19 on 13); the fuzzed decoder takes pictures of at most
# 1 MiB, its other bounds scaled to match (CMakeLists.txt), so that an input
# costs milliseconds. Inputs found along the way are kept in
# build-fuzz/corpus for the next run; an input that breaks a rule, crashes,
# runs out of time or memory is written to build-fuzz/findings/ and the
# script fails. A finding, once fixed, goes into fuzz/findings/ where the
# test jpeg_image replays it. FUZZ_JOBS sets how many processes fuzz at
# once (default: the processors available, at most 4).
set -euo pipefail
seconds=${1:-120}
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-fuzz
"$root/scripts/install-deps.sh" --fuzz

# The newest clang installed: the one install-deps.sh chose for the release.
clang=$(ls /usr/bin/clang++-[0-9]* 2>/dev/null | sort -t- -k2 -n | tail -n 1)
[ -n "$clang" ] || { echo "fuzz: no clang++ installed" >&2; exit 1; }
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER="$clang" -DGLVIEWER_FUZZER=ON -DBUILD_TESTING=OFF -DGLVIEWER_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j 8 --target jpeg_fuzzer jpeg_corpus

"$build/jpeg_corpus" "$build/seeds" >/dev/null
mkdir -p "$build/corpus" "$build/findings"

cpus=$(nproc)
jobs=${FUZZ_JOBS:-$((cpus < 4 ? cpus : 4))}
# A picture within the bound decodes in milliseconds; an input that takes a
# second is doing work the bounds should have stopped. Each process stays
# well under 1 GiB.
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
limits=(-timeout=1 -rss_limit_mb=1024)
cd "$build"
# Every seed and every kept finding once on its own first: several processes
# start by merging their inputs, which drops one that crashes or hangs
# without a word.
fixed=("$build"/seeds/seeds/* "$build"/seeds/hostile/* "$root"/fuzz/findings/*)
if ! "$build/jpeg_fuzzer" "${limits[@]}" -artifact_prefix="$build/findings/" "${fixed[@]}" >"$build/fixed.log" 2>&1; then
  cat "$build/fixed.log"
  exit 1
fi

flags=(-max_total_time="$seconds" "${limits[@]}" -max_len=65536 -dict="$build/seeds/jpeg.dict"
  -artifact_prefix="$build/findings/" -print_final_stats=1)
# Several processes would otherwise pass over timeouts and exhausted memory.
[ "$jobs" -le 1 ] || flags+=(-fork="$jobs" -ignore_timeouts=0 -ignore_ooms=0)
"$build/jpeg_fuzzer" "${flags[@]}" "$build/corpus" "$build/seeds/seeds" "$build/seeds/hostile" "$root/fuzz/findings"
