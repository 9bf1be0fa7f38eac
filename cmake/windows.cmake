# The Windows build's own pieces, for the cross build with
# cmake/mingw-w64-x86_64.cmake (the `windows` preset): GoogleTest built from
# source for mingw-w64, a test that both programs import only Windows' own
# DLLs, and the target `windows-zip` that makes the package a teacher takes.
# Included from the top CMakeLists.txt after include(CTest) and before
# tests/; it does nothing unless CMAKE_SYSTEM_NAME is Windows.
if(NOT CMAKE_SYSTEM_NAME STREQUAL Windows)
  return()
endif()

# Debian has no GoogleTest built for mingw-w64, but the package googletest
# ships its sources; they are built here with the same toolchain, and
# find_package(GTest) finds these targets.
set(QUILLMARK_GOOGLETEST_SOURCE /usr/src/googletest
    CACHE PATH "GoogleTest's sources, built for the Windows tests")
if(BUILD_TESTING AND NOT TARGET GTest::gtest)
  if(NOT EXISTS ${QUILLMARK_GOOGLETEST_SOURCE}/CMakeLists.txt)
    message(FATAL_ERROR "No GoogleTest sources in ${QUILLMARK_GOOGLETEST_SOURCE} "
                        "(Debian package googletest, or set QUILLMARK_GOOGLETEST_SOURCE)")
  endif()
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  # std::thread and std::mutex of the posix-thread toolchain; linked
  # statically like everything else.
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  # GoogleTest asks for CMake 3.5's policies; it takes part in a release's
  # optimisation across files as our own targets do.
  set(CMAKE_POLICY_DEFAULT_CMP0069 NEW)
  add_subdirectory(${QUILLMARK_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  foreach(library gtest gtest_main)
    if(NOT TARGET GTest::${library})  # GoogleTest 1.11 and later define them
      add_library(GTest::${library} ALIAS ${library})
    endif()
  endforeach()
  unset(CMAKE_POLICY_DEFAULT_CMP0069)
  # find_package(GTest) looks here before anywhere else, and finds the
  # targets above instead of the build machine's libgtest.
  file(WRITE ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/gtest-config.cmake
       "# GoogleTest is built from source in this tree (cmake/windows.cmake).\n")
endif()

# Only Windows' own DLLs in the import tables (tools/windows-imports).
find_program(QUILLMARK_OBJDUMP NAMES ${QUILLMARK_MINGW_TRIPLE}-objdump x86_64-w64-mingw32-objdump REQUIRED)
if(BUILD_TESTING)
  add_test(NAME Windows.ImportsOnlyWindowsDlls
           COMMAND ${PROJECT_SOURCE_DIR}/tools/windows-imports --objdump ${QUILLMARK_OBJDUMP}
                   $<TARGET_FILE:quillmark> $<TARGET_FILE:quillmark-basic>)
  # The zip of these two programs: built twice, compared, its entries read.
  add_test(NAME Windows.ZipIsReproducible
           COMMAND ${PROJECT_SOURCE_DIR}/tools/windows-zip-check
                   $<TARGET_FILE:quillmark> $<TARGET_FILE:quillmark-basic>)
endif()

# quillmark-VERSION-windows-x64.zip in the build folder, reproducible
# (tools/windows-zip): `cmake --build build/windows --target windows-zip`.
add_custom_target(windows-zip
  COMMAND ${PROJECT_SOURCE_DIR}/tools/windows-zip --version ${PROJECT_VERSION}
          $<TARGET_FILE:quillmark> $<TARGET_FILE:quillmark-basic> ${PROJECT_BINARY_DIR}
  DEPENDS quillmark quillmark-basic
  COMMENT "Making quillmark-${PROJECT_VERSION}-windows-x64.zip"
  VERBATIM)
