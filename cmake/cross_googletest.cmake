# GoogleTest from source for a cross build; does nothing for a native one.
# Included from the top CMakeLists.txt after include(CTest) and before tests/.
if(NOT CMAKE_CROSSCOMPILING)
  return()
endif()

# Debian has GoogleTest built for the machine it runs on only, but the
# package googletest ships its sources; a cross build (Windows, arm64) builds
# them with its own toolchain, and find_package(GTest) finds these targets.
set(QUILLMARK_GOOGLETEST_SOURCE /usr/src/googletest
    CACHE PATH "GoogleTest's sources, built for the tests of a cross build")
if(BUILD_TESTING AND NOT TARGET GTest::gtest)
  if(NOT EXISTS ${QUILLMARK_GOOGLETEST_SOURCE}/CMakeLists.txt)
    message(FATAL_ERROR "No GoogleTest sources in ${QUILLMARK_GOOGLETEST_SOURCE} "
                        "(Debian package googletest, or set QUILLMARK_GOOGLETEST_SOURCE)")
  endif()
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  # std::thread and std::mutex (of mingw-w64's posix-thread toolchain).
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
       "# GoogleTest is built from source in this tree (cmake/cross_googletest.cmake).\n")
endif()

