# Packages: `cpack --config BUILD/CPackConfig.cmake` (or `cmake --build BUILD --target
# package`) builds
#   kelvo_VERSION_ARCH.deb     installs into /usr (apt-get install ./kelvo_*.deb), the
#                              commands in /usr/games; its run-time dependencies from the
#                              program's libraries
#   kelvo-VERSION-Linux.tar.gz one folder kelvo-VERSION-Linux/ holding the tree of a prefix,
#                              which runs where it is unpacked (kelvo-VERSION-Linux/bin/kelvo)
# Both hold what cmake --install puts in place (cmake/InstallLayout.cmake.in says what
# differs), plus the package's copyright and changelog in share/doc/kelvo.
set(CPACK_PACKAGE_NAME kelvo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Kelvo developers")
set(CPACK_PACKAGE_CONTACT "Kelvo developers <kelvo@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "German worm game with the scenery editor Kulissar")
set(CPACK_PACKAGE_DESCRIPTION
    "Kelvo is a German worm game: steer a worm through the rooms of a scenery
and eat the balls of each room, without hitting walls, closed edges or the
worm's own body. Its built-in editor Kulissar creates sceneries and edits
their rooms; the tool kelvo-assets writes, reads and checks sceneries as
text. The game draws a 16-colour VGA or EGA screen with its own font and
pictures in an SDL2 window.")
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_SOURCE_GENERATOR "")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_ARCHIVE_TGZ_FILE_NAME kelvo-${PROJECT_VERSION}-Linux)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/PackageGenerator.cmake)

# The package's own documents: Debian's copyright and (compressed, reproducibly) changelog.
set(kelvo_changelog ${CMAKE_BINARY_DIR}/package/changelog.gz)
add_custom_command(
  OUTPUT ${kelvo_changelog}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/package
  COMMAND gzip -9n -c ${CMAKE_SOURCE_DIR}/tools/package/changelog > ${kelvo_changelog}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/package/changelog
  COMMENT "Compressing the package's changelog")
add_custom_target(kelvo_package_documents ALL DEPENDS ${kelvo_changelog})
install(FILES ${CMAKE_SOURCE_DIR}/tools/package/copyright ${kelvo_changelog}
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/kelvo)

include(CPack)
