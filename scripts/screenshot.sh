#!/usr/bin/env bash
# Remakes docs/screenshot.png: the first frame of the viewer in a virtual X server.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ -x "$root/build/glviewer" ] || "$root/scripts/build.sh"
mkdir -p "$root/docs"
"$root/tests/support/with-xvfb.sh" bash -c '
  cd "$1/assets" 2>/dev/null || cd "$1"
  "$1/build/glviewer" & pid=$!
  win=$(timeout 20 xdotool search --sync --onlyvisible --name "^OpenGL " | head -n 1)
  sleep 0.5
  import -window "$win" "$1/docs/screenshot.png"
  "$1/build/tests/xclose" "$win" 2>/dev/null || kill "$pid"
  wait "$pid" || true
' _ "$root"
echo "wrote docs/screenshot.png"
