# Run by CPack's External generator once it has installed everything into
# its staging folder: packaging/build-deb turns that tree into the .deb, and
# CPack copies the file to the build folder.
set(tree ${CPACK_TEMPORARY_DIRECTORY})
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE arch
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(deb ${CPACK_TOPLEVEL_DIRECTORY}/${CPACK_PACKAGE_NAME}_${CPACK_PACKAGE_VERSION}_${arch}.deb)
execute_process(COMMAND ${CPACK_QUILLMARK_BUILD_DEB} ${tree} ${deb} ${CPACK_PACKAGE_VERSION}
                        ${CPACK_PACKAGE_CONTACT} COMMAND_ERROR_IS_FATAL ANY)
set(CPACK_EXTERNAL_BUILT_PACKAGES ${deb})
