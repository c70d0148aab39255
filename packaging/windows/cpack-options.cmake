# Read by CPack for each package it makes (CPACK_PROJECT_CONFIG_FILE): signs
# the installer and its uninstaller as makensis writes them, when signing is
# asked for (sign.cmake), and says once when nothing is signed.
include("${CPACK_ZORVADIN_SIGN_SCRIPT}")
zorvadin_signing(signing)
set(CPACK_ZORVADIN_SIGN_FINALIZE "")
if(signing)
  set(command "\"${CPACK_ZORVADIN_CMAKE}\" -DZORVADIN_SIGN_FILE=\"%1\" -P \"${CPACK_ZORVADIN_SIGN_SCRIPT}\"")
  set(CPACK_ZORVADIN_SIGN_FINALIZE "!finalize '${command}' = 0\n!uninstfinalize '${command}' = 0")
else()
  get_property(told GLOBAL PROPERTY ZORVADIN_SIGN_TOLD)
  if(NOT told)
    message(STATUS "Nothing is signed: set ZORVADIN_SIGN_PFX and ZORVADIN_SIGN_PASSWORD_FILE to sign the program, the installer and the MSI package")
    set_property(GLOBAL PROPERTY ZORVADIN_SIGN_TOLD ON)
  endif()
endif()
