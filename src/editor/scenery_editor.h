// Kulissar's first screen: the sceneries of the scenery directory by their long names, to
// edit, delete, rename, create, or choose one to play; the directory can be changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/editor_common.h"

// A scenery of the directory as the selection screen lists it.
struct SceneryListEntry {
  std::string fileName;  // as the directory search returns it, with extension
  std::uint16_t formatVersion = 0;
  std::string longName;  // as read from the file
};

// Long names are drawn in columns 2..36; the scroll mark column 37 shows whether the list
// goes on (the box's frame begins at column 38).
inline constexpr std::size_t kSceneryNameLength = 35;

// The selection screen's state for one run of RunSceneryEditor, which holds it.
struct SelectionScreen {
  // The sceneries of the directory, in the order the search delivers them, and their long
  // names as the list shows them (E, L, A and the choice act on its chosen entry).
  std::vector<SceneryListEntry> sceneries;
  EditorList list = EmptyEditorList(1, kSceneryNameLength);
  // The background pattern of the screen as it was built last, which the forms over the
  // list box draw too and the room editor starts its field with.
  int backgroundPattern = 1;
};

// Runs the selection screen until Space or a left click on "Ende" chooses the marked
// scenery (sceneryName := directory + "\" + its file name) or Esc leaves it (sceneryName
// unchanged). sceneryName may hold a path; the entry with its file name starts marked.
void RunSceneryEditor(std::string& sceneryName);

// Trims and upper-cases a file name typed for a new scenery (without extension); false when
// it is empty, holds a character a DOS file name cannot hold, or names a file that exists
// or is listed on the screen.
bool IsValidNewFileName(const SelectionScreen& screen, std::string& name);

// Removes everything up to and including the last "\", "/" or ":".
void StripPath(std::string& name);
