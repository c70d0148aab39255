# The source archive of the sources the packages are built from,
# zorvadin-VERSION-src.tar.xz: every file under the folder zorvadin-VERSION/,
# at the packages' time, and the file SOURCE_DATE_EPOCH with that time, from
# which a build of the unpacked archive takes the packages' time
# (source_date.cmake).  The tar is written by source_archive.py from a tree
# of files, in git's order and with git's modes, so that the same sources
# give the same bytes wherever they are:
# - in a git checkout, the tree of HEAD (git archive), whatever the
#   checkout's own git settings, at SOURCE_DATE_EPOCH from the environment,
#   else at the commit's time;
# - in an unpacked source archive, without git, its own files but the build
#   folder, at the time of its file SOURCE_DATE_EPOCH: the archive made again
#   from it is the one it came from;
# - in a copy of the sources with neither (a git archive, a download of the
#   repository), its own files at SOURCE_DATE_EPOCH from the environment,
#   which it needs, with the file SOURCE_DATE_EPOCH added.
#
#   cmake -DSOURCE_DIR=SOURCES -DVERSION=VERSION -DOUTPUT=FILE -P source_archive.cmake
foreach(named SOURCE_DIR VERSION OUTPUT)
  if(NOT DEFINED ${named})
    message(FATAL_ERROR "source_archive.cmake needs -D${named}=…")
  endif()
endforeach()
find_program(python3 python3)
find_program(xz xz)
if(NOT python3 OR NOT xz)
  message(FATAL_ERROR "The source archive needs python3 and xz")
endif()
get_filename_component(source "${SOURCE_DIR}" ABSOLUTE)
get_filename_component(output "${OUTPUT}" ABSOLUTE)
set(work "${output}.work")
file(REMOVE_RECURSE "${work}")
file(MAKE_DIRECTORY "${work}")
set(environment_epoch "$ENV{SOURCE_DATE_EPOCH}")
if(NOT environment_epoch STREQUAL "" AND NOT environment_epoch MATCHES "^[0-9]+$")
  message(FATAL_ERROR "SOURCE_DATE_EPOCH in the environment, \"${environment_epoch}\", is not a number of seconds")
endif()

find_program(git git)
set(top "")
if(git AND NOT EXISTS "${source}/SOURCE_DATE_EPOCH")
  execute_process(COMMAND "${git}" rev-parse --show-toplevel WORKING_DIRECTORY "${source}"
                  OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status ERROR_QUIET)
  # Only the checkout's own top: a copy of the sources inside another
  # checkout is not that checkout.
  if(status EQUAL 0)
    file(REAL_PATH "${top}" top)
    file(REAL_PATH "${source}" real_source)
  endif()
  if(NOT status EQUAL 0 OR NOT top STREQUAL real_source)
    set(top "")
  endif()
endif()
if(NOT top STREQUAL "")
  execute_process(COMMAND "${git}" log -1 --format=%ct HEAD WORKING_DIRECTORY "${source}"
                  OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "${source} is a git checkout without a commit")
  endif()
  if(NOT environment_epoch STREQUAL "")
    set(epoch "${environment_epoch}")
  endif()
  execute_process(COMMAND "${git}" status --porcelain --untracked-files=no WORKING_DIRECTORY "${source}"
                  OUTPUT_VARIABLE changed)
  if(changed)
    message(WARNING "The source archive holds the last commit; the changes not committed are not in it:\n${changed}")
  endif()
  # The modes and line ends as git stores them, whatever the user's settings.
  file(MAKE_DIRECTORY "${work}/tree")
  execute_process(
    COMMAND "${git}" -c core.autocrlf=false -c core.eol=lf archive --format=tar -o "${work}/head.tar" HEAD
    WORKING_DIRECTORY "${source}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "git archive failed in ${source}")
  endif()
  file(ARCHIVE_EXTRACT INPUT "${work}/head.tar" DESTINATION "${work}/tree")
  file(WRITE "${work}/tree/SOURCE_DATE_EPOCH" "${epoch}\n")
  set(tree "${work}/tree")
  set(leave_out "")
elseif(EXISTS "${source}/SOURCE_DATE_EPOCH" OR NOT environment_epoch STREQUAL "")
  if(EXISTS "${source}/SOURCE_DATE_EPOCH")
    file(STRINGS "${source}/SOURCE_DATE_EPOCH" epoch LIMIT_COUNT 1)
  else()
    # A copy of the sources with neither git nor a time of its own, given
    # one: the archive carries it.
    set(epoch "${environment_epoch}")
    file(WRITE "${work}/SOURCE_DATE_EPOCH" "${epoch}\n")
  endif()
  if(NOT epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "${source}/SOURCE_DATE_EPOCH holds no number of seconds")
  endif()
  if(NOT environment_epoch STREQUAL "" AND NOT environment_epoch STREQUAL epoch)
    message(FATAL_ERROR "SOURCE_DATE_EPOCH in the environment (${environment_epoch}) is not the source "
                        "archive's own time (${epoch}, in ${source}/SOURCE_DATE_EPOCH): unset it, or set it to ${epoch}")
  endif()
  if(EXISTS "${source}/.git")
    message(FATAL_ERROR "${source} has a file SOURCE_DATE_EPOCH and git's own files: neither a checkout nor an unpacked source archive")
  endif()
  set(tree "${source}")
  # The build folders (the presets' build/) are no part of the sources.
  set(leave_out --leave-out build)
  if(EXISTS "${work}/SOURCE_DATE_EPOCH")
    list(APPEND leave_out --add "${work}/SOURCE_DATE_EPOCH")
  endif()
else()
  message(FATAL_ERROR "${source} is neither a git checkout nor an unpacked source archive (with its file "
                      "SOURCE_DATE_EPOCH): give the sources' time as SOURCE_DATE_EPOCH (seconds since "
                      "1970) in the environment")
endif()

execute_process(COMMAND "${python3}" "${CMAKE_CURRENT_LIST_DIR}/source_archive.py" "${tree}" "zorvadin-${VERSION}"
                        "${epoch}" "${work}/source.tar" ${leave_out}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "The source archive's tar could not be written from ${tree}")
endif()
# One thread: xz's output then depends on the input alone.
execute_process(COMMAND "${xz}" -9 --threads=1 --stdout "${work}/source.tar"
                OUTPUT_FILE "${output}.partial" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "xz could not compress the source archive")
endif()
file(RENAME "${output}.partial" "${output}")
file(REMOVE_RECURSE "${work}")
message(STATUS "Source archive: ${output}")
