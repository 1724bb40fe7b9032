#!/usr/bin/env bash
# The Debian package CPack builds: its control data, its files, what lintian
# and the desktop's own checkers say of it, whether apt can install it here,
# and the program unpacked from it.
# Usage: package.sh BUILD-DIR
set -u
build=$(realpath "$1")
source "$(dirname "$0")/../support/drive-viewer.sh"
make_work
cached() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }

# Under a umask that leaves files group-writable, as some users have: the
# package's modes must not depend on it.
(cd "$work" && umask 002 && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1)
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
check "the maintainer is the build's GLVIEWER_MAINTAINER" equals "$(field Maintainer)" "$(cached GLVIEWER_MAINTAINER)"
check "a description" test -n "$(field Description)"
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
id=org.example.glviewer
expected="./usr/bin/glviewer
./usr/share/applications/$id.desktop
./usr/share/doc/glviewer/changelog.gz
./usr/share/doc/glviewer/copyright
./usr/share/glviewer/tekstura.jpg
./usr/share/icons/hicolor/128x128/apps/glviewer.png
./usr/share/icons/hicolor/16x16/apps/glviewer.png
./usr/share/icons/hicolor/256x256/apps/glviewer.png
./usr/share/icons/hicolor/32x32/apps/glviewer.png
./usr/share/icons/hicolor/48x48/apps/glviewer.png
./usr/share/icons/hicolor/64x64/apps/glviewer.png
./usr/share/man/man1/glviewer.1.gz
./usr/share/metainfo/$id.metainfo.xml"
check "the package's files, and nothing bundled" equals "$files" "$expected"
check "every entry belongs to root" equals "$(awk '$2 != "root/root"' <<<"$list")" ""
check "the program is executable by all" grep -qE '^-rwxr-xr-x .* \./usr/bin/glviewer$' <<<"$list"

dpkg-deb -x "$deb" "$work/root"
check "the unpacked program prints the package's version" \
  equals "$(env -u DISPLAY "$work/root/usr/bin/glviewer" --version)" "glviewer $(field Version)"
check "the unpacked program is stripped" bash -c "! file '$work/root/usr/bin/glviewer' | grep -q 'not stripped'"
program=$work/root/usr/bin/glviewer
check "the unpacked program carries no compiler notes (.comment)" \
  bash -c "! readelf -S '$program' | grep -qF ' .comment '"
if [ "$(cached GLVIEWER_HARDENING)" = ON ]; then
  # What Debian's hardening flags leave in the program.
  readelf -W -d -l "$program" >"$work/elf.txt"
  nm -D "$program" >"$work/symbols.txt"
  check "the program is position-independent" grep -qE '^ +0x[0-9a-f]+ \(FLAGS_1\) +.*PIE' "$work/elf.txt"
  check "its relocations are read-only after start (relro)" grep -q '^ *GNU_RELRO ' "$work/elf.txt"
  check "its symbols are bound at start (bindnow)" grep -qE '\((FLAGS|FLAGS_1)\) +.*\bNOW\b' "$work/elf.txt"
  check "its stack is protected" grep -qw __stack_chk_fail "$work/symbols.txt"
  check "it calls fortified functions" grep -qE ' U __[a-z]+_chk(@|$)' "$work/symbols.txt"
fi

entry=$work/root/usr/share/applications/$id.desktop
check "desktop-file-validate passes on the packaged entry" quietly desktop-file-validate "$entry"
check "the packaged entry starts glviewer, from PATH, with the picture" equals "$(sed -n 's/^Exec=//p' "$entry")" "glviewer %f"
check "the packaged entry starts it in /usr/share/glviewer" equals "$(sed -n 's/^Path=//p' "$entry")" /usr/share/glviewer
check "the packaged entry opens JPEG pictures" equals "$(sed -n 's/^MimeType=//p' "$entry")" "image/jpeg;"
said=$(appstreamcli validate --pedantic --no-net --no-color "$work/root/usr/share/metainfo/$id.metainfo.xml" 2>&1)
check "appstreamcli validate --pedantic passes on the packaged AppStream file" equals "$?" 0
check "appstreamcli validate --pedantic remarks nothing on it" equals "$(grep -E '^[EWIP]: ' <<<"$said")" ""
zcat "$work/root/usr/share/man/man1/glviewer.1.gz" >"$work/glviewer.1"
check "mandoc -Tlint finds nothing in the packaged manual page" equals "$(mandoc -Tlint "$work/glviewer.1" 2>&1)" ""
check "the packaged manual page names /usr/share/glviewer/tekstura.jpg" grep -qF /usr/share/glviewer/tekstura.jpg "$work/glviewer.1"
doc=$work/root/usr/share/doc/glviewer
check "the copyright is machine-readable (DEP-5)" \
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$doc/copyright"
check "the changelog's newest entry is this version" \
  grep -q "^glviewer ($(field Version)) " <(zcat "$doc/changelog.gz")
check "the changelog is signed by the maintainer" \
  grep -qF " -- $(field Maintainer)  " <(zcat "$doc/changelog.gz")

# ---- What lintian says ----
# No error and no warning ever; with Debian's hardening flags nothing at all,
# pedantic remarks included.
lintian -EIL +pedantic --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>"$work/lintian.err"
check "lintian accepts the package" equals "$?" 0
check "lintian reports no error and no warning" equals "$(grep -E '^[EW]: ' "$work/lintian.txt")" ""
if [ "$(cached GLVIEWER_HARDENING)" = ON ]; then
  check "lintian -EIL +pedantic reports nothing at all" equals "$(cat "$work/lintian.txt")" ""
fi
[ "$failed" -ne 0 ] && sed 's/^/  lintian: /' "$work/lintian.txt" >&2

# ---- apt resolves it on this system ----
. /etc/os-release
check "this is Debian 12, the system the package is for" equals "$ID $VERSION_ID" "debian 12"
apt-get install --simulate "$deb" >"$work/apt.log" 2>&1
check "apt-get install --simulate resolves the package" equals "$?" 0
check "apt would install glviewer $(field Version)" grep -qE "^Inst glviewer (\(|\[[^]]*\] \()$(field Version) " "$work/apt.log"
[ "$failed" -eq 0 ] || cat "$work/apt.log" >&2

summary
