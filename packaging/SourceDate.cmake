# Sets SOURCE_DATE_EPOCH where the environment gives none, from the source
# itself: the last commit's time in a git checkout, the time written into
# packaging/source-date by `git archive` in a release tarball, else the
# changelog's newest entry. The manual page's date and every file's time in
# the package come from it, so that two builds of one source are the same
# whenever and wherever they run. Expects GLVIEWER_SOURCE_DIR.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH} OR "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(epoch "")
  # Only a checkout whose top is this very folder: a tarball unpacked inside
  # some other repository is not that repository's last commit.
  execute_process(COMMAND git -C "${GLVIEWER_SOURCE_DIR}" rev-parse --show-toplevel
                  OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE got ERROR_QUIET)
  if(got EQUAL 0)
    file(REAL_PATH "${top}" top)
    file(REAL_PATH "${GLVIEWER_SOURCE_DIR}" here)
    if(top STREQUAL here)
      execute_process(COMMAND git -C "${GLVIEWER_SOURCE_DIR}" log -1 --format=%ct
                      OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endif()
  endif()
  if(NOT epoch MATCHES "^[0-9]+$")
    file(STRINGS "${GLVIEWER_SOURCE_DIR}/packaging/source-date" epoch LIMIT_COUNT 1)
  endif()
  if(NOT epoch MATCHES "^[0-9]+$")
    file(STRINGS "${GLVIEWER_SOURCE_DIR}/packaging/changelog.in" signature REGEX "^ -- " LIMIT_COUNT 1)
    string(REGEX REPLACE "^ -- .*  " "" day "${signature}")
    execute_process(COMMAND date -u -d "${day}" +%s OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE)
  endif()
  if(epoch MATCHES "^[0-9]+$")
    set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
  else()
    message(WARNING "No date for the source: the package carries the build's times")
  endif()
endif()
