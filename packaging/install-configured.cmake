# Run by `cmake --install` (and by CPack): writes the desktop entry, the
# AppStream file, the manual page and the changelog with the folders of the
# prefix actually installed to, which is known only now. Expects
# GLVIEWER_SOURCE_DIR, GLVIEWER_VERSION, GLVIEWER_APP_ID,
# GLVIEWER_RELEASE_DATE, GLVIEWER_MAN_DATE, GLVIEWER_MAINTAINER, and the
# relative BINDIR, DATADIR, MANDIR and DOCDIR.
set(prefix "${CMAKE_INSTALL_PREFIX}")
set(GLVIEWER_PICTURE_DIR "${prefix}/${DATADIR}/glviewer")
# Installed where every session's PATH looks, the entry names the program
# alone, as file managers show it; anywhere else by its whole path.
set(exec "${prefix}/${BINDIR}/glviewer")
if(exec STREQUAL "/usr/bin/glviewer" OR exec STREQUAL "/usr/local/bin/glviewer")
  set(exec glviewer)
endif()
# A desktop entry's Exec= splits at blanks and gives meaning to a few signs:
# such a path is quoted, its specials escaped.
if(exec MATCHES "[ \t\"'\\\\$`%]")
  string(REPLACE "\\" "\\\\" exec "${exec}")
  string(REPLACE "\"" "\\\"" exec "${exec}")
  string(REPLACE "$" "\\$" exec "${exec}")
  string(REPLACE "`" "\\`" exec "${exec}")
  string(REPLACE "%" "%%" exec "${exec}")
  set(exec "\"${exec}\"")
  # The entry file itself escapes backslashes once more.
  string(REPLACE "\\" "\\\\" exec "${exec}")
endif()
set(GLVIEWER_EXEC "${exec}")
set(GLVIEWER_DESKTOP_FILE "${prefix}/${DATADIR}/applications/${GLVIEWER_APP_ID}.desktop")

set(stage "$ENV{DESTDIR}${prefix}")
set(written
    "${stage}/${DATADIR}/applications/${GLVIEWER_APP_ID}.desktop"
    "${stage}/${DATADIR}/metainfo/${GLVIEWER_APP_ID}.metainfo.xml")
configure_file("${GLVIEWER_SOURCE_DIR}/packaging/glviewer.desktop.in"
               "${stage}/${DATADIR}/applications/${GLVIEWER_APP_ID}.desktop" @ONLY)
configure_file("${GLVIEWER_SOURCE_DIR}/packaging/metainfo.xml.in"
               "${stage}/${DATADIR}/metainfo/${GLVIEWER_APP_ID}.metainfo.xml" @ONLY)
# The manual page and the changelog are kept compressed, without a time stamp
# in the file.
configure_file("${GLVIEWER_SOURCE_DIR}/docs/glviewer.1.in" "${stage}/${MANDIR}/man1/glviewer.1" @ONLY)
configure_file("${GLVIEWER_SOURCE_DIR}/packaging/changelog.in" "${stage}/${DOCDIR}/changelog" @ONLY)
foreach(file "${stage}/${MANDIR}/man1/glviewer.1" "${stage}/${DOCDIR}/changelog")
  execute_process(COMMAND gzip -9nf "${file}" RESULT_VARIABLE gzipped)
  if(NOT gzipped EQUAL 0)
    message(FATAL_ERROR "gzip could not compress ${file}")
  endif()
  list(APPEND written "${file}.gz")
endforeach()
foreach(file IN LISTS written)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${file}")
  message(STATUS "Installing: ${file}")
endforeach()
