# Run by CPack after each package (CPACK_POST_BUILD_SCRIPTS): CPack's .zip
# holds its files in the order the file system lists the staging folder,
# which differs between folders and machines, so the .zip is written anew
# with the same files, times and folder in name order.
if(NOT CPACK_GENERATOR STREQUAL "ZIP")
  return()
endif()
# cmake -E tar gives every file's times (modified, accessed, created) the
# time SOURCE_DATE_EPOCH names.
set(ENV{SOURCE_DATE_EPOCH} "${CPACK_ZORVADIN_SOURCE_DATE_EPOCH}")
foreach(zip IN LISTS CPACK_PACKAGE_FILES)
  set(work "${CPACK_TOPLEVEL_DIRECTORY}/zip-order")
  file(REMOVE_RECURSE "${work}")
  file(MAKE_DIRECTORY "${work}")
  file(ARCHIVE_EXTRACT INPUT "${zip}" DESTINATION "${work}")
  file(GLOB_RECURSE names RELATIVE "${work}" "${work}/*")
  list(SORT names)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E tar cf "${zip}.sorted" --format=zip -- ${names}
                  WORKING_DIRECTORY "${work}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "Could not write ${zip} in name order")
  endif()
  file(RENAME "${zip}.sorted" "${zip}")
  file(REMOVE_RECURSE "${work}")
endforeach()
