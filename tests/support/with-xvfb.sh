#!/usr/bin/env bash
# Runs a command against a private virtual X server (a free display number is
# picked by the server itself), in the suite's private environment, then stops
# the server. The command's exit status is passed on.
set -u
# The server is the first thing a run here needs, and so the first named
# when commands are missing.
GLVIEWER_NEEDS="Xvfb ${GLVIEWER_NEEDS:-}"
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

dir=$(mktemp -d)
environment=$(mktemp -d)
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$dir" "$environment"' EXIT
private_environment "$environment"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb=$!
# The server writes its display number once it takes clients.
settled() { [ -s "$dir/display" ] || ! kill -0 "$xvfb" 2>/dev/null; }
within 10 settled
[ -s "$dir/display" ] || { echo "with-xvfb: the X server did not start" >&2; cat "$dir/xvfb.log" >&2; exit 2; }

export DISPLAY=":$(tr -d '[:space:]' <"$dir/display")"
export QT_QPA_PLATFORM=xcb
"$@"
