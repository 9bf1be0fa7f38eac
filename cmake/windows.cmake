# The Windows build's own pieces, for the cross build with
# cmake/mingw-w64-x86_64.cmake (the `windows` preset): a test that both
# programs import only Windows' own DLLs, and the target `windows-zip` that
# makes the package a teacher takes.
# Included from the top CMakeLists.txt after include(CTest) and before
# tests/; it does nothing unless CMAKE_SYSTEM_NAME is Windows.
if(NOT CMAKE_SYSTEM_NAME STREQUAL Windows)
  return()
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
