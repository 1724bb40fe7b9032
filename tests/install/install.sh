#!/usr/bin/env bash
# `cmake --install` into a fresh prefix (with a blank in its path): what it
# puts where, the desktop entry, the AppStream file, the manual page, and the
# viewer started from that entry as a menu and as a file manager start it.
# Usage: install.sh BUILD-DIR SOURCE-DIR   (DISPLAY must name an X server)
set -u
build=$(realpath "$1")
source_dir=$(realpath "$2")
source "$source_dir/tests/support/drive-viewer.sh"
make_work
prefix="$work/pre fix"

cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1
check "cmake --install succeeds" equals "$?" 0

cached() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
id=$(cached GLVIEWER_APP_ID)
expected="bin/glviewer
share/applications/$id.desktop
share/doc/glviewer/changelog.gz
share/doc/glviewer/copyright
share/glviewer/tekstura.jpg
share/icons/hicolor/128x128/apps/glviewer.png
share/icons/hicolor/16x16/apps/glviewer.png
share/icons/hicolor/256x256/apps/glviewer.png
share/icons/hicolor/32x32/apps/glviewer.png
share/icons/hicolor/48x48/apps/glviewer.png
share/icons/hicolor/64x64/apps/glviewer.png
share/icons/hicolor/scalable/apps/glviewer.svg
share/man/man1/glviewer.1.gz
share/metainfo/$id.metainfo.xml"
check "the installed files, and no others" \
  equals "$(cd "$prefix" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)" "$expected"
check "the program is executable" test -x "$prefix/bin/glviewer"
check "the sample picture is the repository's" cmp -s "$source_dir/assets/tekstura.jpg" "$prefix/share/glviewer/tekstura.jpg"
for icon in "$prefix"/share/icons/hicolor/*/apps/glviewer.png; do
  n=$(basename "$(dirname "$(dirname "$icon")")")
  check "icon $n has that size" equals "$(identify -format '%wx%h' "$icon")" "$n"
  check "icon $n is the one tools/make-icon.sh drew" cmp -s "$source_dir/assets/icons/glviewer-${n%x*}.png" "$icon"
done

# ---- The desktop entry and the AppStream file ----
entry="$prefix/share/applications/$id.desktop"
check "desktop-file-validate passes" quietly desktop-file-validate "$entry"
value() { sed -n "s/^$1=//p" "$entry"; }
check "Path= is the folder of the sample picture" equals "$(value Path)" "$prefix/share/glviewer"
check "Icon= names the theme's icon" equals "$(value Icon)" glviewer
check "the entry opens JPEG pictures" equals "$(value MimeType)" "image/jpeg;"
check "KDE ranks the entry below other picture viewers" equals "$(value InitialPreference)" 0
# The entry's Exec= quotes a path with a blank as a shell would; %f stands
# for the one picture a file manager hands over, and for nothing from the menu.
eval "exec_words=($(value Exec))"
check "Exec= starts the installed program with the picture" \
  equals "${exec_words[*]}" "$prefix/bin/glviewer %f"
menu_words=("${exec_words[@]:0:1}")
metainfo="$prefix/share/metainfo/$id.metainfo.xml"
check "the scalable icon is the repository's" \
  cmp -s "$source_dir/assets/icons/glviewer.svg" "$prefix/share/icons/hicolor/scalable/apps/glviewer.svg"
# The AppStream file as this build wrote it, and as a build with a homepage
# writes it (the same install script, run with one setting more): with a
# homepage nothing is remarked; without one AppStream 1.0 warns of that
# alone (docs/packaging.md).
with_homepage="$work/with homepage"
cmake -DCMAKE_INSTALL_PREFIX="$with_homepage" -DGLVIEWER_SOURCE_DIR="$source_dir" -DGLVIEWER_BINARY_DIR="$work" \
  -DGLVIEWER_VERSION=1.0.0 -DGLVIEWER_APP_ID="$id" -DGLVIEWER_DEVELOPER_ID="${id%.glviewer}" \
  -DGLVIEWER_RELEASE_DATE=2026-12-24 -DGLVIEWER_MAINTAINER="$(cached GLVIEWER_MAINTAINER)" \
  -DGLVIEWER_HOMEPAGE=https://glviewer.example.net/ -DGLVIEWER_APPSTREAM_VERSION="$(cached GLVIEWER_APPSTREAM_VERSION)" \
  -DBINDIR=bin -DDATADIR=share -DMANDIR=share/man -DDOCDIR=share/doc/glviewer \
  -P "$source_dir/packaging/install-configured.cmake" >"$work/homepage.log" 2>&1
check "the install script writes the AppStream file with a homepage" equals "$?" 0
homepage_metainfo="$with_homepage/share/metainfo/$id.metainfo.xml"
check "with a homepage, the AppStream file names it" \
  grep -qxF '  <url type="homepage">https://glviewer.example.net/</url>' "$homepage_metainfo"
for file in "$homepage_metainfo" "$metainfo"; do
  said=$(appstreamcli validate --pedantic --no-net --no-color "$file" 2>&1)
  validated=$?
  remarks=$(grep -E '^[EWIP]: ' <<<"$said")
  if [ "$file" = "$metainfo" ] && [ -z "$(cached GLVIEWER_HOMEPAGE)" ] &&
     grep -qE '^W: [^ ]+: url-homepage-missing$' <<<"$remarks"; then
    check "without a homepage, appstreamcli validate --pedantic remarks only that" \
      equals "$(grep -cv url-homepage-missing <<<"$remarks")" 0
    continue
  fi
  what=${file#"$work/"}
  check "appstreamcli validate --pedantic passes ($what)" equals "$validated" 0
  check "appstreamcli validate --pedantic remarks nothing ($what)" equals "$remarks" ""
done
check "no line is left empty where a setting was" bash -c "! grep -qxE ' *' '$metainfo'"
check "the AppStream file launches the desktop entry" \
  grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo"
check "the AppStream file names the entry's program" grep -qF "<binary>glviewer</binary>" "$metainfo"
appstreamcli compose --prefix=/ --origin glviewer --result-root="$work/catalogue" "$prefix" >"$work/compose.log" 2>&1
check "appstreamcli compose succeeds on the installed tree" equals "$?" 0
zcat "$work"/catalogue/share/swcatalog/xml/glviewer.xml.gz >"$work/catalogue.xml" 2>/dev/null
check "the composed catalogue holds the component" grep -qF "<id>$id</id>" "$work/catalogue.xml"
check "the composed component has the entry's name" grep -qF "<name>glviewer</name>" "$work/catalogue.xml"
check "the composed component has the icon" grep -q "<icon type=\"cached\"" "$work/catalogue.xml"
for lang in en pl; do
  attr=""
  [ "$lang" = en ] || attr=" xml:lang=\"$lang\""
  check "the composed component has a summary and a description ($lang)" \
    bash -c "grep -qF '<summary$attr>' '$work/catalogue.xml' && grep -qF '<description$attr>' '$work/catalogue.xml'"
done

# ---- The manual page ----
page="$prefix/share/man/man1/glviewer.1.gz"
LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" >"$work/page.txt" 2>"$work/page.err"
check "the manual page renders" equals "$?" 0
check "the manual page renders without warnings" equals "$(cat "$work/page.err")" ""
zcat "$page" >"$work/glviewer.1"
check "mandoc -Tlint finds nothing" equals "$(mandoc -Tlint "$work/glviewer.1" 2>&1)" ""
# Dated from the source, not from the day of the build: SOURCE_DATE_EPOCH,
# else the last commit's time.
if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
  source_day=$(date -u -d "@$SOURCE_DATE_EPOCH" +%F)
elif [ "$(git -C "$source_dir" rev-parse --show-toplevel 2>/dev/null)" = "$source_dir" ]; then
  source_day=$(TZ=UTC0 git -C "$source_dir" log -1 --format=%cd --date=format-local:%F)
else
  source_day='[0-9]{4}-[0-9]{2}-[0-9]{2}'
fi
check "the manual page is dated from the source ($source_day)" \
  grep -qE "^\.TH GLVIEWER 1 \"$source_day\" " "$work/glviewer.1"
for section in NAME SYNOPSIS DESCRIPTION OPTIONS KEYS FILES ENVIRONMENT "EXIT STATUS"; do
  check "the manual page has $section" grep -q "^$section\$" "$work/page.txt"
done
check "the manual page names the installed sample picture" grep -qF "$prefix/share/glviewer/tekstura.jpg" "$work/page.txt"
for k in "1 – 4" Q W E R T Y U F1 Esc; do
  check "the manual page explains key $k" grep -qE "^ +$k( |\$)" "$work/page.txt"
done

# ---- Started as a menu starts it: in Path=, from a home without pictures ----
mkdir -p "$work/home"
if check "the entry's program opens its window" \
  start_in "$(value Path)" env HOME="$work/home" "${menu_words[@]}"; then
  check "from the menu, Y shows the sphere" show_sphere
  key u
  check "from the menu, U wraps the sphere in the sample picture" within 10 sphere_shows "$saturated" 2
  check "from the menu, no message" boxes_are 0
  for n in 16 32 48 64; do
    cp "$prefix/share/icons/hicolor/${n}x$n/apps/glviewer.png" "$work/icon$n.png"
    check "the window's ${n}x$n icon is the installed one" window_icon_matches "$win" "$work/icon$n.png"
  done
  xdotool mousemove "$centre_x" "$centre_y"
  key Escape
  await_end
  check "Esc ends it with status 0" equals "$status" 0
fi

# ---- Started as a file manager starts it: "Open with glviewer" on a picture ----
# GLib's launcher, which GNOME's and Xfce's file managers use, reads the
# entry; the picture, in a folder with a blank in its name, is magenta,
# which the sample picture nowhere is.
update-desktop-database "$prefix/share/applications"
check "file managers offer the entry for JPEG pictures" grep -qxF "	$id.desktop" \
  <(env XDG_DATA_DIRS="$prefix/share" XDG_DATA_HOME="$work/home/share" XDG_CONFIG_HOME="$work/home/config" \
        XDG_CONFIG_DIRS="$work/home/config" gio mime image/jpeg)
mkdir -p "$work/my pictures"
picture="$work/my pictures/magenta.jpg"
convert -size 256x128 xc:'#d020d0' -quality 95 "$picture"
magenta='[ $((r - g)) -gt 60 ] && [ $((b - g)) -gt 60 ]'
(cd "$work" && HOME="$work/home" gio launch "$entry" "$picture" >"$work/out" 2>"$work/err")
check "gio launch starts the entry" equals "$?" 0
win=$(timeout $(scaled 20) xdotool search --sync --onlyvisible --name '^OpenGL ' 2>/dev/null | head -n 1)
if check "the file manager's start opens the window" test -n "$win"; then
  pid=$(xdotool getwindowpid "$win")
  check "it runs the installed program with the picture" \
    equals "$(tr '\0' '|' <"/proc/$pid/cmdline")" "$prefix/bin/glviewer|$picture|"
  check "it runs in the entry's Path=" equals "$(readlink "/proc/$pid/cwd")" "$prefix/share/glviewer"
  check "from the file manager, Y shows the sphere" show_sphere
  key u
  check "from the file manager, U wraps the sphere in that picture" within 10 sphere_shows "$magenta" 4
  check "from the file manager, no message" boxes_are 0
  xdotool mousemove "$centre_x" "$centre_y"
  key Escape
  # The launcher leaves the program to the system's first process, which may
  # be slow to reap it: a process that is only a zombie has ended.
  ended() { [ ! -e "/proc/$pid" ] || [ "$(sed 's/.*) //' "/proc/$pid/stat" | cut -d' ' -f1)" = Z ]; }
  check "Esc ends it" within 10 ended
fi

summary
