# The one place of the program's identity. The project has no domain of its
# own, so the defaults are reserved example names: good for a package built
# and installed on one's own machine, refused for a release
# (GLVIEWER_RELEASE, which scripts/release.sh sets), for which a packager
# gives their own.
#  - GLVIEWER_APP_ID: the id for desktops and software centres, a reverse
#    domain name: the desktop entry is <id>.desktop, the AppStream file
#    <id>.metainfo.xml, and the AppStream developer's id is the domain part.
#  - GLVIEWER_MAINTAINER: the package's Maintainer field and the changelog's
#    signature. DEBFULLNAME and DEBEMAIL, which Debian's own tools read,
#    are not looked at: the package is the same whoever builds it.
#  - GLVIEWER_HOMEPAGE: the project's web page, in the control file's
#    Homepage field and the AppStream file's url; none by default.
if(CMAKE_SCRIPT_MODE_FILE)
  # Run alone (cmake -DGLVIEWER_...=... -P Identity.cmake), as release.sh
  # does before it writes anything: the same checks, the same defaults.
  if(NOT DEFINED GLVIEWER_APP_ID)
    set(GLVIEWER_APP_ID org.example.glviewer)
  endif()
  if(NOT DEFINED GLVIEWER_MAINTAINER)
    set(GLVIEWER_MAINTAINER "glviewer developers <glviewer@example.org>")
  endif()
  if(NOT DEFINED GLVIEWER_HOMEPAGE)
    set(GLVIEWER_HOMEPAGE "")
  endif()
else()
  set(GLVIEWER_APP_ID org.example.glviewer CACHE STRING
      "The program's id for desktops and software centres, a reverse domain name")
  set(GLVIEWER_MAINTAINER "glviewer developers <glviewer@example.org>" CACHE STRING
      "The package's maintainer, as \"Full Name <address>\"")
  set(GLVIEWER_HOMEPAGE "" CACHE STRING "The project's web page (https://...), if it has one")
  option(GLVIEWER_RELEASE "Refuse the reserved example identity: the build is to be published" OFF)
endif()

if(NOT GLVIEWER_APP_ID MATCHES "^[a-z][a-z0-9]*([.][a-z][a-z0-9-]*)+[.]glviewer$")
  message(FATAL_ERROR "GLVIEWER_APP_ID must be a reverse domain name ending in .glviewer, such as "
                      "org.example.glviewer, not \"${GLVIEWER_APP_ID}\"")
endif()
if(NOT GLVIEWER_MAINTAINER MATCHES "^[^<>]+ <[^<> ]+@([^<> @]+)>$")
  message(FATAL_ERROR "GLVIEWER_MAINTAINER must read \"Full Name <name@domain>\", not \"${GLVIEWER_MAINTAINER}\"")
endif()
set(maintainer_domain "${CMAKE_MATCH_1}")
set(homepage_domain "")
if(NOT GLVIEWER_HOMEPAGE STREQUAL "")
  if(NOT GLVIEWER_HOMEPAGE MATCHES "^https?://([A-Za-z0-9.-]+)(:[0-9]+)?(/[^] <>\"'&]*)?$")
    message(FATAL_ERROR "GLVIEWER_HOMEPAGE must be a web address (https://...), not \"${GLVIEWER_HOMEPAGE}\"")
  endif()
  set(homepage_domain "${CMAKE_MATCH_1}")
endif()
string(REGEX REPLACE "[.][^.]*$" "" GLVIEWER_DEVELOPER_ID "${GLVIEWER_APP_ID}")

# The names kept for examples and tests (RFC 2606, RFC 6761): example.org,
# .com and .net, and the top-level .example, .test, .invalid and .localhost.
function(glviewer_reserved_domain domain result)
  string(TOLOWER "${domain}" domain)
  set(${result} FALSE PARENT_SCOPE)
  if(domain MATCHES "(^|[.])example[.](org|com|net)$" OR domain MATCHES "(^|[.])(example|test|invalid|localhost)$")
    set(${result} TRUE PARENT_SCOPE)
  endif()
endfunction()
string(REGEX REPLACE "^([^.]+)[.]([^.]+).*" "\\2.\\1" app_domain "${GLVIEWER_APP_ID}")
set(examples "")
glviewer_reserved_domain("${app_domain}" reserved)
if(reserved)
  list(APPEND examples "GLVIEWER_APP_ID (${GLVIEWER_APP_ID})")
endif()
glviewer_reserved_domain("${maintainer_domain}" reserved)
if(reserved)
  list(APPEND examples "GLVIEWER_MAINTAINER (${GLVIEWER_MAINTAINER})")
endif()
if(homepage_domain)
  glviewer_reserved_domain("${homepage_domain}" reserved)
  if(reserved)
    list(APPEND examples "GLVIEWER_HOMEPAGE (${GLVIEWER_HOMEPAGE})")
  endif()
endif()
# Where --help sends bug reports: the maintainer's address and the home page,
# each only where it is not a reserved example.
string(REGEX REPLACE "^.*<(.*)>$" "\\1" GLVIEWER_BUG_ADDRESS "${GLVIEWER_MAINTAINER}")
glviewer_reserved_domain("${maintainer_domain}" reserved)
if(reserved)
  set(GLVIEWER_BUG_ADDRESS "")
endif()
set(GLVIEWER_HOME_PAGE "${GLVIEWER_HOMEPAGE}")
if(homepage_domain)
  glviewer_reserved_domain("${homepage_domain}" reserved)
  if(reserved)
    set(GLVIEWER_HOME_PAGE "")
  endif()
endif()
if(examples)
  list(JOIN examples ", " examples)
  if(GLVIEWER_RELEASE)
    message(FATAL_ERROR "A release needs the packager's own identity, but these are reserved examples: ${examples}. "
                        "Give your own (docs/packaging.md).")
  endif()
  message(STATUS "Example identity, fit for this machine only: ${examples}")
endif()

