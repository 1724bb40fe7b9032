# Run by `cmake --install` (and by CPack): writes the desktop entry and the
# manual page with the folders of the prefix actually installed to, which is
# known only now. Expects GLVIEWER_SOURCE_DIR, GLVIEWER_VERSION, and the
# relative BINDIR, DATADIR and MANDIR.
set(prefix "${CMAKE_INSTALL_PREFIX}")
set(GLVIEWER_PICTURE_DIR "${prefix}/${DATADIR}/glviewer")
set(exec "${prefix}/${BINDIR}/glviewer")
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
set(GLVIEWER_DESKTOP_FILE "${prefix}/${DATADIR}/applications/glviewer.desktop")

set(stage "$ENV{DESTDIR}${prefix}")
configure_file("${GLVIEWER_SOURCE_DIR}/packaging/glviewer.desktop.in"
               "${stage}/${DATADIR}/applications/glviewer.desktop" @ONLY)
# Manual pages are kept compressed, without a time stamp in the file.
set(page "${stage}/${MANDIR}/man1/glviewer.1")
configure_file("${GLVIEWER_SOURCE_DIR}/docs/glviewer.1.in" "${page}" @ONLY)
execute_process(COMMAND gzip -9nf "${page}" RESULT_VARIABLE gzipped)
if(NOT gzipped EQUAL 0)
  message(FATAL_ERROR "gzip could not compress ${page}")
endif()
foreach(file "${stage}/${DATADIR}/applications/glviewer.desktop" "${page}.gz")
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${file}")
  message(STATUS "Installing: ${file}")
endforeach()
