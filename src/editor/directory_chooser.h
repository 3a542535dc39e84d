// The directory chooser of the selection screen: the subdirectories of the scenery
// directory in two columns, to step into (".." climbs up), accept or cancel. Only the
// editor's directory changes; the process's current directory stays as it was.
#pragma once

// Runs the chooser; afterwards the scenery directory is the accepted one (OK) or the one
// the chooser started with (Abbrechen, Esc).
void ChooseDirectory();

// Normalises the scenery directory (a directory that cannot be entered gives way to the one
// before), lists its subdirectories and draws the whole chooser.
void BuildDirectoryScreen();

// Start-up state of the chooser.
void ResetDirectoryChooser();
