#!/usr/bin/env bash
# Remakes docs/screenshot.png: the first frame of the viewer in a virtual X
# server, taken once two pictures in a row agree.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" --tests
[ -x "$root/build/glviewer" ] || "$root/scripts/build.sh" --target glviewer
mkdir -p "$root/docs"
"$root/tests/support/with-xvfb.sh" bash -c '
  source "$1/tests/support/checks.sh"
  make_work
  cd "$1/assets"
  "$1/build/glviewer" >"$work/out" 2>"$work/err" &
  pid=$!
  win=$(wait_window "^OpenGL ") || { cat "$work/err" >&2; exit 1; }
  drawn() {
    import -window "$win" "$work/a.png" && import -window "$win" "$work/b.png" &&
      same_pixels "$work/a.png" "$work/b.png" && is_colour "$work/b.png" 440 300 "[ \$b -gt 150 ]"
  }
  within 10 drawn || exit 1
  cp "$work/b.png" "$1/docs/screenshot.png"
  xdotool key Escape
  wait_exit "$pid" 10
  exited_with 0
' _ "$root"
echo "wrote docs/screenshot.png"
