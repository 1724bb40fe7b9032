# Run by `cmake --install` (and by CPack): writes the desktop entry, the
# AppStream file, the manual page and the changelog with the folders of the
# prefix actually installed to, which is known only now, and installs them.
# Expects GLVIEWER_SOURCE_DIR, GLVIEWER_BINARY_DIR, GLVIEWER_VERSION,
# GLVIEWER_APP_ID, GLVIEWER_DEVELOPER_ID, GLVIEWER_RELEASE_DATE,
# GLVIEWER_MAINTAINER, GLVIEWER_HOMEPAGE (may be empty),
# GLVIEWER_APPSTREAM_VERSION, and the relative
# BINDIR, DATADIR, MANDIR and DOCDIR.

# The manual page's date is the source's (SOURCE_DATE_EPOCH, which
# string(TIMESTAMP) reads), not the day of the build.
include("${GLVIEWER_SOURCE_DIR}/packaging/SourceDate.cmake")
string(TIMESTAMP GLVIEWER_MAN_DATE "%Y-%m-%d" UTC)
# The project's web page, where it has one.
set(GLVIEWER_METAINFO_URL "")
if(GLVIEWER_HOMEPAGE)
  set(GLVIEWER_METAINFO_URL "<url type=\"homepage\">${GLVIEWER_HOMEPAGE}</url>")
endif()
set(prefix "${CMAKE_INSTALL_PREFIX}")
set(GLVIEWER_PICTURE_DIR "${prefix}/${DATADIR}/glviewer")
# Installed where every login's PATH looks, the entry names the program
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

# Written in a folder of the build tree of their own for each destination
# (installs to two places may run at once), then installed as any file is:
# with DESTDIR, the usual permissions and folders, and in the manifest.
string(MD5 destination "$ENV{DESTDIR}${prefix}")
set(out "${GLVIEWER_BINARY_DIR}/packaging/installed-${destination}")
file(REMOVE_RECURSE "${out}")
configure_file("${GLVIEWER_SOURCE_DIR}/packaging/glviewer.desktop.in" "${out}/${GLVIEWER_APP_ID}.desktop" @ONLY)
# The developer in the form of the AppStream the system reads.
set(developer "glviewer developers")
if(GLVIEWER_APPSTREAM_VERSION VERSION_LESS 1.0)
  set(GLVIEWER_METAINFO_DEVELOPER "<developer_name>${developer}</developer_name>")
else()
  set(GLVIEWER_METAINFO_DEVELOPER "<developer id=\"${GLVIEWER_DEVELOPER_ID}\">\n    <name>${developer}</name>\n  </developer>")
endif()
# A line that a setting left empty is left out.
file(READ "${GLVIEWER_SOURCE_DIR}/packaging/metainfo.xml.in" metainfo)
string(CONFIGURE "${metainfo}" metainfo @ONLY)
string(REGEX REPLACE "\n[ ]+\n" "\n" metainfo "${metainfo}")
file(WRITE "${out}/${GLVIEWER_APP_ID}.metainfo.xml" "${metainfo}")
configure_file("${GLVIEWER_SOURCE_DIR}/docs/glviewer.1.in" "${out}/glviewer.1" @ONLY)
configure_file("${GLVIEWER_SOURCE_DIR}/packaging/changelog.in" "${out}/changelog" @ONLY)
# The manual page and the changelog are kept compressed, without a time stamp
# in the file.
foreach(file glviewer.1 changelog)
  execute_process(COMMAND gzip -9nf "${out}/${file}" RESULT_VARIABLE gzipped)
  if(NOT gzipped EQUAL 0)
    message(FATAL_ERROR "gzip could not compress ${out}/${file}")
  endif()
endforeach()
file(INSTALL "${out}/${GLVIEWER_APP_ID}.desktop" DESTINATION "${prefix}/${DATADIR}/applications")
file(INSTALL "${out}/${GLVIEWER_APP_ID}.metainfo.xml" DESTINATION "${prefix}/${DATADIR}/metainfo")
file(INSTALL "${out}/glviewer.1.gz" DESTINATION "${prefix}/${MANDIR}/man1")
file(INSTALL "${out}/changelog.gz" DESTINATION "${prefix}/${DOCDIR}")
file(REMOVE_RECURSE "${out}")
