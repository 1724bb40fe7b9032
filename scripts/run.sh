#!/usr/bin/env bash
# Installs what building and running the viewer needs and is missing, builds
# the viewer (not the tests), and starts it in assets/, where it looks for its
# texture picture. Arguments go to the viewer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" -DBUILD_TESTING=OFF -DGLVIEWER_BENCHMARKS=OFF --target glviewer
mkdir -p "$root/assets"
cd "$root/assets"
exec "$root/build/glviewer" "$@"
