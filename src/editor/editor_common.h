// What the screens of the scenery editor share: the background pattern of the selection
// screen, the directory chooser and the room editor's field, the scenery directory at
// start, and the message that a save failed.
#pragma once

#include <string_view>

// The background pattern (1..PatternCount) drawn behind the editor's screens. The
// selection screen and the directory chooser draw a new one each time they are built; the
// room editor starts its field with the pattern chosen last.
extern int BackgroundPattern;

// Draws a new random background pattern into BackgroundPattern and returns it.
int ChooseBackgroundPattern();

// The editor's scenery directory starts as the process's current directory.
void InitEditorDirectory();

// The line every screen that saves shows when a save failed; the file on disk is unchanged
// and every edit is still held.
inline constexpr std::string_view kSaveFailedLine = "Speichern fehlgeschlagen !";

// Shows kSaveFailedLine in a box in the middle of the screen and waits for a key or a mouse
// button. The caller redraws what the box covered; the button table is left empty.
void ShowSaveFailed();

// Start-up state of this module.
void ResetEditorCommon();
