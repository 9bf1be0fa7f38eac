# Cross build for 64-bit Windows with Debian's mingw-w64:
#
#   cmake -B build/windows --toolchain cmake/mingw-w64-x86_64.cmake
#
# (the `windows` preset does this). The posix-thread g++ is used, which has
# the whole C++ thread library; every program is linked statically, so an
# .exe imports only Windows' own DLLs (KERNEL32.dll and msvcrt.dll; see
# tools/windows-imports). ctest and gtest_discover_tests run the .exe files
# under Wine through tools/wine-run, which makes the Wine prefix on first use.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(QUILLMARK_MINGW_TRIPLE x86_64-w64-mingw32)

find_program(CMAKE_CXX_COMPILER NAMES ${QUILLMARK_MINGW_TRIPLE}-g++-posix ${QUILLMARK_MINGW_TRIPLE}-g++)
find_program(CMAKE_C_COMPILER NAMES ${QUILLMARK_MINGW_TRIPLE}-gcc-posix ${QUILLMARK_MINGW_TRIPLE}-gcc)
find_program(CMAKE_RC_COMPILER NAMES ${QUILLMARK_MINGW_TRIPLE}-windres)
if(NOT CMAKE_CXX_COMPILER OR NOT CMAKE_C_COMPILER)
  message(FATAL_ERROR "${QUILLMARK_MINGW_TRIPLE}-g++-posix not found (Debian packages g++-mingw-w64-x86-64-posix "
                      "and gcc-mingw-w64-x86-64-posix)")
endif()

# Libraries and headers come from the mingw-w64 tree only; programs from the
# build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${QUILLMARK_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No libgcc_s_seh-1.dll, libstdc++-6.dll or libwinpthread-1.dll beside the
# .exe: a teacher gets two files that run as they are. ld stamps the link
# time into a PE header unless told not to; without it, and stripped in a
# release, two builds of one commit give the same .exe.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++ -Wl,--no-insert-timestamp")
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tools/wine-run)
