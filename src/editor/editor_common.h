// What the screens of the scenery editor share: the background pattern of the selection
// screen, the directory chooser and the room editor's field, the scenery directory at
// start, the box the editor's screens draw over the middle of the screen, and the message
// that a save failed.
#pragma once

#include <string_view>

// The background pattern (1..PatternCount) drawn behind the editor's screens. The
// selection screen and the directory chooser draw a new one each time they are built; the
// room editor starts its field with the pattern chosen last.
extern int BackgroundPattern;

// Draws a new random background pattern into BackgroundPattern and returns it.
int ChooseBackgroundPattern();

// The editor's scenery directory (roomStore.directory) starts as the process's current
// directory.
void InitEditorDirectory();

// The two rows every screen that saves shows when a save failed; the file on disk is
// unchanged and every edit is still held.
inline constexpr std::string_view kSaveFailedLine = "Speichern fehlgeschlagen -";
extern const std::string_view kSaveFailedDetail;  // "die Datei ist unverändert." (cp437)

// Shows the save-failure message in a box in the middle of the screen (text origin 10,
// 120) with an "OK" button and waits for a key or a mouse button (and its release). The
// caller redraws what the box covered; the button table is left empty and the text and
// picture origins are moved.
void ShowSaveFailed();

// Waits until a key is pressed or, while the mouse is in use, a mouse button is down;
// then empties the keyboard buffer and waits for the mouse buttons' release.
void WaitForKeyOrClick();

// Start-up state of this module.
void ResetEditorCommon();

// The background of the selection screen and the directory chooser: the outer frame, a new
// random background pattern, and the title box with "Kulissar 1.01S (für Kelvo 1.01)".
// Leaves the text origin at (0, 0) and the picture origin at (0, 0).
void DrawEditorBackground();
