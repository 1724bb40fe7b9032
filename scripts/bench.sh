#!/usr/bin/env bash
# Runs the decoding and memory benchmarks, the frame benchmark in a virtual X
# server and, where it exists, the start-up measurement; then prints the
# ratios of all of them together. Arguments go to the frame benchmark.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" --bench
"$root/scripts/build.sh" -DGLVIEWER_BENCHMARKS=ON

summary=$(mktemp)
trap 'rm -f "$summary"' EXIT
export GLVIEWER_BENCH_SUMMARY=$summary

"$root/build/bench/decode_bench"
"$root/tests/support/with-xvfb.sh" "$root/build/bench/load_peak"
"$root/build/bench/refusal_bench"
# Photos of 12, 24 and 48 MP and the largest picture taken, on two cores.
for size in 4000x3000 6000x4000 8000x6000 8192x8192; do
  LP_NUM_THREADS=2 taskset -c 0,1 "$root/tests/support/with-xvfb.sh" "$root/build/bench/load_peak" "$size"
done
"$root/tests/support/with-xvfb.sh" "$root/build/bench/frame_bench" "$@"
if [ -f "$root/bench/startup-ratio.sh" ]; then
  startup=$(bash "$root/bench/startup-ratio.sh" | tee /dev/stderr | grep -i 'start-up / glxgears' | tail -n 1 || true)
  [ -n "$startup" ] && echo "$startup" >>"$summary"
fi

echo
echo "==== Summary ($(nproc) processors${LP_NUM_THREADS:+, LP_NUM_THREADS=$LP_NUM_THREADS}) ===="
cat "$summary"
