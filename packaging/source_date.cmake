# The one time every package of this build carries: SOURCE_DATE_EPOCH when
# the environment gives it, else the time of the source archive's commit
# (its file SOURCE_DATE_EPOCH), else the time of the checkout's last commit.
# Built twice from the same commit, anywhere and at any time, the packages
# are the same bytes.
set(source_date_file "${PROJECT_SOURCE_DIR}/SOURCE_DATE_EPOCH")
if(NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(ZORVADIN_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
elseif(EXISTS "${source_date_file}")
  file(STRINGS "${source_date_file}" ZORVADIN_SOURCE_DATE_EPOCH LIMIT_COUNT 1)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${source_date_file}")
else()
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND "${GIT_EXECUTABLE}" log -1 --format=%ct
                    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
                    OUTPUT_VARIABLE ZORVADIN_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE status ERROR_QUIET)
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
endif()
if(NOT ZORVADIN_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  message(FATAL_ERROR "No time for the packages: the sources are neither a git checkout nor a "
                      "source archive with its file SOURCE_DATE_EPOCH; set SOURCE_DATE_EPOCH "
                      "(seconds since 1970) in the environment.")
endif()

# CPack sets every staged file to that time, and packs in name order.
set(CPACK_ZORVADIN_SOURCE_DATE_EPOCH "${ZORVADIN_SOURCE_DATE_EPOCH}")
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/reproducible_staging.cmake")
