#!/usr/bin/env bash
# `cmake --install` into a fresh prefix (with a blank in its path): what it
# puts where, the desktop entry, the manual page, and the viewer started as a
# menu would start it from that entry.
# Usage: install.sh BUILD-DIR SOURCE-DIR   (DISPLAY must name an X server)
set -u
build=$(realpath "$1")
source_dir=$(realpath "$2")
source "$source_dir/tests/support/drive-viewer.sh"
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
prefix="$work/pre fix"

cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1
check "cmake --install succeeds" equals "$?" 0

expected="bin/glviewer
share/applications/glviewer.desktop
share/glviewer/tekstura.jpg
share/icons/hicolor/128x128/apps/glviewer.png
share/icons/hicolor/16x16/apps/glviewer.png
share/icons/hicolor/256x256/apps/glviewer.png
share/icons/hicolor/32x32/apps/glviewer.png
share/icons/hicolor/48x48/apps/glviewer.png
share/icons/hicolor/64x64/apps/glviewer.png
share/man/man1/glviewer.1.gz"
check "the installed files, and no others" \
  equals "$(cd "$prefix" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)" "$expected"
check "the program is executable" test -x "$prefix/bin/glviewer"
check "the sample picture is the repository's" cmp -s "$source_dir/assets/tekstura.jpg" "$prefix/share/glviewer/tekstura.jpg"
for icon in "$prefix"/share/icons/hicolor/*/apps/glviewer.png; do
  n=$(basename "$(dirname "$(dirname "$icon")")")
  check "icon $n has that size" equals "$(identify -format '%wx%h' "$icon")" "$n"
  check "icon $n is the one tools/make-icon.sh drew" cmp -s "$source_dir/assets/icons/glviewer-${n%x*}.png" "$icon"
done

# ---- The desktop entry ----
entry="$prefix/share/applications/glviewer.desktop"
check "desktop-file-validate passes" desktop-file-validate "$entry"
value() { sed -n "s/^$1=//p" "$entry"; }
check "Path= is the folder of the sample picture" equals "$(value Path)" "$prefix/share/glviewer"
check "Icon= names the theme's icon" equals "$(value Icon)" glviewer
# The entry's Exec= quotes a path with a blank as a shell would.
eval "exec_words=($(value Exec))"
check "Exec= starts the installed program" equals "${exec_words[*]}" "$prefix/bin/glviewer"

# ---- The manual page ----
page="$prefix/share/man/man1/glviewer.1.gz"
LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" >"$work/page.txt" 2>"$work/page.err"
check "the manual page renders" equals "$?" 0
check "the manual page renders without warnings" equals "$(cat "$work/page.err")" ""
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
  start_in "$(value Path)" env HOME="$work/home" "${exec_words[@]}"; then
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

summary
