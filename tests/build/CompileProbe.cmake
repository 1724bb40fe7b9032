# Compiles the include probe with the very command the build would run for it
# (from compile_commands.json), its object thrown away: the build tree, whose
# programs other tests are running meanwhile, is neither built nor written to.
# Passes when the compiler cannot find the Qt header the probe includes.
# Usage: cmake -DCOMMANDS=<compile_commands.json> -DSOURCE=<probe> -P CompileProbe.cmake
file(READ "${COMMANDS}" json)
string(JSON count LENGTH "${json}")
set(command "")
if(count GREATER 0)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON file GET "${json}" ${i} file)
    if(file STREQUAL SOURCE)
      string(JSON command GET "${json}" ${i} command)
      string(JSON directory GET "${json}" ${i} directory)
    endif()
  endforeach()
endif()
if(command STREQUAL "")
  message(FATAL_ERROR "${COMMANDS} holds no command for ${SOURCE}")
endif()

separate_arguments(arguments UNIX_COMMAND "${command}")
list(FIND arguments -o at)
if(at LESS 0)
  message(FATAL_ERROR "the probe's command names no object file: ${command}")
endif()
math(EXPR at "${at} + 1")
list(REMOVE_AT arguments ${at})
list(INSERT arguments ${at} /dev/null)

execute_process(COMMAND ${arguments} WORKING_DIRECTORY "${directory}"
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(status EQUAL 0)
  message(FATAL_ERROR "code built against the viewer's libraries finds Qt's headers:\n  ${command}")
endif()
if(NOT output MATCHES "QObject.*(No such file|not found)")
  message(FATAL_ERROR "the probe failed, but not for want of the Qt header:\n${output}")
endif()
message(STATUS "code built against the viewer's libraries does not find <QObject>")
