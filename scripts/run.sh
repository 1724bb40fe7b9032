#!/usr/bin/env bash
# Installs what is missing, builds, and starts the viewer in assets/, where it
# looks for its texture picture.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
mkdir -p "$root/assets"
cd "$root/assets"
exec "$root/build/glviewer"
