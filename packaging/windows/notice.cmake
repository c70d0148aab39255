# Writes NOTICE.txt from its template and the list of third-party parts that
# third_party.py read from the linker's map (windows.cmake runs it after each
# link).
#   cmake -DTEMPLATE=NOTICE.txt.in -DTHIRD_PARTY=LIST -DOUTPUT=NOTICE.txt
#         -DPROJECT_VERSION=… -DQt6_VERSION=… -DZORVADIN_QT_SOURCE_PACKAGE=… -P notice.cmake
include("${CMAKE_CURRENT_LIST_DIR}/windows_text.cmake")
file(READ "${THIRD_PARTY}" ZORVADIN_THIRD_PARTY)
string(REGEX REPLACE "\n$" "" ZORVADIN_THIRD_PARTY "${ZORVADIN_THIRD_PARTY}")
if(ZORVADIN_THIRD_PARTY STREQUAL "")
  message(FATAL_ERROR "${THIRD_PARTY} names no third-party part: was the program linked with its map?")
endif()
zorvadin_windows_text("${TEMPLATE}" "${OUTPUT}")
