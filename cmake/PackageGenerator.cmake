# Read by cpack for each generator: the archive holds the /usr/local tree from its root,
# installed with DESTDIR so that the command names /usr/local, not the staging folder.
if(CPACK_GENERATOR STREQUAL "TGZ")
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr/local)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
  set(CPACK_SET_DESTDIR ON)
endif()
