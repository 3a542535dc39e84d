# Read by cpack for each generator, before it installs: the kind of installation that
# cmake/InstallLayout.cmake.in makes (cpack runs the installation in its own process).
# The archive holds the tree in its one top folder, installed there as a prefix.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(ENV{KELVO_PACKAGE_LAYOUT} deb)
elseif(CPACK_GENERATOR STREQUAL "TGZ")
  set(ENV{KELVO_PACKAGE_LAYOUT} archive)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  set(CPACK_SET_DESTDIR OFF)
  set(CPACK_PACKAGING_INSTALL_PREFIX /)
endif()
