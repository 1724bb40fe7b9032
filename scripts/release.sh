#!/usr/bin/env bash
# Makes the release of the version the tree states (the newest entry of
# packaging/changelog.in): in release/, the source tarball
# glviewer-VERSION.tar.gz of the last commit, the Debian package
# glviewer_VERSION_ARCH.deb built from that tarball with
# `scripts/package.sh --release`, and SHA256SUMS. The same commit gives the
# same bytes every time. Refuses a tree with changes not committed, and the
# reserved example identity: give GLVIEWER_APP_ID, GLVIEWER_MAINTAINER and, if
# the project has one, GLVIEWER_HOMEPAGE (docs/packaging.md).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -eq 0 ] || { sed -n '2,10s/^# \{0,1\}//p' "$0" >&2; exit 2; }
version=$(sed -n '1s/^glviewer (\([^)]*\)) .*/\1/p' "$root/packaging/changelog.in")
[ -n "$version" ] || { echo "release.sh: no version in packaging/changelog.in" >&2; exit 1; }
git -C "$root" rev-parse --verify -q HEAD >/dev/null ||
  { echo "release.sh: $root is not a git clone with a commit; a release is made of the last commit" >&2; exit 1; }
if [ -n "$(git -C "$root" status --porcelain --untracked-files=normal)" ]; then
  echo "release.sh: the tree has changes that are not committed; a release is made of the last commit" >&2
  exit 1
fi
# The identity is checked before anything is written, as package.sh
# --release will check it again: a refused release leaves nothing behind.
identity=(-DGLVIEWER_RELEASE=ON)
for name in GLVIEWER_APP_ID GLVIEWER_MAINTAINER GLVIEWER_HOMEPAGE; do
  [ -z "${!name+set}" ] || identity+=("-D$name=${!name}")
done
if ! said=$(cmake "${identity[@]}" -P "$root/packaging/Identity.cmake" 2>&1); then
  reason=$(sed -n '/^CMake Error/,/^\(Call Stack\|$\)/{/^CMake Error/d;/^Call Stack/d;s/^  //;p}' <<<"$said" | tr '\n' ' ')
  echo "release.sh: $(sed 's/  */ /g; s/ *$//' <<<"$reason")" >&2
  exit 1
fi
out=$root/release
mkdir -p "$out"
tarball=$out/glviewer-$version.tar.gz
# git archive gives every file the commit's time and writes the commit's
# time into packaging/source-date; gzip -n adds no name or time of its own.
git -C "$root" archive --format=tar --prefix="glviewer-$version/" HEAD | gzip -9n >"$tarball"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tar -xzf "$tarball" -C "$work"
PACKAGE_DIR=$work/build bash "$work/glviewer-$version/scripts/package.sh" --release
cp "$work"/build/glviewer_"$version"_*.deb "$out/"
(cd "$out" && sha256sum "glviewer-$version.tar.gz" glviewer_"$version"_*.deb >SHA256SUMS)
echo "Release $version of commit $(git -C "$root" rev-parse --short HEAD) in $out:"
sed 's/^/  /' "$out/SHA256SUMS"
git -C "$root" rev-parse -q --verify "refs/tags/v$version" >/dev/null ||
  echo "Not tagged yet: git tag -a v$version -m 'glviewer $version'"
