# Run by CPack for each package once the files are staged, before they are
# packed (CPACK_PRE_BUILD_SCRIPTS).  The package's time is the sources' time
# (source_date.cmake), or the one given to cpack where the build was
# configured without any; without a time no package is made.  CPack's
# archives and the Debian package take it from SOURCE_DATE_EPOCH, wixl and
# makensis from the staged files, which get it here.  makensis adds a folder's files in name order; the uninstaller
# removes them in name order too, not in the order the file system lists
# them.
if(CPACK_ZORVADIN_SOURCE_DATE_FROM_CPACK AND "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
  # Configured without a time, and given one now.
  set(CPACK_ZORVADIN_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
  set(CPACK_ZORVADIN_SOURCE_DATE_PROBLEM "")
endif()
if(CPACK_ZORVADIN_SOURCE_DATE_PROBLEM)
  message(FATAL_ERROR "${CPACK_ZORVADIN_SOURCE_DATE_PROBLEM}")
endif()
if(NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "" AND
   NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "${CPACK_ZORVADIN_SOURCE_DATE_EPOCH}")
  # The environment's time is the one every package carries: a build
  # configured with another would not give it.
  message(FATAL_ERROR "SOURCE_DATE_EPOCH in the environment ($ENV{SOURCE_DATE_EPOCH}) is not the time "
                      "this build was configured with (${CPACK_ZORVADIN_SOURCE_DATE_EPOCH}): configure "
                      "again with it, or unset it.")
endif()
set(ENV{SOURCE_DATE_EPOCH} "${CPACK_ZORVADIN_SOURCE_DATE_EPOCH}")
file(GLOB_RECURSE staged LIST_DIRECTORIES true RELATIVE "${CPACK_TEMPORARY_DIRECTORY}"
     "${CPACK_TEMPORARY_DIRECTORY}/*")
list(SORT staged)
execute_process(COMMAND touch -h -d "@${CPACK_ZORVADIN_SOURCE_DATE_EPOCH}" -- . ${staged}
                WORKING_DIRECTORY "${CPACK_TEMPORARY_DIRECTORY}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "Could not set the time of the files staged in ${CPACK_TEMPORARY_DIRECTORY}")
endif()

if(CPACK_GENERATOR STREQUAL "NSIS")
  set(CPACK_NSIS_DELETE_FILES "")
  foreach(name IN LISTS staged)
    if(NOT IS_DIRECTORY "${CPACK_TEMPORARY_DIRECTORY}/${name}")
      string(REPLACE "/" "\\" name "${name}")
      string(APPEND CPACK_NSIS_DELETE_FILES "  Delete \"$INSTDIR\\${name}\"\n")
    endif()
  endforeach()
endif()
