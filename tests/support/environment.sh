# The environment every test runs in, the same whatever the machine and the
# person running the suite hold: a home, a configuration and a runtime folder
# of the run's own (no user's window manager or compositor settings, no
# session bus, no display but the ones the run starts), one locale, one font
# family, and a pointer theme of the run's own whose every pointer is a single transparent
# pixel, so that a compositor which draws the pointer into its picture draws
# nothing. Source it and call private_environment FOLDER; a run started from
# one that already did keeps its environment.

# A pointer file (the Xcursor format) of one transparent pixel.
transparent_pointer() {  # transparent_pointer FILE
  local le32='
    function le(v) { printf "%c%c%c%c", v % 256, int(v / 256) % 256, int(v / 65536) % 256, int(v / 16777216) % 256 }
    BEGIN {
      printf "Xcur"; le(16); le(65536); le(1)          # header: size, version, one entry
      le(4294770690); le(1); le(28)                     # the entry: an image of nominal size 1, at 28
      le(36); le(4294770690); le(1); le(1)              # the image: header size, type, size, version
      le(1); le(1); le(0); le(0); le(0)                 # 1 x 1, hot spot 0,0, no delay
      le(0)                                             # its pixel, transparent
    }'
  LC_ALL=C awk "$le32" >"$1"
}

# The names toolkits and compositors ask a theme for (the pointer shapes and
# their older X names), all of them the transparent pixel.
pointer_names='default left_ptr arrow top_left_arrow left_arrow wait watch progress left_ptr_watch half-busy
  text xterm ibeam pointer hand hand1 hand2 pointing_hand grab grabbing openhand closedhand dnd-none
  crosshair cross tcross move fleur all-scroll not-allowed forbidden crossed_circle help question_arrow
  dnd-move dnd-copy dnd-link dnd-ask dnd-none dnd-no-drop no-drop grab_hand
  whats_this copy alias context-menu cell vertical-text col-resize row-resize split_h split_v
  ns-resize ew-resize nesw-resize nwse-resize n-resize s-resize e-resize w-resize
  ne-resize nw-resize se-resize sw-resize size_ver size_hor size_bdiag size_fdiag size_all
  sb_v_double_arrow sb_h_double_arrow top_side bottom_side left_side right_side
  top_left_corner top_right_corner bottom_left_corner bottom_right_corner v_double_arrow h_double_arrow
  up_arrow X_cursor pirate draft_large draft_small 00008160000006810000408080010102
  0426c94ea35c87780ff01dc239897213 3ecb610c1bf2410f44200f48c40d3599 08e8e1c95fe2fc01f976f1e063a24ccd'

# A test that cannot run here is skipped, not failed: ctest counts status
# 77 as skipped, and the line says which command is missing and where it
# comes from.
skip_unless_installed() {  # skip_unless_installed COMMAND...
  local tool package
  for tool in "$@"; do
    command -v "$tool" >/dev/null && continue
    case $tool in
      Xvfb) package=xvfb ;;
      xauth | xdotool | weston | mutter | sway | openbox | fluxbox | twm | lintian | mandoc | file) package=$tool ;;
      xwininfo | xprop | xwd) package=x11-utils ;;
      import | convert | compare | identify) package=imagemagick ;;
      cjpeg | djpeg | jpegtran) package=libjpeg-turbo-progs ;;
      kwin_wayland) package=kwin-wayland ;;
      Xwayland) package=xwayland ;;
      dbus-run-session | dbus-daemon) package=dbus-daemon ;;
      appstreamcli) package=appstream ;;
      desktop-file-validate | update-desktop-database) package=desktop-file-utils ;;
      dpkg-deb) package=dpkg ;;
      cpack) package=cmake ;;
      man) package=man-db ;;
      gio) package=libglib2.0-bin ;;
      qtpaths6) package=qt6-base-dev-tools ;;
      i3) package=i3-wm ;;
      *) package= ;;
    esac
    echo "skipped: $tool is not installed${package:+ (package $package)}"
    exit 77
  done
}

# The commands a test was registered as needing (GLVIEWER_NEEDS, set by
# the build), checked before anything starts.
skip_unless_installed ${GLVIEWER_NEEDS:-}

private_environment() {  # private_environment FOLDER
  [ -n "${GLVIEWER_PRIVATE_ENVIRONMENT:-}" ] && [ -d "$GLVIEWER_PRIVATE_ENVIRONMENT" ] && return 0
  local root=$1 name
  # Readable by all: a test may run the viewer as another user, who reads
  # the fonts and the pointers from here too.
  mkdir -p "$root"
  chmod 755 "$root"
  mkdir -p "$root/home/.config" "$root/home/.local/share" "$root/home/.cache" "$root/home/.local/state"
  mkdir -p -m 700 "$root/run"

  # Whatever the session started around the suite holds: its displays, its
  # bus, its desktop and toolkit settings, its input methods and keymaps,
  # its OpenGL overrides, its locale.
  unset DISPLAY WAYLAND_DISPLAY WAYLAND_SOCKET DBUS_SESSION_BUS_ADDRESS DBUS_SYSTEM_BUS_ADDRESS \
    SESSION_MANAGER XAUTHORITY XDG_CONFIG_DIRS XDG_DATA_DIRS XDG_SEAT XDG_VTNR XDG_SESSION_ID \
    DESKTOP_SESSION KDE_FULL_SESSION KDE_SESSION_VERSION GNOME_DESKTOP_SESSION_ID GNOME_SETUP_DISPLAY \
    XMODIFIERS FONTCONFIG_FILE FONTCONFIG_PATH LANGUAGE LC_ALL
  for name in $(compgen -e); do
    case $name in
      QT_* | QML_* | QML2_* | GTK_* | GDK_* | XKB_* | LIBGL_* | MESA_* | GALLIUM_* | XCURSOR_* | WESTON_* | \
        WLR_* | MUTTER_* | KWIN_* | CLUTTER_* | COGL_* | XDG_CURRENT_* | XDG_SESSION_* | LC_*) unset "$name" ;;
    esac
  done
  export LANG=C.UTF-8

  # The configuration, data and cache folders follow the home, so that a
  # test which gives a program another home moves them all.
  export HOME=$root/home XDG_RUNTIME_DIR=$root/run
  unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME

  # The pointer theme: the only folder anyone looks in for one.
  mkdir -p "$root/icons/glviewer-test/cursors"
  printf '[Icon Theme]\nName=glviewer-test\n' >"$root/icons/glviewer-test/index.theme"
  transparent_pointer "$root/icons/glviewer-test/cursors/default"
  for name in $pointer_names; do
    [ "$name" = default ] || ln -sfn default "$root/icons/glviewer-test/cursors/$name"
  done
  rm -rf "$root/icons/default" && cp -r "$root/icons/glviewer-test" "$root/icons/default"
  export XCURSOR_PATH=$root/icons XCURSOR_THEME=glviewer-test XCURSOR_SIZE=24

  # The fonts: DejaVu alone (the viewer's own dependencies bring it), with a
  # cache of the run's own, so that neither what else a machine has
  # installed nor the state of its font cache changes a title bar's height.
  mkdir -p "$root/fontconfig"
  cat >"$root/fontconfig/fonts.conf" <<EOF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/conf.d</include>
  <reset-dirs/>
  <dir>/usr/share/fonts/truetype/dejavu</dir>
  <cachedir>$root/fontconfig/cache</cachedir>
</fontconfig>
EOF
  export FONTCONFIG_FILE=$root/fontconfig/fonts.conf

  export GLVIEWER_PRIVATE_ENVIRONMENT=$root
}
