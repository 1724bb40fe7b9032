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

# cpack first brings the build up to date; a stale one is brought up to date
# here, under the caller's umask, or the program the other tests run would
# be linked anew under the umask below, for its owner alone.
cmake --build "$build" >"$work/build.log" 2>&1 || { cat "$work/build.log" >&2; exit 1; }
# Under a umask that leaves nothing to others, as some users have: the
# package's modes must not depend on it.
(cd "$work" && umask 077 && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1)
check "cpack builds the package" equals "$?" 0
debs=("$work"/glviewer_*.deb)
check "one package, named glviewer_VERSION_ARCH.deb" equals "${#debs[@]}" 1
deb=${debs[0]}
[ -f "$deb" ] || { cat "$work/cpack.log" >&2; summary; exit 1; }
check "the package's own members are 0644 and root's, whatever the umask" \
  equals "$(ar tv "$deb" | awk '{print $1, $2, $NF}')" "rw-r--r-- 0/0 debian-binary
rw-r--r-- 0/0 control.tar.gz
rw-r--r-- 0/0 data.tar.gz"

# ---- Control data ----
field() { dpkg-deb -f "$deb" "$1"; }
check "Package: glviewer" equals "$(field Package)" glviewer
check "Architecture is this machine's" equals "$(field Architecture)" "$(dpkg --print-architecture)"
check "the file name carries the version and architecture" \
  equals "$(basename "$deb")" "glviewer_$(field Version)_$(field Architecture).deb"
check "the maintainer is the build's GLVIEWER_MAINTAINER" equals "$(field Maintainer)" "$(cached GLVIEWER_MAINTAINER)"
check "a description" test -n "$(field Description)"
if [ -n "$(cached GLVIEWER_HOMEPAGE)" ]; then
  check "Homepage is the build's GLVIEWER_HOMEPAGE" equals "$(field Homepage)" "$(cached GLVIEWER_HOMEPAGE)"
else
  check "no Homepage without GLVIEWER_HOMEPAGE" equals "$(field Homepage)" ""
fi
depends=$(field Depends)
names() { tr ',|' '\n\n' <<<"$1" | sed 's/(.*)//; s/ //g' | sed '/^$/d'; }
# Depends is what this system's packages of the program's libraries are
# called (their names differ between releases): each library the program
# links comes from a package that Depends names.
dpkg-deb -x "$deb" "$work/root"
program=$work/root/usr/bin/glviewer
needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
check "the program links Qt, OpenGL, GLU, libjpeg and MPFR" \
  equals "$(grep -cE '^lib(Qt6Core|Qt6Gui|Qt6Widgets|OpenGL|GLU|jpeg|mpfr)[.]so' <<<"$needed")" 7
# The package that holds a library: dpkg knows it under the path it was
# shipped at, which on a merged /usr may be the /lib or the /usr/lib one.
owner_of() {
  local path
  for path in "$1" "$(realpath "$1")" "/usr${1#/usr}" "${1#/usr}"; do
    dpkg-query -S "$path" 2>/dev/null | sed -n '1s/[:,].*//p' | grep . && return
  done
}
resolved=$(ldd "$program")
for library in $needed; do
  path=$(awk -v l="$library" '$1 == l && $2 == "=>" {print $3}' <<<"$resolved")
  owner=$(owner_of "$path")
  check "Depends names ${owner:-the package} of $library ($path), which the program links" \
    grep -qxF "${owner:-?}" <(names "$depends")
done
# Every package named (alternatives included) is one of Debian's own.
# shellcheck disable=SC2046
check "every package named is one apt knows" apt-cache -q show --no-all-versions $(names "$depends, $(field Recommends)") >/dev/null

# ---- Files ----
list=$(dpkg-deb -c "$deb")
files=$(awk '$1 !~ /^d/ {print $6}' <<<"$list" | LC_ALL=C sort)
id=$(cached GLVIEWER_APP_ID)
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
./usr/share/icons/hicolor/scalable/apps/glviewer.svg
./usr/share/man/man1/glviewer.1.gz
./usr/share/metainfo/$id.metainfo.xml"
check "the package's files, and nothing bundled" equals "$files" "$expected"
check "every entry belongs to root" equals "$(awk '$2 != "root/root"' <<<"$list")" ""
check "every folder is 0755, whatever the umask" equals "$(awk '$1 ~ /^d/ && $1 != "drwxr-xr-x"' <<<"$list")" ""
check "every file is 0644 but the program" \
  equals "$(awk '$1 !~ /^d/ && $1 != "-rw-r--r--" {print $1, $6}' <<<"$list")" "-rwxr-xr-x ./usr/bin/glviewer"
check "the program is executable by all" grep -qE '^-rwxr-xr-x .* \./usr/bin/glviewer$' <<<"$list"

check "the unpacked program prints the package's version" \
  equals "$(env -u DISPLAY "$work/root/usr/bin/glviewer" --version | head -n 1)" "glviewer $(field Version)"
check "the unpacked program is stripped" bash -c "! file '$work/root/usr/bin/glviewer' | grep -q 'not stripped'"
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
validated=$?
# AppStream 1.0 warns of a component without a web page, and lintian then
# reports the failed validation; this is the one remark a build without
# GLVIEWER_HOMEPAGE may get (docs/packaging.md).
no_homepage=""
if [ -z "$(cached GLVIEWER_HOMEPAGE)" ]; then
  no_homepage=$(grep -E '^W: [^ ]+: url-homepage-missing$' <<<"$said")
fi
if [ -n "$no_homepage" ]; then
  check "appstreamcli validate --pedantic remarks only the missing homepage" \
    equals "$(grep -E '^[EWIP]: ' <<<"$said")" "$no_homepage"
else
  check "appstreamcli validate --pedantic passes on the packaged AppStream file" equals "$validated" 0
  check "appstreamcli validate --pedantic remarks nothing on it" equals "$(grep -E '^[EWIP]: ' <<<"$said")" ""
fi
developer=$(sed -n '/<developer/,/developer/p' "$work/root/usr/share/metainfo/$id.metainfo.xml")
if [ "$(cached GLVIEWER_APPSTREAM_VERSION | cut -d. -f1)" -ge 1 ]; then
  check "the developer in AppStream 1.0's form, with the id's domain part" \
    grep -qF "<developer id=\"${id%.glviewer}\">" <<<"$developer"
else
  check "the developer in AppStream 0.16's form" grep -qF "<developer_name>glviewer developers</developer_name>" <<<"$developer"
fi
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
allowed='^$'
[ -z "$no_homepage" ] || allowed='^W: glviewer: appstream-metadata-validation-failed '
check "lintian reports no error and no warning" equals "$(grep -E '^[EW]: ' "$work/lintian.txt" | grep -Ev "$allowed")" ""
if [ "$(cached GLVIEWER_HARDENING)" = ON ]; then
  check "lintian -EIL +pedantic reports nothing at all" equals "$(grep -Ev "$allowed" "$work/lintian.txt")" ""
fi
[ "$failed" -ne 0 ] && sed 's/^/  lintian: /' "$work/lintian.txt" >&2

# ---- apt resolves it on this system, the one it was built on ----
apt-get install --simulate "$deb" >"$work/apt.log" 2>&1
check "apt-get install --simulate resolves the package" equals "$?" 0
check "apt would install glviewer $(field Version)" grep -qE "^Inst glviewer (\(|\[[^]]*\] \()$(field Version) " "$work/apt.log"
[ "$failed" -eq 0 ] || cat "$work/apt.log" >&2

summary
