# The source archive of the commit the packages are built from,
# zorvadin-VERSION-src.tar.xz: git's tree of that commit under the folder
# zorvadin-VERSION/, every file at the commit's time, and the file
# SOURCE_DATE_EPOCH with that time, from which a build of the unpacked
# archive takes the packages' time (source_date.cmake).  The same commit
# gives the same bytes, whatever the checkout's own git settings.
#
#   cmake -DSOURCE_DIR=CHECKOUT -DVERSION=VERSION -DOUTPUT=FILE -P source_archive.cmake
foreach(named SOURCE_DIR VERSION OUTPUT)
  if(NOT DEFINED ${named})
    message(FATAL_ERROR "source_archive.cmake needs -D${named}=…")
  endif()
endforeach()
find_program(git git)
find_program(xz xz)
if(NOT git OR NOT xz)
  message(FATAL_ERROR "The source archive needs git and xz")
endif()
execute_process(COMMAND "${git}" log -1 --format=%ct HEAD WORKING_DIRECTORY "${SOURCE_DIR}"
                OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT epoch MATCHES "^[0-9]+$")
  message(FATAL_ERROR "${SOURCE_DIR} is not a git checkout: the source archive is made from one")
endif()
execute_process(COMMAND "${git}" status --porcelain --untracked-files=no WORKING_DIRECTORY "${SOURCE_DIR}"
                OUTPUT_VARIABLE changed)
if(changed)
  message(WARNING "The source archive holds the last commit; the changes not committed are not in it:\n${changed}")
endif()

get_filename_component(output "${OUTPUT}" ABSOLUTE)
set(work "${output}.work")
file(REMOVE_RECURSE "${work}")
file(MAKE_DIRECTORY "${work}")
file(WRITE "${work}/SOURCE_DATE_EPOCH" "${epoch}\n")
file(CHMOD "${work}/SOURCE_DATE_EPOCH" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
# The modes and line ends as git stores them, whatever the user's settings.
execute_process(
  COMMAND "${git}" -c tar.umask=022 -c core.autocrlf=false -c core.eol=lf
          archive --format=tar "--prefix=zorvadin-${VERSION}/" "--add-file=${work}/SOURCE_DATE_EPOCH"
          -o "${work}/source.tar" HEAD
  WORKING_DIRECTORY "${SOURCE_DIR}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "git archive failed in ${SOURCE_DIR}")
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
