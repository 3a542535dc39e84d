// The directory chooser of the selection screen: the subdirectories of the scenery
// directory in two columns, to step into (".." climbs up), accept or cancel. Only the
// editor's directory changes; the process's current directory stays as it was.
#pragma once

#include <cstddef>
#include <string>

#include "editor/editor_common.h"

// Text cells a directory's name is shown in.
inline constexpr std::size_t kDirectoryNameLength = 16;

// The chooser's state for one run of ChooseDirectory, which holds it.
struct DirectoryChooser {
  // The directory the chooser started in, which A and Esc go back to.
  std::string startDirectory;
  // The directory shown last, which a directory that cannot be entered gives way to.
  std::string lastGoodDirectory;
  // The subdirectories of the directory ("..", not "."; no hidden ones), in search order,
  // two a row.
  EditorList list = EmptyEditorList(2, kDirectoryNameLength);
};

// Runs the chooser; afterwards the scenery directory is the accepted one (OK) or the one
// the chooser started with (Abbrechen, Esc).
void ChooseDirectory();

// Normalises the scenery directory (a directory that cannot be entered gives way to the one
// before), lists its subdirectories into the chooser's list and draws the whole chooser.
void BuildDirectoryScreen(DirectoryChooser& chooser);
