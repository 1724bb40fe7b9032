#!/usr/bin/env bash
# Configures and builds into build/ (RelWithDebInfo unless BUILD_TYPE says
# otherwise), with JOBS parallel jobs (default: the processors available).
# Arguments of the form -DNAME=VALUE go to the configuration, any others to
# the build (e.g. --target glviewer).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
settings=()
build=()
for argument in "$@"; do
  case $argument in
    -D*) settings+=("$argument") ;;
    *) build+=("$argument") ;;
  esac
done
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" "${settings[@]}" >/dev/null
cmake --build "$root/build" -j "${JOBS:-$(nproc)}" "${build[@]}"
