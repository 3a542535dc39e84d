// The player's own folders, as the desktop names them: where screenshots go and where the
// window's settings are kept.
#pragma once

#include <string>

namespace host::machine {

// The player's pictures folder, as `xdg-user-dir PICTURES` names it: the XDG_PICTURES_DIR
// line of $XDG_CONFIG_HOME/user-dirs.dirs (~/.config when unset), else the variable
// XDG_PICTURES_DIR. Empty (the current folder) when neither names one, when it is the home
// folder itself (what xdg-user-dir says when none is set) or not an existing folder.
std::string PicturesFolder();

// $XDG_CONFIG_HOME/kelvo, or ~/.config/kelvo when the variable is unset or not absolute;
// empty when there is no home either.
std::string ConfigFolder();

// The window as it was when the program last closed it, kept in ConfigFolder()/window as
// the lines "scale N" (1 to 16) and "fullscreen 0" or "1".
struct RememberedWindow {
  int scale = 1;
  bool fullscreen = false;
};
// False, leaving remembered as it is, when there is no such file or it holds anything else.
bool ReadRememberedWindow(RememberedWindow& remembered);
// Writes the file (a new one put in the old one's place; the folder is made when missing);
// false when it cannot.
bool WriteRememberedWindow(const RememberedWindow& remembered);

}  // namespace host::machine
