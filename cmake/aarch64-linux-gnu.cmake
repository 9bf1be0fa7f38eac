# Cross build for 64-bit ARM Linux with Debian's aarch64-linux-gnu g++, run
# under qemu-user: the same sources as on x86-64, on a processor without
# SSE2 and a C library built for it.
#
#   cmake -B build/arm64 --toolchain cmake/aarch64-linux-gnu.cmake
#
# (the `arm64` preset does this). Tests run under qemu-aarch64 with the
# cross toolchain's libraries as the program's root.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(QUILLMARK_CROSS_TRIPLE aarch64-linux-gnu)

find_program(CMAKE_CXX_COMPILER NAMES ${QUILLMARK_CROSS_TRIPLE}-g++)
find_program(CMAKE_C_COMPILER NAMES ${QUILLMARK_CROSS_TRIPLE}-gcc)
if(NOT CMAKE_CXX_COMPILER)
  message(FATAL_ERROR "${QUILLMARK_CROSS_TRIPLE}-g++ not found (Debian package g++-aarch64-linux-gnu)")
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${QUILLMARK_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(QUILLMARK_QEMU NAMES qemu-aarch64 qemu-aarch64-static)
if(NOT QUILLMARK_QEMU)
  message(FATAL_ERROR "qemu-aarch64 not found (Debian package qemu-user)")
endif()
set(QUILLMARK_CROSS_RUN ${QUILLMARK_QEMU} -L /usr/${QUILLMARK_CROSS_TRIPLE})
set(CMAKE_CROSSCOMPILING_EMULATOR ${QUILLMARK_CROSS_RUN})
