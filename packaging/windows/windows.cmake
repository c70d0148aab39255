# The Windows packages of Зорвадин, made by CPack on the build machine: a
# portable .zip with the one program file, and an NSIS installer
# (zorvadin-VERSION-win64.exe) with Bulgarian pages, a Start-menu shortcut, an
# entry in the list of installed programs and an uninstaller.  Both carry the
# program's licence, Qt's licence notice and where the exact sources are.

set(generated "${CMAKE_CURRENT_BINARY_DIR}/windows")
set(windows_sources "${CMAKE_CURRENT_SOURCE_DIR}/windows")

# The Qt the program file is built with, and the Debian source package it was
# built from (tools/windows.sh names both).
set(ZORVADIN_QT_SOURCE_PACKAGE "" CACHE STRING
    "The source package of the Qt linked into the Windows program file")
if(NOT ZORVADIN_QT_SOURCE_PACKAGE)
  set(ZORVADIN_QT_SOURCE_PACKAGE "qt6-base ${Qt6_VERSION}")
endif()

# Text files for Windows: CR LF line ends, UTF-8 with a byte-order mark, so
# that every Notepad shows the Cyrillic letters.
function(zorvadin_windows_text source target)
  file(READ "${source}" text)
  if(source MATCHES "\\.in$")
    string(CONFIGURE "${text}" text @ONLY)
  endif()
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  string(ASCII 239 187 191 bom)
  file(WRITE "${target}" "${bom}${text}")
endfunction()

# The program file as it is handed out: without symbols, and the same bytes
# from the same sources (no link time stamp).
if(MINGW)
  target_link_options(zorvadin PRIVATE -s -Wl,--no-insert-timestamp)
endif()
install(TARGETS zorvadin RUNTIME DESTINATION .)

zorvadin_windows_text("${PROJECT_SOURCE_DIR}/LICENSE" "${generated}/LICENSE.txt")
zorvadin_windows_text("${windows_sources}/README.txt.in" "${generated}/README.txt")
zorvadin_windows_text("${windows_sources}/NOTICE.txt.in" "${generated}/NOTICE.txt")
set(ZORVADIN_LGPL_TEXT "/usr/share/common-licenses/LGPL-3" CACHE FILEPATH
    "The text of the GNU LGPL, version 3, Qt's licence")
if(NOT EXISTS "${ZORVADIN_LGPL_TEXT}")
  message(WARNING "No LGPL text at ${ZORVADIN_LGPL_TEXT}: set ZORVADIN_LGPL_TEXT to make the "
                  "Windows packages; the program itself builds as usual.")
  return()
endif()
zorvadin_windows_text("${ZORVADIN_LGPL_TEXT}" "${generated}/LGPL-3.txt")

install(FILES "${generated}/LICENSE.txt" "${generated}/README.txt" "${generated}/NOTICE.txt"
              "${generated}/LGPL-3.txt"
        DESTINATION .)

set(CPACK_PACKAGE_NAME "${PROJECT_NAME}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "${ZORVADIN_VENDOR}")
set(CPACK_PACKAGE_FILE_NAME "${PROJECT_NAME}-${PROJECT_VERSION}-win64")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Зорвадин")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "Зорвадин")
set(CPACK_RESOURCE_FILE_LICENSE "${generated}/LICENSE.txt")
set(CPACK_SOURCE_GENERATOR "")
set(CPACK_GENERATOR "ZIP;NSIS")

set(CPACK_MODULE_PATH "${windows_sources}")
set(CPACK_NSIS_PACKAGE_NAME "Зорвадин")
set(CPACK_NSIS_DISPLAY_NAME "Зорвадин")
set(CPACK_NSIS_MUI_ICON "${PROJECT_SOURCE_DIR}/window/images/hamburger.ico")
set(CPACK_NSIS_MUI_UNIICON "${PROJECT_SOURCE_DIR}/window/images/hamburger.ico")
set(CPACK_NSIS_URL_INFO_ABOUT "${ZORVADIN_HOMEPAGE}")
set(CPACK_NSIS_UNINSTALL_NAME "Uninstall")
set(CPACK_ZORVADIN_PROGRAM "zorvadin.exe")
set(CPACK_ZORVADIN_INSTALLER_DESCRIPTION "Инсталиране на Зорвадин")
set(CPACK_ZORVADIN_COPYRIGHT "${ZORVADIN_VENDOR}, GNU GPL 3 или по-нова версия")
include(CPack)
