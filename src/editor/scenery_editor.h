// Kulissar's first screen: the sceneries of the scenery directory by their long names, to
// edit, delete, rename, create, or choose one to play; the directory can be changed.
#pragma once

#include <string>

// Runs the selection screen until Space or a left click on "Ende" chooses the marked
// scenery (sceneryName := directory + "\" + its file name) or Esc leaves it (sceneryName
// unchanged). sceneryName may hold a path; the entry with its file name starts marked.
void RunSceneryEditor(std::string& sceneryName);

// Trims and upper-cases a file name typed for a new scenery (without extension); false when
// it is empty, holds a character a DOS file name cannot hold, or names a file that exists.
bool IsValidNewFileName(std::string& name);

// Removes everything up to and including the last "\", "/" or ":".
void StripPath(std::string& name);

// Start-up state of the selection screen.
void ResetSceneryEditor();
