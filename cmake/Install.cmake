# Installation: cmake --install BUILD --prefix PREFIX puts
#   PREFIX/games/kelvo                               the player's command (tools/kelvo-launcher.in):
#                                                    plays in the player's game folder
#   PREFIX/games/kelvo-assets                        the scenery tool for authors
#   PREFIX/bin/kelvo, PREFIX/bin/kelvo-assets        links to them, for the PATH
#   PREFIX/libexec/kelvo/kelvo                       the program (plays in the current folder)
#   PREFIX/share/games/kelvo/                        its data: font, pictures, STANDARD.KSZ,
#                                                    the window's icon KELVO.PNG
#                                                    (found by the program there)
#   PREFIX/share/applications/kelvo.desktop          the desktop entry (starts PREFIX/bin/kelvo,
#                                                    also with a scenery file)
#   PREFIX/share/mime/packages/kelvo.xml             the file type of sceneries,
#                                                    application/x-kelvo-scenery
#   PREFIX/share/icons/hicolor/NxN/apps/kelvo.png    the icon, N = 32, 48, 64, 128, and as
#   PREFIX/share/icons/hicolor/NxN/mimetypes/application-x-kelvo-scenery.png  the type's icon
#   PREFIX/share/icons/hicolor/scalable/{apps,mimetypes}/  both scalable
#   PREFIX/share/metainfo/org.example.kelvo.metainfo.xml  the AppStream metadata
#   PREFIX/share/man/man6/kelvo.6.gz, man1/kelvo-assets.1.gz  the man pages, naming PREFIX
#   PREFIX/share/doc/kelvo/                          KELVO.TXT (code page 437) and KELVO.utf8.txt,
#                                                    the English KELVOEN.TXT and KELVOEN.utf8.txt,
#                                                    scenery-text.md (the scenery text format)
# The Debian package (cmake/Package.cmake) installs the same into /usr with the commands
# in /usr/games only and the manuals compressed; the archive is such a tree in one folder
# of its own. The command finds the program and the data relative to its own folder, so
# every one of these trees runs wherever it lies.
# The program's data lies apart from every player's folder ($XDG_DATA_HOME/kelvo, also
# PREFIX/share/kelvo for the prefix ~/.local), so installing again never touches a
# player's sceneries and scores.
include(GNUInstallDirs)

set(kelvo_share ${CMAKE_INSTALL_DATAROOTDIR}/games/kelvo)
set(kelvo_libexec ${CMAKE_INSTALL_LIBEXECDIR}/kelvo)

install(TARGETS kelvo RUNTIME DESTINATION ${kelvo_libexec})
install(TARGETS kelvo-assets RUNTIME DESTINATION games)

set(kelvo_data_files KPICT.VGA KPICT.EGA STANDARD.KSZ KELVO.PNG)
if(KELVO_HAVE_FONT)
  list(APPEND kelvo_data_files KFONT.VGA KFONT.EGA)
endif()
list(TRANSFORM kelvo_data_files PREPEND ${KELVO_DATA_DIR}/)
install(FILES ${kelvo_data_files} DESTINATION ${kelvo_share})

foreach(size ${KELVO_ICON_SIZES})
  foreach(kind "apps|kelvo" "mimetypes|application-x-kelvo-scenery")
    string(REPLACE "|" ";" kind "${kind}")
    list(GET kind 0 folder)
    list(GET kind 1 name)
    install(FILES ${CMAKE_BINARY_DIR}/icons/kelvo-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/${folder}
            RENAME ${name}.png)
  endforeach()
endforeach()
install(FILES ${CMAKE_BINARY_DIR}/icons/kelvo.svg
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_BINARY_DIR}/icons/kelvo.svg
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/mimetypes
        RENAME application-x-kelvo-scenery.svg)
install(FILES ${CMAKE_SOURCE_DIR}/docs/kelvo.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo RENAME org.example.kelvo.metainfo.xml)
install(FILES ${CMAKE_SOURCE_DIR}/docs/kelvo-mime.xml
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/mime/packages RENAME kelvo.xml)

# kelvo_configure_launcher(PROGRAM DATA OUT): the player's command for the program PROGRAM
# with its data in DATA, each absolute or relative to the command's folder (quoted for the
# shell's single quotes).
function(kelvo_configure_launcher program data out)
  string(REPLACE "'" "'\\''" KELVO_PROGRAM "${program}")
  string(REPLACE "'" "'\\''" KELVO_DATA "${data}")
  configure_file(${CMAKE_SOURCE_DIR}/tools/kelvo-launcher.in ${out} @ONLY USE_SOURCE_PERMISSIONS)
endfunction()
# ./play starts the build's program through the same command, beside it in bin/.
kelvo_configure_launcher(kelvo data ${CMAKE_BINARY_DIR}/bin/kelvo-play)
# The installed one lies in PREFIX/games.
kelvo_configure_launcher(../${kelvo_libexec}/kelvo ../${kelvo_share}
                         ${CMAKE_BINARY_DIR}/install/kelvo)
install(PROGRAMS ${CMAKE_BINARY_DIR}/install/kelvo DESTINATION games)

# What depends on the kind of installation is made when it is installed: the links in
# bin/, the desktop entry, the man pages naming the prefix, the manuals.
set(KELVO_INSTALL_BUILD_DIR ${CMAKE_BINARY_DIR})
set(KELVO_INSTALL_ARCHIVE_NAME kelvo-${PROJECT_VERSION}-Linux)
configure_file(${CMAKE_SOURCE_DIR}/cmake/InstallLayout.cmake.in
               ${CMAKE_BINARY_DIR}/install/layout.cmake @ONLY)
install(SCRIPT ${CMAKE_BINARY_DIR}/install/layout.cmake)

add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DKELVO_BUILD_DIR=${CMAKE_BINARY_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/Uninstall.cmake
  COMMENT "Removing the installed files of install_manifest.txt"
  VERBATIM)
include(${CMAKE_SOURCE_DIR}/cmake/Package.cmake)
