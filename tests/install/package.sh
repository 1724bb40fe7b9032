#!/usr/bin/env bash
# The Debian package CPack builds: its control data, its files, whether apt
# can install it here, and the program unpacked from it.
# Usage: package.sh BUILD-DIR
set -u
build=$(realpath "$1")
source "$(dirname "$0")/../support/drive-viewer.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1)
check "cpack builds the package" equals "$?" 0
debs=("$work"/glviewer_*.deb)
check "one package, named glviewer_VERSION_ARCH.deb" equals "${#debs[@]}" 1
deb=${debs[0]}
[ -f "$deb" ] || { cat "$work/cpack.log" >&2; summary; exit 1; }

# ---- Control data ----
field() { dpkg-deb -f "$deb" "$1"; }
check "Package: glviewer" equals "$(field Package)" glviewer
check "Architecture is this machine's" equals "$(field Architecture)" "$(dpkg --print-architecture)"
check "the file name carries the version and architecture" \
  equals "$(basename "$deb")" "glviewer_$(field Version)_$(field Architecture).deb"
check "a maintainer and a description" bash -c "[ -n '$(field Maintainer)' ] && [ -n \"\$(dpkg-deb -f '$deb' Description)\" ]"
depends=$(field Depends)
names() { tr ',|' '\n\n' <<<"$1" | sed 's/(.*)//; s/ //g' | sed '/^$/d'; }
for p in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libjpeg62-turbo libglu1-mesa libopengl0; do
  check "Depends names $p" grep -qxF "$p" <(names "$depends")
done
# Every package named (alternatives included) is one of Debian's own.
# shellcheck disable=SC2046
check "every package named is one apt knows" apt-cache -q show --no-all-versions $(names "$depends, $(field Recommends)") >/dev/null

# ---- Files ----
list=$(dpkg-deb -c "$deb")
files=$(awk '$1 !~ /^d/ {print $6}' <<<"$list" | LC_ALL=C sort)
expected="./usr/bin/glviewer
./usr/share/applications/glviewer.desktop
./usr/share/glviewer/tekstura.jpg
./usr/share/icons/hicolor/128x128/apps/glviewer.png
./usr/share/icons/hicolor/16x16/apps/glviewer.png
./usr/share/icons/hicolor/256x256/apps/glviewer.png
./usr/share/icons/hicolor/32x32/apps/glviewer.png
./usr/share/icons/hicolor/48x48/apps/glviewer.png
./usr/share/icons/hicolor/64x64/apps/glviewer.png
./usr/share/man/man1/glviewer.1.gz"
check "the package's files, and nothing bundled" equals "$files" "$expected"
check "every entry belongs to root" equals "$(awk '$2 != "root/root"' <<<"$list")" ""
check "the program is executable by all" grep -qE '^-rwxr-xr-x .* \./usr/bin/glviewer$' <<<"$list"

dpkg-deb -x "$deb" "$work/root"
check "the unpacked program prints the package's version" \
  equals "$(env -u DISPLAY "$work/root/usr/bin/glviewer" --version)" "glviewer $(field Version)"
check "the unpacked program is stripped" bash -c "! file '$work/root/usr/bin/glviewer' | grep -q 'not stripped'"
entry=$work/root/usr/share/applications/glviewer.desktop
check "desktop-file-validate passes on the packaged entry" desktop-file-validate "$entry"
check "the packaged entry starts /usr/bin/glviewer" equals "$(sed -n 's/^Exec=//p' "$entry")" /usr/bin/glviewer
check "the packaged entry starts it in /usr/share/glviewer" equals "$(sed -n 's/^Path=//p' "$entry")" /usr/share/glviewer
check "the packaged manual page names /usr/share/glviewer/tekstura.jpg" \
  zgrep -qF /usr/share/glviewer/tekstura.jpg "$work/root/usr/share/man/man1/glviewer.1.gz"

# ---- apt resolves it on this system ----
. /etc/os-release
check "this is Debian 12, the system the package is for" equals "$ID $VERSION_ID" "debian 12"
apt-get install --simulate "$deb" >"$work/apt.log" 2>&1
check "apt-get install --simulate resolves the package" equals "$?" 0
check "apt would install glviewer $(field Version)" grep -qE "^Inst glviewer (\(|\[[^]]*\] \()$(field Version) " "$work/apt.log"
[ "$failed" -eq 0 ] || cat "$work/apt.log" >&2

summary
