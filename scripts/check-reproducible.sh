#!/usr/bin/env bash
# Builds the Debian package of the last commit twice, each time from a clone
# of its own in a folder of another name and depth, under another umask and
# time zone and at another time, and compares the two packages byte for byte:
# first without SOURCE_DATE_EPOCH (the source's own date is taken), then
# with it. Ends with 0 when both pairs are the same, 1 otherwise, naming
# what differs. Installs what building the package needs (package.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -eq 0 ] || { sed -n '2,7s/^# \{0,1\}//p' "$0" >&2; exit 2; }
commit=$(git -C "$root" rev-parse HEAD)
[ -z "$(git -C "$root" status --porcelain --untracked-files=no)" ] ||
  echo "check-reproducible.sh: changes not committed are left out; building $commit"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

build() {  # build FOLDER UMASK ZONE [SOURCE_DATE_EPOCH]: the package's path on stdout
  local dir=$work/$1
  git -c init.defaultBranch=main clone -q --no-checkout "$root" "$dir" && git -C "$dir" checkout -q "$commit"
  (
    umask "$2"
    export TZ=$3
    if [ -n "${4:-}" ]; then export SOURCE_DATE_EPOCH=$4; else unset SOURCE_DATE_EPOCH; fi
    PACKAGE_DIR=$dir/build bash "$dir/scripts/package.sh" >"$dir.log" 2>&1
  ) || { cat "$dir.log" >&2; return 1; }
  echo "$dir"/build/glviewer_*.deb
}

differ() {  # differ A B: says where two packages differ
  local a=$1 b=$2 part
  for part in "$a" "$b"; do
    mkdir -p "$part.x" && (cd "$part.x" && ar x "$part" && ar tv "$part" >members)
  done
  diff "$a.x/members" "$b.x/members" | sed 's/^/  ar: /'
  for part in control data; do
    diff <(tar -tvf "$(echo "$a.x/$part".tar.*)" --full-time) <(tar -tvf "$(echo "$b.x/$part".tar.*)" --full-time) |
      sed "s/^/  $part: /"
  done
  mkdir -p "$a.d" "$b.d" && dpkg-deb -R "$a" "$a.d" && dpkg-deb -R "$b" "$b.d"
  diff -rq "$a.d" "$b.d" | sed 's/^/  /'
}

failed=0
compare() {  # compare WHAT A B
  if cmp -s "$2" "$3"; then
    echo "same bytes $1: $(sha256sum <"$2" | cut -c1-64)"
  else
    echo "DIFFERENT $1:"
    differ "$2" "$3"
    failed=1
  fi
}

echo "== without SOURCE_DATE_EPOCH"
a=$(build one 022 UTC0)
sleep 2
b=$(build "two/with a longer name" 002 "<+1345>-13:45")
compare "without SOURCE_DATE_EPOCH" "$a" "$b"

echo "== with SOURCE_DATE_EPOCH"
epoch=$(($(git -C "$root" log -1 --format=%ct) + 86400 * 3 + 3600 * 5 + 7))
c=$(build three 077 "<-0930>9:30" "$epoch")
sleep 2
d=$(build "four/deeper/still" 022 UTC0 "$epoch")
compare "with SOURCE_DATE_EPOCH=$epoch" "$c" "$d"
exit "$failed"
