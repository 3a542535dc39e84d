# Installation: cmake --install BUILD --prefix PREFIX puts
#   PREFIX/bin/kelvo                                 the program
#   PREFIX/share/kelvo/                              its data: font, pictures, STANDARD.KSZ,
#                                                    KELVO.TXT (found by the program there)
#   PREFIX/libexec/kelvo/kelvo-desktop               the desktop start (per-user folder)
#   PREFIX/share/applications/kelvo.desktop          the desktop entry
#   PREFIX/share/icons/hicolor/NxN/apps/kelvo.png    the icon, N = 32, 64, 128
#   PREFIX/share/man/man6/kelvo.6                    the man page
#   PREFIX/share/doc/kelvo/                          KELVO.TXT (code page 437) and KELVO.utf8.txt
include(GNUInstallDirs)

set(kelvo_share ${CMAKE_INSTALL_DATADIR}/kelvo)
set(kelvo_doc ${CMAKE_INSTALL_DATAROOTDIR}/doc/kelvo)
set(kelvo_libexec ${CMAKE_INSTALL_LIBEXECDIR}/kelvo)

install(TARGETS kelvo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(kelvo_data_files KPICT.VGA KPICT.EGA STANDARD.KSZ KELVO.TXT)
if(KELVO_HAVE_FONT)
  list(APPEND kelvo_data_files KFONT.VGA KFONT.EGA)
endif()
list(TRANSFORM kelvo_data_files PREPEND ${KELVO_DATA_DIR}/)
install(FILES ${kelvo_data_files} DESTINATION ${kelvo_share})

install(FILES ${KELVO_DATA_DIR}/KELVO.TXT DESTINATION ${kelvo_doc})
install(FILES ${CMAKE_SOURCE_DIR}/docs/kelvo.txt DESTINATION ${kelvo_doc} RENAME KELVO.utf8.txt)
install(FILES ${CMAKE_SOURCE_DIR}/docs/kelvo.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
foreach(size ${KELVO_ICON_SIZES})
  install(FILES ${CMAKE_BINARY_DIR}/icons/kelvo-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps
          RENAME kelvo.png)
endforeach()

# The launcher and the desktop entry name absolute paths, so they are written at install
# time, when the prefix is known (cmake --install --prefix may differ from the configured
# one).
install(CODE "
  get_filename_component(kelvo_prefix \"\${CMAKE_INSTALL_PREFIX}\" ABSOLUTE)
  set(KELVO_PROGRAM \"\${kelvo_prefix}/${CMAKE_INSTALL_BINDIR}/kelvo\")
  set(KELVO_DATA \"\${kelvo_prefix}/${kelvo_share}\")
  set(KELVO_LAUNCHER \"\${kelvo_prefix}/${kelvo_libexec}/kelvo-desktop\")
  message(STATUS \"Installing: \$ENV{DESTDIR}\${KELVO_LAUNCHER}\")
  configure_file(\"${CMAKE_SOURCE_DIR}/tools/kelvo-desktop.in\"
                 \"\$ENV{DESTDIR}\${KELVO_LAUNCHER}\" @ONLY USE_SOURCE_PERMISSIONS)
  set(kelvo_entry \"\$ENV{DESTDIR}\${kelvo_prefix}/${CMAKE_INSTALL_DATADIR}/applications/kelvo.desktop\")
  message(STATUS \"Installing: \${kelvo_entry}\")
  configure_file(\"${CMAKE_SOURCE_DIR}/docs/kelvo.desktop.in\" \"\${kelvo_entry}\" @ONLY)
")
