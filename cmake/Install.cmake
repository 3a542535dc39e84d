# Installation: cmake --install BUILD --prefix PREFIX puts
#   PREFIX/games/kelvo                               the player's command (tools/kelvo-launcher.in):
#                                                    plays in the player's game folder
#   PREFIX/bin/kelvo                                 a link to it, for the PATH
#   PREFIX/libexec/kelvo/kelvo                       the program (plays in the current folder)
#   PREFIX/share/games/kelvo/                        its data: font, pictures, STANDARD.KSZ,
#                                                    KELVO.TXT, KELVOEN.TXT (the manual in German
#                                                    and in English)
#   PREFIX/bin/kelvo-assets                          the scenery tool for authors
#   PREFIX/share/applications/kelvo.desktop          the desktop entry (starts PREFIX/bin/kelvo)
#   PREFIX/share/icons/hicolor/NxN/apps/kelvo.png    the icon, N = 32, 48, 64, 128
#   PREFIX/share/icons/hicolor/scalable/apps/kelvo.svg
#   PREFIX/share/metainfo/org.example.kelvo.metainfo.xml  the AppStream metadata
#   PREFIX/share/man/man6/kelvo.6.gz, man1/kelvo-assets.1.gz  the man pages
#   PREFIX/share/doc/kelvo/                          KELVO.TXT (code page 437) and KELVO.utf8.txt,
#                                                    KELVOEN.TXT and KELVOEN.utf8.txt
# The program's data lies apart from every player's folder ($XDG_DATA_HOME/kelvo, also
# PREFIX/share/kelvo for the prefix ~/.local), so installing again never touches a
# player's sceneries and scores.
include(GNUInstallDirs)

set(kelvo_share ${CMAKE_INSTALL_DATAROOTDIR}/games/kelvo)
set(kelvo_doc ${CMAKE_INSTALL_DATAROOTDIR}/doc/kelvo)
set(kelvo_libexec ${CMAKE_INSTALL_LIBEXECDIR}/kelvo)

install(TARGETS kelvo RUNTIME DESTINATION ${kelvo_libexec})
install(TARGETS kelvo-assets RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(kelvo_data_files KPICT.VGA KPICT.EGA STANDARD.KSZ KELVO.TXT KELVOEN.TXT)
if(KELVO_HAVE_FONT)
  list(APPEND kelvo_data_files KFONT.VGA KFONT.EGA)
endif()
list(TRANSFORM kelvo_data_files PREPEND ${KELVO_DATA_DIR}/)
install(FILES ${kelvo_data_files} DESTINATION ${kelvo_share})

install(FILES ${KELVO_DATA_DIR}/KELVO.TXT DESTINATION ${kelvo_doc})
install(FILES ${CMAKE_SOURCE_DIR}/docs/kelvo.txt DESTINATION ${kelvo_doc} RENAME KELVO.utf8.txt)
install(FILES ${KELVO_DATA_DIR}/KELVOEN.TXT DESTINATION ${kelvo_doc})
install(FILES ${CMAKE_SOURCE_DIR}/docs/kelvo.en.txt DESTINATION ${kelvo_doc} RENAME KELVOEN.utf8.txt)
# The man pages compressed, as man and the packaging rules expect them (no time stamp).
foreach(page kelvo.6 kelvo-assets.1)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/man/${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND gzip -9n -c ${CMAKE_SOURCE_DIR}/docs/${page} > ${CMAKE_BINARY_DIR}/man/${page}.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/docs/${page}
    COMMENT "Compressing the man page ${page}")
  string(REGEX REPLACE ".*\\." "" section ${page})
  install(FILES ${CMAKE_BINARY_DIR}/man/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
  list(APPEND kelvo_man_pages ${CMAKE_BINARY_DIR}/man/${page}.gz)
endforeach()
add_custom_target(kelvo_man_pages ALL DEPENDS ${kelvo_man_pages})
foreach(size ${KELVO_ICON_SIZES})
  install(FILES ${CMAKE_BINARY_DIR}/icons/kelvo-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps
          RENAME kelvo.png)
endforeach()
install(FILES ${CMAKE_BINARY_DIR}/icons/kelvo.svg
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/docs/kelvo.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo RENAME org.example.kelvo.metainfo.xml)

# kelvo_configure_launcher(PROGRAM DATA OUT): the player's command for the program PROGRAM
# with its data in DATA (paths quoted for the shell's single quotes).
function(kelvo_configure_launcher program data out)
  string(REPLACE "'" "'\\''" KELVO_PROGRAM "${program}")
  string(REPLACE "'" "'\\''" KELVO_DATA "${data}")
  configure_file(${CMAKE_SOURCE_DIR}/tools/kelvo-launcher.in ${out} @ONLY USE_SOURCE_PERMISSIONS)
endfunction()
# ./play starts the build's program through the same command.
kelvo_configure_launcher(${CMAKE_BINARY_DIR}/bin/kelvo ${KELVO_DATA_DIR}
                         ${CMAKE_BINARY_DIR}/bin/kelvo-play)

# The command and the desktop entry name absolute paths, so they are written at install
# time, when the prefix is known (cmake --install --prefix may differ from the configured
# one).
install(CODE "
  get_filename_component(kelvo_prefix \"\${CMAKE_INSTALL_PREFIX}\" ABSOLUTE)
  set(kelvo_root \"\$ENV{DESTDIR}\${kelvo_prefix}\")
  set(KELVO_PROGRAM \"\${kelvo_prefix}/${kelvo_libexec}/kelvo\")
  set(KELVO_DATA \"\${kelvo_prefix}/${kelvo_share}\")
  set(KELVO_COMMAND \"\${kelvo_prefix}/${CMAKE_INSTALL_BINDIR}/kelvo\")
  string(REPLACE \"'\" \"'\\\\''\" KELVO_PROGRAM \"\${KELVO_PROGRAM}\")
  string(REPLACE \"'\" \"'\\\\''\" KELVO_DATA \"\${KELVO_DATA}\")
  set(kelvo_command \"\${kelvo_root}/games/kelvo\")
  message(STATUS \"Installing: \${kelvo_command}\")
  configure_file(\"${CMAKE_SOURCE_DIR}/tools/kelvo-launcher.in\" \"\${kelvo_command}\"
                 @ONLY USE_SOURCE_PERMISSIONS)
  set(kelvo_link \"\${kelvo_root}/${CMAKE_INSTALL_BINDIR}/kelvo\")
  message(STATUS \"Installing: \${kelvo_link}\")
  file(MAKE_DIRECTORY \"\${kelvo_root}/${CMAKE_INSTALL_BINDIR}\")
  file(CREATE_LINK ../games/kelvo \"\${kelvo_link}\" SYMBOLIC)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${kelvo_command}\" \"\${kelvo_link}\")
  set(kelvo_entry \"\${kelvo_root}/${CMAKE_INSTALL_DATADIR}/applications/kelvo.desktop\")
  message(STATUS \"Installing: \${kelvo_entry}\")
  configure_file(\"${CMAKE_SOURCE_DIR}/docs/kelvo.desktop.in\" \"\${kelvo_entry}\" @ONLY)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${kelvo_entry}\")
")

add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DKELVO_BUILD_DIR=${CMAKE_BINARY_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/Uninstall.cmake
  COMMENT "Removing the installed files of install_manifest.txt"
  VERBATIM)
include(${CMAKE_SOURCE_DIR}/cmake/Package.cmake)
