#!/usr/bin/env bash
# Runs the textured animation for 10,000 frames (about 100 s at its 100 ticks
# per second) in a virtual X server and prints how much its resident memory
# grows after a warm-up. Arguments: [FRAMES [WARM-UP FRAMES]].
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" --bench
"$root/scripts/build.sh" -DGLVIEWER_BENCHMARKS=ON --target soak
exec "$root/tests/support/with-xvfb.sh" "$root/build/bench/soak" "${1:-10000}" "${2:-1000}"
