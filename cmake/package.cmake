# Installing and packaging: both programs in bin/, the manual in
# share/man/man1/, the sample class under share/doc/quillmark/, and a Debian
# package of all of it made by `cpack -G DEB` (see tools/package-check).

# Folders made by the install get 0755 whatever the umask of the build.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(TARGETS quillmark quillmark-basic RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/examples/class.txt DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

set(QUILLMARK_MAINTAINER "quillmark maintainers <maintainers@quillmark.invalid>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillmark)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${QUILLMARK_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "console record book for one class's examination scores")
set(CPACK_PACKAGE_DESCRIPTION
    "quillmark keeps the name, student number and score of each student of
one class in a plain text file, datain.txt, in the working folder. It lets
a teacher add records, change or delete students chosen by name or by
number, and see a grade report: students by score band, pass rate,
average, highest and lowest score, and everyone's rank. quillmark-basic is
a smaller edition that adds records and changes scores.

All texts and the data file are Chinese in the GBK encoding; on a UTF-8
terminal the programs run under luit (packages x11-utils and
xfonts-encodings).")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The run-time libraries come from dpkg-shlibdeps; luit is what a UTF-8
# terminal needs to show the GBK texts.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "x11-utils, xfonts-encodings")
include(CPack)
