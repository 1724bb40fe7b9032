#!/usr/bin/env bash
# The viewer under resource limits, swept: the address space (ulimit -v), data
# (ulimit -d) and processes (ulimit -u, which counts every thread), on all
# processors and on two. Each run either opens the
# window and answers Y, U and Esc (a textured sphere or one message, then
# status 0), or ends within a second with one line that names the limit and
# status 1. Under an emulator the limits would bound the emulator, not the
# viewer: the sweep is not made there.
# Usage: limits.sh GLVIEWER [KIND VALUE...]   (DISPLAY must name an X server)
set -u
viewer=$(realpath "$1")
source "$(dirname "$0")/../support/drive-viewer.sh"
if [ -n "${GLVIEWER_EMULATED:-}" ]; then
  echo "under an emulator the limits bound the emulator; nothing to sweep"
  exit 0
fi
needs prlimit
needs setpriv
needs taskset
make_work
export LC_ALL=C.UTF-8 HOME=$work/home
mkdir -p "$HOME" "$work/pictures"
cp "$(dirname "$0")/../../assets/tekstura.jpg" "$work/pictures/"

# The process limit counts every process of the user: the viewer runs as a
# user of its own (no account, no process of it running) when the test runs
# as root, whom the limit does not bind; otherwise in a user namespace of its
# own, where only the namespace's processes count.
chmod 711 "$work"
chmod 755 "$work/pictures"
mkdir -p -m 700 "$work/user"
if [ "$(id -u)" = 0 ]; then
  # Drawn at random from a wide range: runs of this test at the same time
  # (another build's suite) must not share the user, whose every process
  # would count against the other's limit.
  uid=
  for _ in $(seq 100); do
    candidate=$((200000 + (RANDOM * 32768 + RANDOM) % 1000000000))
    if ! getent passwd "$candidate" >/dev/null && ! pgrep -U "$candidate" >/dev/null; then
      uid=$candidate
      break
    fi
  done
  [ -n "$uid" ] || { echo "no free user id for the process limit" >&2; exit 2; }
  chown "$uid:$uid" "$work/user"
  as_user=(setpriv --reuid="$uid" --regid="$uid" --clear-groups)
else
  needs unshare
  as_user=(unshare --user --map-root-user)
fi
as_user+=(env HOME="$work/user" XDG_RUNTIME_DIR="$work/user")
# That user may not reach the build folder (a checkout in root's home, which
# only root may enter): it runs a copy of the viewer in the run's folder.
if ! "${as_user[@]}" test -x "$viewer"; then
  install -m 755 "$viewer" "$work/glviewer"
  viewer=$work/glviewer
fi
"${as_user[@]}" test -x "$viewer" || { echo "'${as_user[*]}' cannot run $viewer" >&2; exit 2; }

# One case: KIND (as, data, nproc), VALUE (MiB, or processes), PROCESSORS (all, or a taskset list).
ended() { ! kill -0 "$pid" 2>/dev/null; }
window_or_end() { ended || visible_window '^OpenGL ' >/dev/null; }
textured_or_one_box() { sphere_shows "$saturated" 2 2>/dev/null || boxes_are 1 2>/dev/null; }
limit_run() {
  local kind=$1 value=$2 cores=$3 limit what pin=() user=() named unit
  case $kind in
    as) named='ulimit -v' unit=' MiB' limit=$((value << 20)) ;;
    data) named='ulimit -d' unit=' MiB' limit=$((value << 20)) ;;
    stack) named='ulimit -s' unit=' KiB' limit=$((value << 10)) ;;
    nofile) named='ulimit -n' unit='' limit=$value ;;
    nproc) named='ulimit -u' unit='' limit=$value user=("${as_user[@]}") ;;
  esac
  what="--$kind=$value$unit on $cores processors"
  [ "$cores" = all ] || pin=(taskset -c "$cores")
  local begun
  begun=$(date +%s%N)
  (cd "$work/pictures" && exec "${pin[@]}" prlimit --"$kind=$limit" -- "${user[@]}" "$viewer" \
    >"$work/out" 2>"$work/err") &
  pid=$!
  if ! within 20 window_or_end; then
    check "$what: a window or the end" false
    kill "$pid"
    return
  fi
  if ended; then
    local took=$((($(date +%s%N) - begun) / 1000000))
    wait "$pid"
    status=$?
    check "$what: ended with status 1" exited_with 1
    check "$what: one line on stderr" equals "$(wc -l <"$work/err")" 1
    check "$what: the line names the limit" grep -q "^glviewer: .*($named)" "$work/err"
    check "$what: ended within a second (${took} ms, bound 3 s)" test "$took" -le $((3000 * $(scale_now)))
    return
  fi
  win=$(visible_window '^OpenGL ')
  check "$what: Y shows the sphere" show_sphere
  key u
  check "$what: U textures it or says why in one message" within 20 textured_or_one_box
  if boxes_are 1 2>/dev/null; then
    press_ok
    within 10 no_box
  fi
  pointer_at
  key Escape
  await_end
  check "$what: Esc ends it with status 0" exited_with 0
}

# AddressSanitizer reserves terabytes of address space for its shadow at
# start, which no limit on the address space or on data lets through, and its
# leak check starts a thread of its own at the end, which a process limit
# may refuse: the limits would judge the sanitizer, not the viewer. The fit
# itself runs at every start of every other test there.
if ldd "$viewer" 2>/dev/null | grep -q 'libasan'; then
  echo "a sanitizer build: the limits would bound the sanitizer; nothing to sweep"
  exit 0
fi

# One kind and its values from the command line, on all processors: a
# sweep of one's own while measuring.
if [ $# -gt 2 ]; then
  kind=$2
  shift 2
  for value in "$@"; do limit_run "$kind" "$value" all; done
  summary
  exit
fi

for cores in all 0,1; do
  for mib in 128 256 320 352 384 448 512 640 768 1024 1536 2048 3072; do limit_run as "$mib" "$cores"; done
  for mib in 32 48 64 96 128 192 256 384; do limit_run data "$mib" "$cores"; done
  for processes in 1 3 4 5 6 8 12 16 24 34 48; do limit_run nproc "$processes" "$cores"; done
done

summary
