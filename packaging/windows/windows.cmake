# The Windows packages of Зорвадин, made by CPack on the build machine: a
# portable .zip with the one program file; an NSIS installer
# (zorvadin-VERSION-win64.exe) with Bulgarian pages, per machine or per user,
# a Start-menu shortcut, an entry in the list of installed programs and an
# uninstaller; and an MSI package (zorvadin-VERSION-win64.msi, made by wixl)
# for group policy and management tools.  All carry the program's licence,
# Qt's licence notice and where the exact sources are.  With a code-signing
# certificate named in the environment (sign.cmake.in) the program file, the
# installer, its uninstaller and the MSI package are signed.

# The program's name as Windows shows it: the folder, the entry, the
# shortcut, the registry keys and the signatures.
set(display_name "Зорвадин")
set(generated "${CMAKE_CURRENT_BINARY_DIR}/windows")
set(windows_sources "${CMAKE_CURRENT_SOURCE_DIR}/windows")
# The MSI package's codes, which the read-me names.
include("${windows_sources}/msi-codes.cmake")
zorvadin_msi_product_code(ZORVADIN_MSI_PRODUCT_CODE "${PROJECT_VERSION}")

# The Qt the program file is built with, and the Debian source package it was
# built from (tools/windows.sh names both).
set(ZORVADIN_QT_SOURCE_PACKAGE "" CACHE STRING
    "The source package of the Qt linked into the Windows program file")
if(NOT ZORVADIN_QT_SOURCE_PACKAGE)
  set(ZORVADIN_QT_SOURCE_PACKAGE "qt6-base ${Qt6_VERSION}")
endif()

include("${windows_sources}/windows_text.cmake")

# The program file as it is handed out: without symbols, and the same bytes
# from the same sources (no link time stamp).
# The linker's map says what went into it, for NOTICE.txt.
set(ZORVADIN_LINK_MAP "${CMAKE_CURRENT_BINARY_DIR}/zorvadin.map" CACHE INTERNAL
    "The linker map of the Windows program file")
if(MINGW)
  target_link_options(zorvadin PRIVATE -s -Wl,--no-insert-timestamp "-Wl,-Map=${ZORVADIN_LINK_MAP}")
endif()
install(TARGETS zorvadin RUNTIME DESTINATION .)

# Signing, when asked for: the program file as it is staged for the packages,
# so that every package holds the signed file.
find_program(ZORVADIN_OSSLSIGNCODE osslsigncode NO_CMAKE_FIND_ROOT_PATH)
if(NOT ZORVADIN_OSSLSIGNCODE)
  set(ZORVADIN_OSSLSIGNCODE "/usr/bin/osslsigncode")
endif()
set(ZORVADIN_SIGN_DESCRIPTION "${display_name}")
configure_file("${windows_sources}/sign.cmake.in" "${generated}/sign.cmake" @ONLY)
install(CODE "include(\"${generated}/sign.cmake\")
zorvadin_sign(\"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/zorvadin.exe\")")

zorvadin_windows_text("${PROJECT_SOURCE_DIR}/LICENSE" "${generated}/LICENSE.txt")
zorvadin_windows_text("${windows_sources}/README.txt.in" "${generated}/README.txt")
# NOTICE.txt names the third-party parts that the link put into the program
# file (third_party.py reads them from the linker's map), with their
# copyright lines from Qt's own attribution files (kept beside the Qt that
# tools/windows.sh builds) and from Debian's copyright file of mingw-w64, so
# it is written after each link.
set(ZORVADIN_QT_ATTRIBUTION "${QT6_INSTALL_PREFIX}/attribution" CACHE PATH
    "Qt's attribution files and objects.txt, as tools/windows.sh keeps them beside the built Qt")
set(ZORVADIN_MINGW_COPYRIGHT "/usr/share/doc/mingw-w64-common/copyright" CACHE FILEPATH
    "Debian's copyright file of mingw-w64, whose thread library the program file holds")
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_command(
  OUTPUT "${generated}/NOTICE.txt"
  COMMAND "${Python3_EXECUTABLE}" "${windows_sources}/third_party.py" "${ZORVADIN_LINK_MAP}"
          "${ZORVADIN_QT_ATTRIBUTION}" "${ZORVADIN_MINGW_COPYRIGHT}" "${generated}/third_party.txt"
  COMMAND "${CMAKE_COMMAND}" "-DTEMPLATE=${windows_sources}/NOTICE.txt.in"
          "-DTHIRD_PARTY=${generated}/third_party.txt" "-DOUTPUT=${generated}/NOTICE.txt"
          "-DPROJECT_VERSION=${PROJECT_VERSION}" "-DQt6_VERSION=${Qt6_VERSION}"
          "-DZORVADIN_QT_SOURCE_PACKAGE=${ZORVADIN_QT_SOURCE_PACKAGE}" -P "${windows_sources}/notice.cmake"
  DEPENDS zorvadin "${windows_sources}/NOTICE.txt.in" "${windows_sources}/third_party.py"
          "${windows_sources}/notice.cmake" "${windows_sources}/windows_text.cmake"
          "${windows_sources}/link_map.py" "${ZORVADIN_QT_ATTRIBUTION}/objects.txt"
  COMMENT "Writing NOTICE.txt from what the program file holds"
  VERBATIM)
add_custom_target(zorvadin_notice ALL DEPENDS "${generated}/NOTICE.txt")
zorvadin_windows_text("${windows_sources}/licence-notice.txt" "${generated}/licence-notice.txt")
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
set(CPACK_PACKAGE_VENDOR "${ZORVADIN_PUBLISHER}")
set(CPACK_PACKAGE_FILE_NAME "${PROJECT_NAME}-${PROJECT_VERSION}-win64")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "${display_name}")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "${display_name}")
set(CPACK_RESOURCE_FILE_LICENSE "${generated}/LICENSE.txt")
set(CPACK_ZORVADIN_LICENCE_NOTICE "${generated}/licence-notice.txt")
set(CPACK_SOURCE_GENERATOR "")
set(CPACK_GENERATOR "ZIP;NSIS;External")
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PROJECT_CONFIG_FILE "${windows_sources}/cpack-options.cmake")
set(CPACK_POST_BUILD_SCRIPTS "${windows_sources}/zip_order.cmake")
set(CPACK_ZORVADIN_SIGN_SCRIPT "${generated}/sign.cmake")
set(CPACK_ZORVADIN_CMAKE "${CMAKE_COMMAND}")
set(CPACK_ZORVADIN_WINDOWS_SOURCES "${windows_sources}")

# The MSI package (its codes in msi-codes.cmake); the mark it leaves in the
# registry tells the NSIS installer that the MSI package is installed.
find_program(ZORVADIN_WIXL wixl NO_CMAKE_FIND_ROOT_PATH)
find_program(ZORVADIN_MSIBUILD msibuild NO_CMAKE_FIND_ROOT_PATH)
set(CPACK_EXTERNAL_PACKAGE_SCRIPT "${windows_sources}/msi.cmake")
set(CPACK_EXTERNAL_ENABLE_STAGING ON)
set(CPACK_ZORVADIN_WIXL "${ZORVADIN_WIXL}")
set(CPACK_ZORVADIN_MSIBUILD "${ZORVADIN_MSIBUILD}")
set(CPACK_ZORVADIN_MSI_KEY "Software\\${display_name}")

set(CPACK_MODULE_PATH "${windows_sources}")
set(CPACK_NSIS_PACKAGE_NAME "${display_name}")
set(CPACK_NSIS_DISPLAY_NAME "${display_name}")
set(CPACK_NSIS_MUI_ICON "${PROJECT_SOURCE_DIR}/window/images/hamburger.ico")
set(CPACK_NSIS_MUI_UNIICON "${PROJECT_SOURCE_DIR}/window/images/hamburger.ico")
# The entry's addresses and contact, each only when the build is given it.
set(CPACK_NSIS_URL_INFO_ABOUT "${ZORVADIN_ABOUT_URL}")
set(CPACK_ZORVADIN_HELP_URL "${ZORVADIN_HELP_URL}")
set(CPACK_ZORVADIN_CONTACT "${ZORVADIN_CONTACT}")
set(CPACK_NSIS_UNINSTALL_NAME "Uninstall")
set(CPACK_ZORVADIN_PROGRAM "zorvadin.exe")
set(CPACK_ZORVADIN_INSTALLER_DESCRIPTION "Инсталиране на ${display_name}")
# The uninstaller's own, written over the installer's as makensis makes it
# (uninstaller_description.py).
set(CPACK_ZORVADIN_UNINSTALLER_DESCRIPTION "Премахване на ${display_name}")
set(CPACK_ZORVADIN_PYTHON "${Python3_EXECUTABLE}")
set(CPACK_ZORVADIN_COPYRIGHT "${ZORVADIN_PUBLISHER}, GNU GPL 3 или по-нова версия")
include(CPack)
