// What the screens of the scenery editor share: the background pattern of the selection
// screen, the directory chooser and the room editor's field, the scenery directory at
// start, the box the editor's screens draw over the middle of the screen, the message that
// a save failed, and the list box, its scrolling, keys and help panel that the selection
// screen and the directory chooser have in common.
#pragma once

#include <cstdint>
#include <span>
#include <string>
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

// The list box of the selection screen and the directory chooser: its picture origin line,
// the list rows it shows at most (a longer list scrolls), and the column that shows whether
// a scrolled list goes on above or below.
inline constexpr int kEditorListRows = 14;
inline constexpr int kScrollMarkColumn = 37;
int EditorListTop();

// Sets the picture origin to the list box (4, EditorListTop()) and draws there an empty
// framed box tall enough for textRows text rows.
void DrawEditorListBox(int textRows);

// The first shown row (from 0) of a list of rowCount rows after a move that shows row
// (none when row < 0), from first; moves as little as it takes and keeps the box full.
int ScrolledFirstRow(int first, int row, int rowCount);

// A name as a list row of length cells shows it: cut to length, and in a list that
// scrolls filled up with blanks so that it covers a longer name drawn in the row before.
std::string ShownListName(std::string_view name, std::size_t length, bool scrolls);

// The arrows at the scroll mark column that say the list goes on above or below (a blank
// where it does not).
void DrawScrollMarks(bool above, bool below);

// The mark (1..n) moved by Home, End, Page Up and Page Down, a page being page entries;
// unchanged for any other scan code.
int JumpedMark(std::uint8_t scan, int mark, int n, int page);

// M: the mouse is switched on or off (only where a mouse driver was found).
void ToggleMouse();

// The help panel over the list box: "Online-Hilfe:" and the rows below it in a framed box
// down to picture row lastRow, or further to cover the list box drawn last; waits for a key
// or a click. The caller redraws the screen.
void ShowEditorHelpPanel(std::span<const std::string_view> rows, int lastRow);

// Start-up state of this module.
void ResetEditorCommon();

// The background of the selection screen and the directory chooser: the outer frame, a new
// random background pattern, and the title box with "Kulissar 1.01S (für Kelvo 1.01)".
// Leaves the text origin at (0, 0) and the picture origin at (0, 0).
void DrawEditorBackground();
