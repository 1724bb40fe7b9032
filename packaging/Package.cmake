# Installing and the Debian package: the program built with Debian's
# hardening flags, what `cmake --install` puts where, and CPack's settings.
# Included by the top CMakeLists.txt once the program's targets exist.

include(GNUInstallDirs)
include(CheckCXXCompilerFlag)

# ---- Who the package is and who answers for it ----
include(${CMAKE_CURRENT_LIST_DIR}/Identity.cmake)
target_compile_definitions(unit1 PRIVATE GLVIEWER_BUG_ADDRESS="${GLVIEWER_BUG_ADDRESS}"
                                         GLVIEWER_HOME_PAGE="${GLVIEWER_HOME_PAGE}")

# The AppStream of the system the package is built for, which its software
# centres read: AppStream 1.0 names the developer in <developer id=...>
# and calls the older <developer_name> deprecated, 0.16 (Debian 12) knows
# only <developer_name>. Taken from the system's appstreamcli, else from the
# version apt offers, else 1.0.
if(NOT DEFINED CACHE{GLVIEWER_APPSTREAM_VERSION})
  set(appstream "")
  find_program(APPSTREAMCLI appstreamcli)
  if(APPSTREAMCLI)
    execute_process(COMMAND ${APPSTREAMCLI} --version OUTPUT_VARIABLE appstream ERROR_QUIET)
    string(REGEX MATCH "[0-9]+[.][0-9]+" appstream "${appstream}")
  endif()
  if(NOT appstream)
    execute_process(COMMAND apt-cache show --no-all-versions appstream OUTPUT_VARIABLE appstream ERROR_QUIET)
    string(REGEX MATCH "\nVersion: ([0-9]+[.][0-9]+)" appstream "\n${appstream}")
    set(appstream "${CMAKE_MATCH_1}")
  endif()
  if(NOT appstream)
    set(appstream 1.0)
  endif()
  set(GLVIEWER_APPSTREAM_VERSION "${appstream}" CACHE STRING "The AppStream version whose form the metadata takes")
endif()

# The window tells the desktop the same id (Qt's desktop file name), so that a
# Wayland compositor matches it with the entry and shows the entry's icon.
target_compile_definitions(platform PRIVATE GLVIEWER_APP_ID="${GLVIEWER_APP_ID}")
# The changelog's newest entry is this version's release (the top
# CMakeLists.txt takes the version from it); its day is the AppStream
# release's.
file(STRINGS packaging/changelog.in changelog_lines)
list(FILTER changelog_lines INCLUDE REGEX "^ -- ")
list(GET changelog_lines 0 signature)
if(NOT signature MATCHES "  [A-Z][a-z][a-z], ([0-9][0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
  message(FATAL_ERROR "packaging/changelog.in: no date in \"${signature}\"")
endif()
set(day ${CMAKE_MATCH_1})
set(year ${CMAKE_MATCH_3})
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months ${CMAKE_MATCH_2} month)
math(EXPR month "${month} + 1" OUTPUT_FORMAT DECIMAL)
string(LENGTH "${month}" digits)
if(digits EQUAL 1)
  set(month "0${month}")
endif()
set(GLVIEWER_RELEASE_DATE "${year}-${month}-${day}")

# ---- Hardening ----
# Debian's flags as dpkg-buildflags gives them with every hardening feature
# on (stack protector, fortified functions, read-only relocations, immediate
# binding), less its optimisation and debugging choices, which stay the build
# type's; and, where this compiler takes them and dpkg does not add them yet,
# control-flow protection (CET) and stack clash protection. Off for the
# sanitizer builds, whose own checks fortified functions would bypass, and
# for cross builds, for which this machine's dpkg speaks of another processor.
set(hardening_default ON)
if(CMAKE_CROSSCOMPILING OR CMAKE_CXX_FLAGS MATCHES "-fsanitize")
  set(hardening_default OFF)
endif()
option(GLVIEWER_HARDENING "Build the program with Debian's hardening flags (dpkg-buildflags)" ${hardening_default})
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
set(GLVIEWER_HARDENING_COMPILE "")
set(GLVIEWER_HARDENING_LINK "")
if(GLVIEWER_HARDENING AND NOT DPKG_BUILDFLAGS)
  message(WARNING "GLVIEWER_HARDENING is on but dpkg-buildflags (package dpkg-dev) is missing: built without Debian's hardening flags")
elseif(GLVIEWER_HARDENING)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env "DEB_BUILD_MAINT_OPTIONS=hardening=+all"
                            ${DPKG_BUILDFLAGS} --get ${kind}
                    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE got)
    if(NOT got EQUAL 0)
      message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed")
    endif()
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^-g|^-O|-prefix-map=")
    if(kind STREQUAL LDFLAGS)
      list(APPEND GLVIEWER_HARDENING_LINK ${flags})
    else()
      list(APPEND GLVIEWER_HARDENING_COMPILE ${flags})
    endif()
  endforeach()
  foreach(flag -fcf-protection -fstack-clash-protection)
    string(MAKE_C_IDENTIFIER "GLVIEWER_CXX_HAS${flag}" known)
    if(NOT flag IN_LIST GLVIEWER_HARDENING_COMPILE)
      check_cxx_compiler_flag(${flag} ${known})
      if(${known})
        list(APPEND GLVIEWER_HARDENING_COMPILE ${flag})
      endif()
    endif()
  endforeach()
  message(STATUS "Hardening: ${GLVIEWER_HARDENING_COMPILE} ${GLVIEWER_HARDENING_LINK}")
endif()

# glviewer_harden(PROGRAM LIBRARY...): the shipped program and every library
# of ours linked into it.
function(glviewer_harden program)
  foreach(target ${program} ${ARGN})
    target_compile_options(${target} PRIVATE ${GLVIEWER_HARDENING_COMPILE})
  endforeach()
  target_link_options(${program} PRIVATE ${GLVIEWER_HARDENING_LINK})
endfunction()
glviewer_harden(glviewer unit1 platform glwektory)

# ---- Installing ----
# Folders made by the install are asked for as 0755, as Debian wants them
# (files get 0644 or 0755 anyway); mkdir still applies the umask, which
# CPackPreBuild.cmake undoes in the package.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# The program, its sample picture beside which the menu entry starts it, the
# icon theme's entry and the copyright; the desktop entry, the AppStream
# file, the manual page and the changelog are written by
# install-configured.cmake with the prefix actually installed to.
install(TARGETS glviewer RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (CPack's) also drops the compiler's notes, as Debian's
# dh_strip does.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/glviewer\"
                    RESULT_VARIABLE stripped)
    if(NOT stripped EQUAL 0)
      message(FATAL_ERROR \"strip could not remove the compiler's notes from glviewer\")
    endif()
  endif()")
install(FILES assets/tekstura.jpg DESTINATION ${CMAKE_INSTALL_DATADIR}/glviewer)
foreach(icon IN LISTS GLVIEWER_ICONS)
  string(REGEX REPLACE ".*glviewer-([0-9]+)[.]png$" "\\1" size "${icon}")
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME glviewer.png)
endforeach()
install(FILES packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

install(FILES assets/icons/glviewer.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(CODE "
  set(GLVIEWER_SOURCE_DIR \"${PROJECT_SOURCE_DIR}\")
  set(GLVIEWER_BINARY_DIR \"${PROJECT_BINARY_DIR}\")
  set(GLVIEWER_VERSION \"${PROJECT_VERSION}\")
  set(GLVIEWER_APP_ID \"${GLVIEWER_APP_ID}\")
  set(GLVIEWER_RELEASE_DATE \"${GLVIEWER_RELEASE_DATE}\")
  set(GLVIEWER_MAINTAINER \"${GLVIEWER_MAINTAINER}\")
  set(GLVIEWER_HOMEPAGE \"${GLVIEWER_HOMEPAGE}\")
  set(GLVIEWER_DEVELOPER_ID \"${GLVIEWER_DEVELOPER_ID}\")
  set(GLVIEWER_APPSTREAM_VERSION \"${GLVIEWER_APPSTREAM_VERSION}\")
  set(DOCDIR \"${CMAKE_INSTALL_DOCDIR}\")
  set(BINDIR \"${CMAKE_INSTALL_BINDIR}\")
  set(DATADIR \"${CMAKE_INSTALL_DATADIR}\")
  set(MANDIR \"${CMAKE_INSTALL_MANDIR}\")
  include(\"${PROJECT_SOURCE_DIR}/packaging/install-configured.cmake\")")

# ---- The Debian package ----
# Debian's own libraries, found by dpkg-shlibdeps from the program's links;
# nothing is bundled.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME glviewer)
set(CPACK_PACKAGE_VENDOR "glviewer developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "interactive OpenGL 1.1 demonstration viewer")
set(CPACK_PACKAGE_DESCRIPTION
    "One fixed-size window with a lit four-faced figure, white axes and a sphere\n\
wrapped in a JPEG picture, steered by keyboard and mouse. Polish texts.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Every folder in the package is 0755, whatever the umask of the one who
# packs, and so are the package's own members 0644 (see the two scripts).
set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/packaging/CPackPreBuild.cmake")
set(CPACK_POST_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/packaging/CPackPostBuild.cmake")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${GLVIEWER_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(GLVIEWER_HOMEPAGE)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${GLVIEWER_HOMEPAGE}")
endif()
# Every file's time in the package is SOURCE_DATE_EPOCH, which CPack reads;
# where the environment gives none, this sets it from the source.
configure_file(packaging/CPackProject.cmake.in CPackProject.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_BINARY_DIR}/CPackProject.cmake")
# Wayland desktops need Qt's wayland platform, which the program does not link.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-wayland)
include(CPack)
