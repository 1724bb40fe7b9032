#!/usr/bin/env bash
# Tries the README's two commands as a newcomer on another Debian release
# would: makes a minimal chroot of SUITE (bookworm, trixie, sid, ...) with
# debootstrap from the archive this machine's apt is configured with, clones
# the committed tree into it, runs `bash scripts/test.sh` there and then
# `bash scripts/run.sh` against a private virtual X server of the chroot,
# which must show the viewer's window and end with status 0 on Esc.
#   test-in-chroot.sh SUITE
#   test-in-chroot.sh --sanitize SUITE   then, as `test.sh --all` does, the
#                   benchmarks' packages installed and the benchmarks built,
#                   and the suite run under AddressSanitizer and UBSan (the
#                   fuzzing and the ARM cross-build are left out)
#   test-in-chroot.sh --dh SUITE   a Debian maintainer's build instead: the
#                   release tarball of the last commit, packaging/debian/ as
#                   debian/, `apt-get build-dep` and `dpkg-buildpackage -b`
#                   (its dh_auto_test included), then the package installed;
#                   GLVIEWER_DH_MINIMAL=1: without the tests' Build-Depends
#                   and the rules' setting, as a maintainer's first try
# Needs root (or sudo). The chroot lives in a fresh folder under $TMPDIR (or
# /var/tmp) and is removed at the end, with every mount made for it; with
# KEEP_CHROOT=1 the folder is kept (and named) for a look inside. JOBS reaches
# the build and ctest inside, as for scripts/test.sh.
set -euo pipefail
# All of it is read before any of it runs: a run takes many minutes, and the
# file may change meanwhile.
main() {
  root=$(cd "$(dirname "$0")/.." && pwd)
  usage() { sed -n '2,22s/^# \{0,1\}//p' "$0" >&2; exit 2; }
  local all=("$@")
  dh=0
  local sanitize=0
  case ${1:-} in
    --dh) dh=1; shift ;;
    --sanitize) sanitize=1; shift ;;
  esac
  [ $# -eq 1 ] && [[ $1 =~ ^[a-z][a-z0-9-]*$ ]] || usage
  suite=$1

  if [ "$(id -u)" -ne 0 ]; then
    exec sudo --preserve-env=KEEP_CHROOT,JOBS,TMPDIR,GLVIEWER_DH_MINIMAL bash "$0" "${all[@]}"
  fi
  # Every mount below is made in a mount namespace of this script's own, so
  # that none of them outlives it, however it ends; the trap unmounts them in
  # order all the same, before the folder is removed.
  if [ -z "${GLVIEWER_CHROOT_NS:-}" ]; then
    GLVIEWER_CHROOT_NS=1 exec unshare --mount --propagation private bash "$0" "${all[@]}"
  fi

  "$root/scripts/install-deps.sh" --chroot

  # The archive: the first one apt reads the release's packages from (not the
  # security archive), and the security archive when there is one, from the
  # one-line lists and the deb822 .sources files alike.
  archives() {
    local file
    if [ -f /etc/apt/sources.list ]; then
      awk '$1 == "deb" { i = 2; if ($2 ~ /^\[/) while ($i !~ /\]$/) i++; if ($2 ~ /^\[/) i++; print $i, $(i + 1) }' \
        /etc/apt/sources.list
    fi
    for file in /etc/apt/sources.list.d/*.sources; do
      [ -f "$file" ] || continue
      # One line per paragraph and URI: the URI and the paragraph's first suite.
      awk 'function flush() { if (deb && enabled) for (u in uris) print uris[u], suite; delete uris; deb = 0; enabled = 1; suite = "" }
           BEGIN { enabled = 1 }
           /^[ \t]*$/ { flush(); next }
           /^#/ { next }
           tolower($1) == "types:" { for (i = 2; i <= NF; i++) if ($i == "deb") deb = 1 }
           tolower($1) == "enabled:" { enabled = (tolower($2) != "no") }
           tolower($1) == "uris:" { for (i = 2; i <= NF; i++) uris[i] = $i }
           tolower($1) == "suites:" { suite = $2 }
           END { flush() }' "$file"
    done
  }
  mirror=$(archives | awk '$2 !~ /-security$/ && $1 ~ /^(https?|file):/ { print $1; exit }')
  security=$(archives | awk '$2 ~ /-security$/ && $1 ~ /^(https?|file):/ { print $1; exit }')
  [ -n "$mirror" ] || { echo "test-in-chroot: no Debian archive found in apt's sources" >&2; exit 1; }

  base=$(mktemp -d "${TMPDIR:-/var/tmp}/glviewer-$suite.XXXXXX")
  target=$base/root
  mounted=()
  cleanup() {
    local status=$? i p
    # Whatever still runs inside (a server a test left behind) holds its
    # mounts: it ends first.
    for p in /proc/[0-9]*; do
      [ "$(readlink "$p/root" 2>/dev/null)" != "$target" ] || kill -KILL "${p#/proc/}" 2>/dev/null || true
    done
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
      umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}" 2>/dev/null || true
    done
    if [ "${KEEP_CHROOT:-0}" = 1 ]; then
      echo "test-in-chroot: the chroot is kept in $target"
    else
      # Only once nothing is mounted below it any more.
      if ! grep -q " $base/" /proc/self/mounts; then rm -rf "$base"; fi
    fi
    exit $status
  }
  trap cleanup EXIT
  trap 'exit 130' INT TERM HUP

  echo "== debootstrap --variant=minbase $suite from $mirror"
  start=$(date +%s)
  debootstrap --variant=minbase "$suite" "$target" "$mirror" >"$base/debootstrap.log" 2>&1 ||
    { tail -n 30 "$base/debootstrap.log" >&2; exit 1; }

  # A newcomer's apt lists: the release, its updates and its security archive
  # where the release has them (unstable and testing have neither).
  {
    echo "deb $mirror $suite main"
    case $suite in
      sid | unstable | testing | experimental) ;;
      *)
        echo "deb $mirror $suite-updates main"
        [ -z "$security" ] || echo "deb $security $suite-security main"
        ;;
    esac
  } >"$target/etc/apt/sources.list"
  # The archive as this machine's apt takes it: a mirror that is a frozen
  # copy has Release files past their validity, which apt here is told to
  # accept. (grep reads all of the dump: with -q it would stop at the match,
  # and apt-config, cut off, would fail the pipeline now and then.)
  if apt-config dump | grep -i '^Acquire::Check-Valid-Until "\(false\|no\|0\)"' >/dev/null; then
    echo 'Acquire::Check-Valid-Until "false";' >"$target/etc/apt/apt.conf.d/90archive-validity"
  fi
  cp /etc/resolv.conf "$target/etc/resolv.conf" 2>/dev/null || true

  mount_in() {  # mount_in FOLDER MOUNT-ARGUMENTS...
    local at=$target$1
    shift
    mkdir -p "$at"
    mount "$@" "$at"
    mounted+=("$at")
  }
  # Inside: root's plain login environment, nothing of this one's.
  inside() {
    chroot "$target" /usr/bin/env -i HOME=/root TERM=dumb LANG=C.UTF-8 \
      PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin ${JOBS:+JOBS=$JOBS} \
      ${DEB_BUILD_OPTIONS:+DEB_BUILD_OPTIONS=$DEB_BUILD_OPTIONS} ${GLVIEWER_DH_MINIMAL:+GLVIEWER_DH_MINIMAL=$GLVIEWER_DH_MINIMAL} \
      bash -c "cd /root/${folder:-glviewer}"' && "$@"' inside "$@"
  }

  # A maintainer's build from the release tarball, as docs/packaging.md has
  # it, the tarball made as release.sh makes it.
  dh_build() {
    local version tarball built=0 installed=0
    version=$(sed -n '1s/^glviewer (\([^)]*\)) .*/\1/p' "$root/packaging/changelog.in")
    tarball=glviewer-$version.tar.gz
    git -C "$root" archive --format=tar --prefix="glviewer-$version/" HEAD | gzip -9n >"$target/root/$tarball"
    folder=. inside tar -xzf "$tarball"
    folder=glviewer-$version
    DEB_BUILD_OPTIONS=${JOBS:+parallel=$JOBS}
    echo "== dpkg-buildpackage -us -uc -b from $tarball (Debian $(cat "$target/etc/debian_version"))"
    inside bash -c 'set -e
      export DEBIAN_FRONTEND=noninteractive
      apt-get update -q >/dev/null
      apt-get install -q -y --no-install-recommends build-essential dpkg-dev >/dev/null
      cp -r packaging/debian debian && cp packaging/copyright debian/
      if [ "${GLVIEWER_DH_MINIMAL:-0}" = 1 ]; then
        # A maintainer'"'"'s own minimal debian/: only what the program needs, no
        # test packages, no settings of ours.
        sed -i "/<!nocheck>/d" debian/control
        sed -i "/^# The tests a package build/,\$d" debian/rules
      fi
      apt-get build-dep -q -y ./ >/dev/null
      dpkg-buildpackage -us -uc -b' || built=$?
    if [ "$built" -eq 0 ]; then
      echo "== apt-get install ./glviewer_*.deb; glviewer --version"
      folder=. inside bash -c 'set -e
        DEBIAN_FRONTEND=noninteractive apt-get install -q -y ./glviewer_*.deb >/dev/null
        glviewer --version | head -n 1' || installed=$?
      # "Open with": the viewer is offered for JPEG pictures beside another
      # viewer, for a user who has chosen nothing; which one is the default
      # is said, as the rules of xdg-mime and GIO decide it.
      echo "== beside sxiv, for a user without mimeapps.list: xdg-mime and gio"
      folder=. inside bash -c 'set -e
        # The build'"'"'s own packages go first: ImageMagick'"'"'s display opens
        # JPEG pictures too.
        DEBIAN_FRONTEND=noninteractive apt-get purge -q -y \
          $(dpkg-query -W -f "\${Package}\n" | grep "^imagemagick") >/dev/null
        DEBIAN_FRONTEND=noninteractive apt-get install -q -y --no-install-recommends sxiv xdg-utils \
          libglib2.0-bin desktop-file-utils shared-mime-info >/dev/null
        id newcomer >/dev/null 2>&1 || useradd --create-home newcomer
        as() { su newcomer -c "env -u XDG_CURRENT_DESKTOP $*"; }
        offered=$(as gio mime image/jpeg)
        grep -q "^	.*glviewer.desktop$" <<<"$offered" || { echo "gio does not offer the viewer:"; echo "$offered"; exit 1; }
        echo "offered by gio: $(grep "^	" <<<"$offered" | sort -u | tr -d "\t" | paste -sd " ")"
        echo "xdg-mime query default image/jpeg: $(as xdg-mime query default image/jpeg)"
        echo "gio default: $(sed -n "1s/.*: //p" <<<"$offered")"
        # What the README tells a user to do then.
        as "mkdir -p ~/.config && xdg-mime default sxiv.desktop image/jpeg"
        chosen="$(as xdg-mime query default image/jpeg) $(as gio mime image/jpeg | sed -n "1s/.*: //p")"
        echo "after mkdir -p ~/.config && xdg-mime default sxiv.desktop image/jpeg, xdg-mime and gio: $chosen"
        [ "$chosen" = "sxiv.desktop sxiv.desktop" ]' || installed=$?
    fi
    echo "== $suite in $(($(date +%s) - start)) s: dpkg-buildpackage $([ "$built" -eq 0 ] && echo passed || echo "failed ($built)"), installing $([ "$built" -ne 0 ] && echo "not tried" || { [ "$installed" -eq 0 ] && echo passed || echo "failed ($installed)"; })"
    [ "$built" -eq 0 ] && [ "$installed" -eq 0 ]
  }

  mount_in /proc -t proc proc
  mount_in /sys -t sysfs sysfs
  mount_in /dev --bind /dev
  mount_in /dev/pts -t devpts -o newinstance,ptmxmode=0666 devpts
  mount_in /dev/shm -t tmpfs -o mode=1777 tmpfs

  echo "== the committed tree: $(git -C "$root" log -1 --format='%h %s')"
  git -C "$root" diff --quiet HEAD 2>/dev/null ||
    echo "test-in-chroot: changes not committed are not part of the run" >&2
  if [ "$dh" -eq 1 ]; then
    dh_build
    return
  fi
  git clone --quiet --no-hardlinks --no-checkout "$root" "$target/root/glviewer"
  git -C "$target/root/glviewer" checkout --quiet --detach "$(git -C "$root" rev-parse HEAD)"


  # Both commands run whatever the first gives: a newcomer tries the viewer
  # even when a test failed, and the run says what each gave.
  local tested=0 ran=0
  echo "== bash scripts/test.sh (Debian $(cat "$target/etc/debian_version"))"
  inside bash scripts/test.sh || tested=$?
  echo "== bash scripts/run.sh in a virtual X server: the window shows, Esc ends it with 0"
  inside bash tests/support/with-xvfb.sh bash tests/e2e/start-and-esc.sh scripts/run.sh || ran=$?
  local sanitized=0 said
  if [ "$sanitize" -eq 1 ]; then
    # The build of test.sh, with the benchmarks now (whether they build
    # with this release's Google Benchmark; run.sh has just turned them off
    # in the build's settings), and the sanitizer suite.
    echo "== the benchmarks built, and the suite under AddressSanitizer and UBSan"
    { inside bash scripts/install-deps.sh --bench &&
      inside bash scripts/build.sh -DBUILD_TESTING=ON -DGLVIEWER_BENCHMARKS=ON &&
      inside bash scripts/test-sanitize.sh; } || sanitized=$?
  fi
  said="bash scripts/test.sh $([ "$tested" -eq 0 ] && echo passed || echo "failed ($tested)")"
  said+=", bash scripts/run.sh $([ "$ran" -eq 0 ] && echo passed || echo "failed ($ran)")"
  [ "$sanitize" -eq 0 ] ||
    said+=", the benchmarks and the sanitizer suite $([ "$sanitized" -eq 0 ] && echo passed || echo "failed ($sanitized)")"
  echo "== $suite in $(($(date +%s) - start)) s: $said"
  [ "$tested" -eq 0 ] && [ "$ran" -eq 0 ] && [ "$sanitized" -eq 0 ]
}
main "$@"
exit
