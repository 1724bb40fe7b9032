#!/usr/bin/env bash
# Runs the frame benchmark in a virtual X server.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh"
exec "$root/tests/support/with-xvfb.sh" "$root/build/bench/frame_bench" "$@"
