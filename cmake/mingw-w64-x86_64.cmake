# Cross-building for 64-bit Windows with Debian's mingw-w64 (POSIX threads),
# for Qt itself and for the program.  Everything links statically, so the
# program needs no DLL beyond those that come with Windows.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZORVADIN_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZORVADIN_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZORVADIN_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${ZORVADIN_MINGW_TRIPLET}-windres)

# Libraries and packages come from mingw-w64's own folder and from the
# Windows Qt named in CMAKE_PREFIX_PATH, never from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${ZORVADIN_MINGW_TRIPLET} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# libstdc++, libgcc and winpthread go into each program file.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
