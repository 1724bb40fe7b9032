#!/usr/bin/env bash
# Runs the decoding and memory benchmarks, then the frame benchmark in a
# virtual X server.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh"
"$root/build/bench/decode_bench"
"$root/build/bench/load_peak"
"$root/build/bench/refusal_bench"
exec "$root/tests/support/with-xvfb.sh" "$root/build/bench/frame_bench" "$@"
