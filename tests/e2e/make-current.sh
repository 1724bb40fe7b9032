#!/usr/bin/env bash
# The real glviewer on X11 under a trace of its OpenGL calls (preloaded), for
# a run of start-up, 15 keys and Esc: its context is made current on its
# window once, at start-up, and released once, at the close; nothing makes a
# context current between the frames.
# Usage: make-current.sh GLVIEWER GLTRACE-PRELOAD   (DISPLAY must name the X server)
set -u
support=$(cd "$(dirname "$0")/../support" && pwd)
. "$support/drive-viewer.sh"
viewer=$(realpath "$1")
preload=$(realpath "$2")
make_work

check "the window appears" start_in "$work" env "$(preload "$preload")" GLTRACE_OUT="$work/trace" "$viewer"
[ -n "${win:-}" ] || { summary; exit 1; }
frames() { grep -c '^glXSwapBuffers' "$work/trace"; }
drawn() { [ "$(frames)" -ge "$1" ]; }
within 10 drawn 1
before=$(frames)
key Left Right Up Down e e r r 1 1 2 2 3 3 Left
check "each of the 15 keys draws a frame" within 10 drawn $((before + 15))
key Escape
await_end
check "Esc ends the run with status 0" exited_with 0

window=$((win))
makes='^(glXMakeCurrent|glXMakeContextCurrent|eglMakeCurrent)\('
# Creating the context, Qt makes it current on a window of its own for a
# moment to read its version; what follows is the program's.
first=$(grep -nE "${makes}${window}, current\)" "$work/trace" | head -n 1 | cut -d: -f1)
check "the context is made current on the window" test -n "$first"
later=$(tail -n +"$((${first:-1} + 1))" "$work/trace" | grep -E "$makes")
check "after that only one make-current, the release" \
  bash -c "[ \$(wc -l <<<'$later') -eq 1 ] && grep -qE '${makes}0, none\)\$' <<<'$later'" || echo "$later" | head -n 5 >&2
echo "make-current calls on the viewer's window: $(grep -cE "${makes}${window}, " "$work/trace"); releases after it: $(grep -c none <<<"$later"); frames: $(frames)"

summary
