# Installing and packaging: both programs in bin/, the licence, the
# changelog and the sample class under share/doc/quillmark/ (the manual
# pages install themselves, see man/), and a Debian package of all of it (see
# tools/package-check).

# Folders made by the install get 0755 whatever the umask of the build.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(TARGETS quillmark quillmark-basic RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/examples/class.txt DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

# packaging/changelog is the release record: its first entry must be this
# version, and its date is the release date that the manual pages show.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog release_lines REGEX "^(quillmark \\(| -- )")
list(GET release_lines 0 release_heading)
list(GET release_lines 1 release_trailer)
if(NOT release_heading MATCHES "^quillmark \\(${PROJECT_VERSION}\\)")
  message(FATAL_ERROR "packaging/changelog begins with '${release_heading}', not version ${PROJECT_VERSION}")
endif()
if(NOT release_trailer MATCHES ", ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
  message(FATAL_ERROR "packaging/changelog: no date in '${release_trailer}'")
endif()
set(release_day ${CMAKE_MATCH_1})
set(release_year ${CMAKE_MATCH_3})
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months ${CMAKE_MATCH_2} release_month)
math(EXPR release_month "${release_month} + 1")
string(LENGTH "${release_day}" day_digits)
if(day_digits EQUAL 1)
  set(release_day 0${release_day})
endif()
if(release_month LESS 10)
  set(release_month 0${release_month})
endif()
set(QUILLMARK_RELEASE_DATE ${release_year}-${release_month}-${release_day})

# The licence in Debian's machine-readable form and the changelog, compressed
# as Debian does it (gzip -9n: no name, no time stamp), as are the manual
# pages.
find_program(GZIP_PROGRAM gzip REQUIRED)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
add_custom_command(
  OUTPUT changelog.gz
  COMMAND ${GZIP_PROGRAM} -9nc ${PROJECT_SOURCE_DIR}/packaging/changelog > changelog.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog
  COMMENT "Compressing the changelog")
add_custom_target(changelog ALL DEPENDS changelog.gz)
install(FILES ${PROJECT_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(QUILLMARK_MAINTAINER "quillmark developers <developers@quillmark.example>"
    CACHE STRING "Maintainer field of the Debian package")

# CPack installs everything into a staging folder; packaging/build-deb makes
# the .deb from it with dpkg-deb, stripped and reproducible, and its control
# file lives in packaging/control.in. (CPack's own DEB generator stamps the
# build time into the archive and strips without dh_strip's options.)
set(CPACK_GENERATOR External)
set(CPACK_EXTERNAL_ENABLE_STAGING ON)
set(CPACK_EXTERNAL_PACKAGE_SCRIPT ${PROJECT_SOURCE_DIR}/cmake/deb_from_staging.cmake)
set(CPACK_QUILLMARK_BUILD_DEB ${PROJECT_SOURCE_DIR}/packaging/build-deb)
set(CPACK_PACKAGE_NAME quillmark)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${QUILLMARK_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
