# The one time every package of this build carries: SOURCE_DATE_EPOCH when
# the environment gives it, else the time of the source archive's commit
# (its file SOURCE_DATE_EPOCH), else the time of the checkout's last commit.
# Built twice from the same commit, anywhere and at any time, the packages
# are the same bytes.
#
# Configuring and building need no time: a copy of the sources with neither
# git nor that file builds as usual, and only making a package stops, saying
# how to give one (reproducible_staging.cmake).  A time in the environment
# that is not the source archive's own is refused there too: the packages
# would not be those the archive's sources make.
set(source_date_file "${PROJECT_SOURCE_DIR}/SOURCE_DATE_EPOCH")
set(ZORVADIN_SOURCE_DATE_EPOCH "")
set(ZORVADIN_SOURCE_DATE_PROBLEM "")
set(archive_epoch "")
if(EXISTS "${source_date_file}")
  file(STRINGS "${source_date_file}" archive_epoch LIMIT_COUNT 1)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${source_date_file}")
  if(NOT archive_epoch MATCHES "^[0-9]+$")
    set(ZORVADIN_SOURCE_DATE_PROBLEM "The file ${source_date_file} holds no number of seconds.")
  endif()
endif()
if(ZORVADIN_SOURCE_DATE_PROBLEM)
elseif(NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  if(NOT "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
    set(ZORVADIN_SOURCE_DATE_PROBLEM
        "SOURCE_DATE_EPOCH in the environment, \"$ENV{SOURCE_DATE_EPOCH}\", is not a number of seconds since 1970.")
  elseif(NOT archive_epoch STREQUAL "" AND NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL archive_epoch)
    string(CONCAT ZORVADIN_SOURCE_DATE_PROBLEM
        "SOURCE_DATE_EPOCH in the environment ($ENV{SOURCE_DATE_EPOCH}) is not the source archive's "
        "own time (${archive_epoch}, in ${source_date_file}): unset it, or set it to ${archive_epoch}, "
        "and configure again.")
  else()
    set(ZORVADIN_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
  endif()
elseif(NOT archive_epoch STREQUAL "")
  set(ZORVADIN_SOURCE_DATE_EPOCH "${archive_epoch}")
else()
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND "${GIT_EXECUTABLE}" log -1 --format=%ct
                    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
                    OUTPUT_VARIABLE git_epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE status ERROR_QUIET)
    if(status EQUAL 0 AND git_epoch MATCHES "^[0-9]+$")
      set(ZORVADIN_SOURCE_DATE_EPOCH "${git_epoch}")
    endif()
    # A new commit configures the build again.
    execute_process(COMMAND "${GIT_EXECUTABLE}" rev-parse --git-path HEAD --git-path logs/HEAD
                    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
                    OUTPUT_VARIABLE git_paths OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    string(REPLACE "\n" ";" git_paths "${git_paths}")
    foreach(path IN LISTS git_paths)
      get_filename_component(path "${path}" ABSOLUTE BASE_DIR "${PROJECT_SOURCE_DIR}")
      if(EXISTS "${path}")
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${path}")
      endif()
    endforeach()
  endif()
  if(ZORVADIN_SOURCE_DATE_EPOCH STREQUAL "")
    # SOURCE_DATE_EPOCH given to cpack alone will do.
    set(CPACK_ZORVADIN_SOURCE_DATE_FROM_CPACK ON)
    string(CONCAT ZORVADIN_SOURCE_DATE_PROBLEM
        "No time for the packages: the sources are neither a git checkout nor a source archive with "
        "its file SOURCE_DATE_EPOCH.  Give one in the environment, in seconds since 1970 (the time "
        "of the sources' last change): SOURCE_DATE_EPOCH=SECONDS cpack …, or set it before "
        "configuring.")
  endif()
endif()
if(ZORVADIN_SOURCE_DATE_PROBLEM)
  message(STATUS "The program builds; making a package stops: ${ZORVADIN_SOURCE_DATE_PROBLEM}")
endif()

# CPack sets every staged file to that time, and packs in name order.
set(CPACK_ZORVADIN_SOURCE_DATE_EPOCH "${ZORVADIN_SOURCE_DATE_EPOCH}")
set(CPACK_ZORVADIN_SOURCE_DATE_PROBLEM "${ZORVADIN_SOURCE_DATE_PROBLEM}")
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/reproducible_staging.cmake")
