# CPack's External generator runs this script to make the MSI package
# (zorvadin-VERSION-win64.msi) from the staged files, with wixl: the template
# zorvadin.wxs.in gets CPack's names, version, vendor and icon, one component
# for each staged file, and a product code of this version.  The Bulgarian
# texts go into the finished tables afterwards, and the package is signed
# when signing is asked for (sign.cmake).
include("${CPACK_ZORVADIN_SIGN_SCRIPT}")

set(work "${CPACK_TOPLEVEL_DIRECTORY}/msi")
file(REMOVE_RECURSE "${work}")
file(MAKE_DIRECTORY "${work}")
include("${CPACK_ZORVADIN_WINDOWS_SOURCES}/msi-codes.cmake")
set(upgrade_code "${ZORVADIN_MSI_UPGRADE_CODE}")
set(CPACK_ZORVADIN_MSI_UPGRADE_CODE "${upgrade_code}")
zorvadin_msi_product_code(ZORVADIN_MSI_PRODUCT_CODE "${CPACK_PACKAGE_VERSION}")
string(UUID ZORVADIN_MSI_SHORTCUT_GUID NAMESPACE "${upgrade_code}" NAME "shortcut" TYPE SHA1 UPPER)
string(UUID ZORVADIN_MSI_START_MENU_GUID NAMESPACE "${upgrade_code}" NAME "start menu" TYPE SHA1 UPPER)
string(UUID ZORVADIN_MSI_DESKTOP_GUID NAMESPACE "${upgrade_code}" NAME "desktop" TYPE SHA1 UPPER)

# wixl reads every source relative to the folder it runs in.
file(GLOB_RECURSE staged RELATIVE "${CPACK_TEMPORARY_DIRECTORY}" "${CPACK_TEMPORARY_DIRECTORY}/*")
list(SORT staged)
set(ZORVADIN_MSI_COMPONENTS "")
set(ZORVADIN_MSI_COMPONENT_REFS "")
set(number 0)
set(bytes 0)
set(contents "")
foreach(name IN LISTS staged)
  get_filename_component(leaf "${name}" NAME)
  if(NOT leaf STREQUAL name)
    message(FATAL_ERROR "The MSI package takes files in the top folder only, not ${name}")
  endif()
  math(EXPR number "${number} + 1")
  file(SIZE "${CPACK_TEMPORARY_DIRECTORY}/${name}" size)
  math(EXPR bytes "${bytes} + ${size}")
  string(UUID guid NAMESPACE "${upgrade_code}" NAME "file ${name}" TYPE SHA1 UPPER)
  file(CREATE_LINK "${CPACK_TEMPORARY_DIRECTORY}/${name}" "${work}/${name}" COPY_ON_ERROR SYMBOLIC)
  string(APPEND ZORVADIN_MSI_COMPONENTS
         "          <Component Id=\"File${number}\" Guid=\"${guid}\" Win64=\"yes\">\n"
         "            <File Id=\"File${number}\" Name=\"${name}\" Source=\"${name}\" KeyPath=\"yes\" />\n"
         "          </Component>\n")
  string(APPEND ZORVADIN_MSI_COMPONENT_REFS "      <ComponentRef Id=\"File${number}\" />\n")
  file(SHA256 "${CPACK_TEMPORARY_DIRECTORY}/${name}" hash)
  string(APPEND contents " ${name} ${hash}")
endforeach()
# The package code names this package's contents: the same files give the
# same code, and any change gives another.
string(UUID ZORVADIN_MSI_PACKAGE_CODE NAMESPACE "${upgrade_code}"
       NAME "package ${CPACK_PACKAGE_VERSION}${contents}" TYPE SHA1 UPPER)
if(NOT "${CPACK_ZORVADIN_PROGRAM}" IN_LIST staged)
  message(FATAL_ERROR "No ${CPACK_ZORVADIN_PROGRAM} among the staged files")
endif()
# The size the list of installed programs shows, in KiB.
math(EXPR ZORVADIN_MSI_SIZE "(${bytes} + 1023) / 1024")
# The summary's comments, which Windows shows in the code page of the
# summary: wixl writes them as UTF-8, so they stay in plain Latin letters.
set(CPACK_ZORVADIN_MSI_COMMENTS
    "Zorvadin ${CPACK_PACKAGE_VERSION} for every user of the computer, Windows 10 or later, 64-bit")
# The entry's addresses and contact, each only when the build is given it
# (a property cannot be empty); their texts go in with the Bulgarian ones.
set(ZORVADIN_MSI_LINKS "")
set(links "")
set(ARPURLINFOABOUT "${CPACK_NSIS_URL_INFO_ABOUT}")
set(ARPHELPLINK "${CPACK_ZORVADIN_HELP_URL}")
set(ARPCONTACT "${CPACK_ZORVADIN_CONTACT}")
foreach(property IN ITEMS ARPURLINFOABOUT ARPHELPLINK ARPCONTACT)
  if(NOT "${${property}}" STREQUAL "")
    string(APPEND ZORVADIN_MSI_LINKS "    <Property Id=\"${property}\" Value=\"ZV_${property}\" />\n")
    list(APPEND links Property Value "ZV_${property}" "${${property}}")
  endif()
endforeach()
file(CREATE_LINK "${CPACK_NSIS_MUI_ICON}" "${work}/zorvadin.ico" COPY_ON_ERROR SYMBOLIC)
configure_file("${CPACK_ZORVADIN_WINDOWS_SOURCES}/zorvadin.wxs.in" "${work}/zorvadin.wxs" @ONLY)

# wixl writes the time it runs as the package's creation and last saving:
# it runs, as msibuild after it, with the clock stopped at the sources' time.
find_program(faketime faketime)
if(NOT faketime)
  message(FATAL_ERROR "The MSI package needs faketime (tools/deps.sh windows installs it)")
endif()
set(ENV{TZ} UTC)
set(ENV{SOURCE_DATE_EPOCH} "${CPACK_ZORVADIN_SOURCE_DATE_EPOCH}")
string(TIMESTAMP source_time "%Y-%m-%d %H:%M:%S" UTC)
set(at_source_time "${faketime}" -f "${source_time}")

set(msi "${CPACK_TOPLEVEL_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.msi")
file(REMOVE "${msi}")
execute_process(COMMAND ${at_source_time} "${CPACK_ZORVADIN_WIXL}" -a x64 -o "${msi}" zorvadin.wxs
                WORKING_DIRECTORY "${work}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "wixl could not make ${msi}")
endif()

# The tables in the Cyrillic code page, then the Bulgarian texts in place of
# their ASCII names: table, column, name, text.
set(name "${CPACK_NSIS_DISPLAY_NAME}")
set(nsis_key "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\${CPACK_PACKAGE_INSTALL_REGISTRY_KEY}")
set(texts
  Property Value ZV_NAME "${name}"
  Property Value ZV_VENDOR "${CPACK_PACKAGE_VENDOR}"
  Directory DefaultDir ZV_FOLDER "ZORVADIN|${CPACK_PACKAGE_INSTALL_DIRECTORY}"
  Shortcut Name ZV_SHORTCUT "ZORVADIN|${name}"
  RegLocator Key ZV_NSIS_KEY "${nsis_key}"
  Registry Key ZV_MSI_KEY "${CPACK_ZORVADIN_MSI_KEY}"
  LaunchCondition Description ZV_DOWNGRADE
    "На този компютър вече е инсталирана по-нова версия на ${name}."
  LaunchCondition Description ZV_OLD_WINDOWS
    "${name} работи под Windows 10 или по-нова версия, а на този компютър има по-стара версия на Windows."
  LaunchCondition Description ZV_NSIS_FOUND
    "${name} вече е инсталиран на този компютър с инсталатора zorvadin-…-win64.exe. Премахнете го от списъка с инсталирани програми, преди да го инсталирате от пакета MSI."
  LaunchCondition Description ZV_PER_MACHINE
    "Пакетът MSI инсталира ${name} само за всички потребители на компютъра (ALLUSERS=1). За един потребител инсталирайте с zorvadin-…-win64.exe /CurrentUser."
  LaunchCondition Description ZV_NO_FOLDER
    "Пакетът MSI инсталира ${name} винаги в „Program Files\\${CPACK_PACKAGE_INSTALL_DIRECTORY}“ и не приема INSTALLDIR. За друга папка инсталирайте с zorvadin-…-win64.exe /D=ПАПКА."
  ${links})
file(WRITE "${work}/_ForceCodepage.idt" "\r\n\r\n1251\t_ForceCodepage\r\n")
set(queries -i "${work}/_ForceCodepage.idt")
while(texts)
  list(POP_FRONT texts table column placeholder text)
  list(APPEND queries -q "UPDATE `${table}` SET `${column}` = '${text}' WHERE `${column}` = '${placeholder}'")
endwhile()
list(APPEND queries
  -q "UPDATE `CustomAction` SET `Type` = 51 WHERE `Action` = 'SetInstallLocation'"
  -q "UPDATE `InstallExecuteSequence` SET `Sequence` = 1001 WHERE `Action` = 'SetInstallLocation'"
  -q "UPDATE `Component` SET `Condition` = 'STARTMENUSHORTCUT <> \"0\" OR REMOVE = \"ALL\"' WHERE `Component` = 'StartMenuShortcut'"
  -q "UPDATE `Component` SET `Condition` = 'DESKTOPSHORTCUT = \"1\" OR REMOVE = \"ALL\"' WHERE `Component` = 'DesktopShortcut'")
# The summary's subject and author in the code page wixl gave it (1251),
# which msibuild writes as it gets them.
set(summary "")
foreach(text IN ITEMS "${name} ${CPACK_PACKAGE_VERSION}" "${CPACK_PACKAGE_VENDOR}")
  file(WRITE "${work}/summary.txt" "${text}")
  execute_process(COMMAND iconv -f UTF-8 -t CP1251 INPUT_FILE "${work}/summary.txt"
                  OUTPUT_VARIABLE encoded RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "iconv could not write '${text}' in the code page 1251")
  endif()
  list(APPEND summary "${encoded}")
endforeach()
execute_process(COMMAND ${at_source_time} "${CPACK_ZORVADIN_MSIBUILD}" "${msi}" ${queries} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "msibuild could not write the Bulgarian texts into ${msi}")
endif()
execute_process(COMMAND ${at_source_time} "${CPACK_ZORVADIN_MSIBUILD}" "${msi}" -q
  "UPDATE `Property` SET `Value` = 'WIX_DOWNGRADE_DETECTED;WIX_UPGRADE_DETECTED;STARTMENUSHORTCUT;DESKTOPSHORTCUT' WHERE `Property` = 'SecureCustomProperties'"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "msibuild could not write the secure properties of ${msi}")
endif()
list(GET summary 0 subject)
list(GET summary 1 author)
execute_process(COMMAND ${at_source_time} "${CPACK_ZORVADIN_MSIBUILD}" "${msi}" -s "${subject}" "${author}" "x64;1026"
                        "{${ZORVADIN_MSI_PACKAGE_CODE}}"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "msibuild could not write the summary of ${msi}")
endif()

zorvadin_sign("${msi}")
set(CPACK_EXTERNAL_BUILT_PACKAGES "${msi}")
