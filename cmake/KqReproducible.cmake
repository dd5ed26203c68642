# The same source builds to the same bytes, whatever the folder and whenever
# it is built (https://reproducible-builds.org/specs/source-date-epoch/):
#
# - KQ_SOURCE_DATE_EPOCH is the one time every artefact carries: the
#   SOURCE_DATE_EPOCH of the configure's environment when set; else the time
#   of the last commit, when the source is a git work tree of its own; else
#   the release date KQ_RELEASE_DATE (a source tarball, a copy). The linker
#   (the PE header's time stamp) and CPack see it as SOURCE_DATE_EPOCH; the
#   compiler may not embed a time at all.
# - Nothing depends on the umask: the release zip's and the Debian
#   package's members have fixed modes (make_windows_zip.cmake, deb_modes.cmake).
# - The source and build folders are named in no output: they are mapped to
#   "." and "build" (-ffile-prefix-map), in every build but Debug, whose
#   debuggers need the real places.
include_guard(GLOBAL)

# kq_epoch_of_date(VAR YYYY-MM-DD): the date's midnight, UTC, in seconds since
# 1970 (days counted from a year starting in March, so that leap days end it).
function(kq_epoch_of_date var date)
  if(NOT date MATCHES "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
    message(FATAL_ERROR "not a YYYY-MM-DD date: \"${date}\"")
  endif()
  math(EXPR y "${CMAKE_MATCH_1}")
  math(EXPR m "1${CMAKE_MATCH_2} - 100")
  math(EXPR d "1${CMAKE_MATCH_3} - 100")
  if(m LESS_EQUAL 2)
    math(EXPR y "${y} - 1")
    math(EXPR m "${m} + 9")
  else()
    math(EXPR m "${m} - 3")
  endif()
  math(EXPR days "365 * ${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + (153 * ${m} + 2) / 5 + ${d} - 1 - 719468")
  math(EXPR seconds "${days} * 86400")
  set(${var} ${seconds} PARENT_SCOPE)
endfunction()

# kq_format_epoch(VAR EPOCH FORMAT): string(TIMESTAMP) at EPOCH, in UTC.
function(kq_format_epoch var epoch format)
  set(saved "$ENV{SOURCE_DATE_EPOCH}")
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
  string(TIMESTAMP text "${format}" UTC)
  set(ENV{SOURCE_DATE_EPOCH} "${saved}")
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

if(DEFINED ENV{SOURCE_DATE_EPOCH} AND NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  if(NOT "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH is not a whole number of seconds: \"$ENV{SOURCE_DATE_EPOCH}\"")
  endif()
  set(KQ_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
  set(kq_epoch_from "SOURCE_DATE_EPOCH")
else()
  set(KQ_SOURCE_DATE_EPOCH "")
  find_package(Git QUIET)
  if(GIT_FOUND)
    # Only the source's own repository counts, not one it happens to lie in.
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --show-toplevel
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE rc)
    if(rc EQUAL 0)
      file(REAL_PATH "${top}" top)
      file(REAL_PATH "${PROJECT_SOURCE_DIR}" here)
    endif()
    if(rc EQUAL 0 AND top STREQUAL here)
      execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
                      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                      OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      if(commit_time MATCHES "^[0-9]+$")
        set(KQ_SOURCE_DATE_EPOCH ${commit_time})
        set(kq_epoch_from "the last commit")
        # A new commit or checkout configures again, so that the build takes its time.
        foreach(what HEAD logs/HEAD)
          execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --path-format=absolute --git-path ${what}
                          WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                          OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
          if(path AND EXISTS "${path}")
            set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${path}")
          endif()
        endforeach()
      endif()
    endif()
  endif()
  if(KQ_SOURCE_DATE_EPOCH STREQUAL "")
    kq_epoch_of_date(KQ_SOURCE_DATE_EPOCH ${KQ_RELEASE_DATE})
    set(kq_epoch_from "the release date, no git history here")
  endif()
endif()
kq_format_epoch(kq_epoch_text ${KQ_SOURCE_DATE_EPOCH} "%Y-%m-%d %H:%M:%S UTC")
message(STATUS "SOURCE_DATE_EPOCH=${KQ_SOURCE_DATE_EPOCH} (${kq_epoch_text}, from ${kq_epoch_from})")

# The PE header's time stamp: GNU ld (Debian 12's MinGW-w64 binutils 2.40
# too) writes SOURCE_DATE_EPOCH there when it is set, the time of the link
# otherwise. Only the link sees the epoch, so that a new commit relinks the
# exe but compiles nothing again; ELF files carry no time.
if(WIN32)
  set(CMAKE_CXX_LINKER_LAUNCHER
      ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${KQ_SOURCE_DATE_EPOCH} ${CMAKE_CXX_LINKER_LAUNCHER})
endif()

# No object carries the time it was compiled: __DATE__, __TIME__ and
# __TIMESTAMP__ are errors. The build folder's map comes last, so that it
# wins for the build folder inside the source folder. Neither is given to
# windres, which takes no such option and names no file in what it writes.
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:-Werror=date-time>"
                    "$<$<AND:$<COMPILE_LANGUAGE:CXX>,$<NOT:$<CONFIG:Debug>>>:-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.;-ffile-prefix-map=${PROJECT_BINARY_DIR}=build>")
