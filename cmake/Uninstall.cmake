# cmake --build BUILD --target uninstall: removes the files the last cmake --install of
# BUILD put in place (its install_manifest.txt) and nothing else; folders stay.
set(manifest ${KELVO_BUILD_DIR}/install_manifest.txt)
if(NOT EXISTS ${manifest})
  message(FATAL_ERROR "Nothing to uninstall: ${manifest} does not exist (run cmake --install first)")
endif()
file(STRINGS ${manifest} installed_files)
foreach(file IN LISTS installed_files)
  if(EXISTS "$ENV{DESTDIR}${file}" OR IS_SYMLINK "$ENV{DESTDIR}${file}")
    message(STATUS "Removing: $ENV{DESTDIR}${file}")
    file(REMOVE "$ENV{DESTDIR}${file}")
  endif()
endforeach()
