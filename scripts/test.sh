#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Tests that need a
# display start a private virtual X server of their own.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
cd "$root/build"
ctest --output-on-failure -j "$(nproc)"
