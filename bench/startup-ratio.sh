#!/usr/bin/env bash
# Start-up time of glviewer against glxgears (package mesa-utils), each from
# the start of its process until its window is mapped, in a private virtual
# X server: nine runs of each, interleaved, and the ratio of the medians.
# Usage: startup-ratio.sh [--two-cores] [GLVIEWER]
#   --two-cores: everything on cores 0 and 1, with llvmpipe on two threads.
# The watcher is the build's startup_watch, beside GLVIEWER in its bench/.
# Prints one line "start-up / glxgears: R", then the details.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ "${1:-}" = --two-cores ]; then
  shift
  exec taskset -c 0,1 env LP_NUM_THREADS=2 "$0" "$@"
fi
viewer=$(realpath "${1:-$root/build/glviewer}")
runs=${RUNS:-9}
command -v glxgears >/dev/null || { echo "startup-ratio: glxgears is not installed (package mesa-utils)" >&2; exit 2; }
[ -x "$viewer" ] || { echo "startup-ratio: no viewer at $viewer (build it first)" >&2; exit 2; }
watch=$(dirname "$viewer")/bench/startup_watch
[ -x "$watch" ] || { echo "startup-ratio: no watcher at $watch (build the target startup_watch)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$root/tests/support/with-xvfb.sh" bash -c '
  set -euo pipefail
  work=$1 viewer=$2 runs=$3 watch=$4
  cd "$work"
  # One unmeasured start of each fills the file cache.
  "$watch" glxgears >/dev/null
  "$watch" "$viewer" >/dev/null
  for _ in $(seq 1 "$runs"); do
    "$watch" glxgears >>"$work/gears"
    "$watch" "$viewer" >>"$work/viewer"
  done
' _ "$work" "$viewer" "$runs" "$watch" >/dev/null 2>"$work/log" || { cat "$work/log" >&2; exit 1; }

median() { sort -g "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
viewer_ms=$(median "$work/viewer")
gears_ms=$(median "$work/gears")
awk -v v="$viewer_ms" -v g="$gears_ms" 'BEGIN { printf "start-up / glxgears: %.3f\n", v / g }'
echo "  glviewer median $viewer_ms ms, glxgears median $gears_ms ms; $runs runs each, interleaved;" \
     "$(nproc) cores usable${LP_NUM_THREADS:+, LP_NUM_THREADS=$LP_NUM_THREADS}"
echo "  glviewer runs (ms): $(sort -g "$work/viewer" | paste -sd ' ')"
echo "  glxgears runs (ms): $(sort -g "$work/gears" | paste -sd ' ')"
