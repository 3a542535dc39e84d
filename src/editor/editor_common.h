// What the screens of the scenery editor share: the background pattern of the selection
// screen, the directory chooser and the room editor's field, the scenery directory at
// start, the box the editor's screens draw over the middle of the screen, the message that
// a save failed, and the list that the selection screen and the directory chooser have in
// common: its box, entries, mark, scrolling, keys, pointer, buttons and help panel.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/texts.h"
#include "platform/mouse.h"
#include "scenery/room_store.h"

// The editor's scenery directory (roomStore.directory) starts as the process's current
// directory. When the host cannot tell it, the directory stays unknown (never the root):
// EditorDirectoryKnown() is false, the selection screen lists nothing and says so.
void InitEditorDirectory();
bool EditorDirectoryKnown();
// A directory the user chose (or one the program can name) makes it known.
void SetEditorDirectory(std::string_view directory);
// The line the selection screen shows while the directory is unknown.
inline constexpr texts::Named kUnknownDirectoryLine{"dir.unknown"};
// The selection screen holds its directory by a handle from its start and from every change
// of the directory on: every list, read, create, rename, delete and save goes to that very
// folder. While the directory is unknown, could not be held, or its path no longer leads to
// the folder held (renamed, replaced by a link), it is not usable: the screen lists nothing
// and says why (EditorDirectoryProblem), and nothing is created there.
void HoldEditorDirectory();
bool EditorDirectoryUsable();
std::string_view EditorDirectoryProblem();

// The first row every screen that saves shows when a save failed; the file on disk is
// unchanged and every edit is still held. The rows below it say why.
inline constexpr texts::Named kSaveFailedLine{"save.failed"};
inline constexpr texts::Named kSaveFailedDetail{"save.unchanged"};
// The first row when a new scenery could not be created, and when E or A cannot open one.
inline constexpr texts::Named kCreateFailedLine{"save.create_failed"};
inline constexpr texts::Named kCannotEditLine{"save.cannot_edit"};
// The widest row the message box holds, in text cells.
inline constexpr std::size_t kMessageColumns = 26;

// The message box's rows (code page 437; an empty second detail row is not drawn).
struct MessageRows {
  std::string_view title;
  std::array<std::string, 2> detail;
};
// Why the store did not save (or create, or open) the scenery, in the box's rows; room is
// the damaged room of SaveFailure::DamagedRoom.
MessageRows SaveFailureRows(SaveFailure why, std::uint16_t room, std::string_view title);

// Shows rows in a box in the middle of the screen (text origin 10, 120) with an "OK" button
// and waits for a key or a mouse button (and its release). The caller redraws what the box
// covered; the button table is left empty and the text and picture origins are moved.
void ShowMessageBox(const MessageRows& rows);
// The box for the last failed save (LastSaveFailure); creating: a new scenery.
void ShowSaveFailed(bool creating = false);

// Waits until a key is pressed or, while the mouse is in use, a mouse button is down;
// then empties the keyboard buffer and waits for the mouse buttons' release. A close of
// the window that waits for the program's answer ends the wait at once.
void WaitForKeyOrClick();

// The list box of the selection screen and the directory chooser: its picture origin line,
// the list rows it shows at most (a longer list scrolls), and the column that shows whether
// a scrolled list goes on above or below.
inline constexpr int kEditorListRows = 14;
inline constexpr int kScrollMarkColumn = 37;
int EditorListTop();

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

// The list of the selection screen and of the directory chooser in the list box: names in
// one or two columns (the second at text column 21) from text row 6, the marked entry in
// colour 4 and the others in colour 2, scrolled with the mark when the box cannot show it
// whole. Entries are counted from 1.
inline constexpr int kNoListEntry = 255;  // as marked: none; as drawn: redraw the marks
struct EditorList {
  int columns = 1;
  std::size_t nameLength = 0;      // text cells a name is shown in
  std::vector<std::string> names;  // entry i is names[i - 1]
  int marked = 1;                  // the entry drawn in the highlight colour
  int drawn = 0;                   // drawn last as marked; 0 none
  int chosen = 0;                  // the entry last drawn as marked, which a choice acts on
  int firstRow = 0;                // list rows scrolled out at the top
  // The last picture row of the list box drawn last (its frame), so that a help panel over
  // it covers all of it.
  int boxFrameRow = 0;
};
// An empty list of names in columns columns, each name shown in nameLength text cells.
EditorList EmptyEditorList(int columns, std::size_t nameLength);
// Sets the picture origin to the list box (4, EditorListTop()) and draws there an empty
// framed box tall enough for textRows text rows; list keeps the box's frame row.
void DrawEditorListBox(EditorList& list, int textRows);
int ListEntryCount(const EditorList& list);
// The list rows the box shows.
int ListShownRows(const EditorList& list);
// The text row entry i is drawn in, 0 when it is not shown.
int ListTextRow(const EditorList& list, int i);
// Moves the list window so that entry i is shown; true when it moved.
bool ScrollListTo(EditorList& list, int i);
void DrawListEntry(const EditorList& list, int i, std::uint8_t colour);
// The shown entries in colour 2 and, for a list that scrolls, the scroll marks.
void DrawShownListEntries(const EditorList& list);
// Draws the mark anew where it moved (the list scrolled to it first), the pointer hidden.
void RedrawListMark(EditorList& list);
// Whether the pointer is on the shown rows of the list.
bool PointerOnList(const EditorList& list, const MouseState& state);
// The entry under the pointer (from 1, possibly past the end); kNoListEntry off the list.
int ListEntryAt(const EditorList& list, const MouseState& state);
// The mark moved by a cursor key (Down and Up a row, Right and Left an entry, wrapping),
// Home, End, Page Up or Page Down; for a list of at least one entry.
void MoveListMark(EditorList& list, std::uint8_t scan);

// A button in the row below the list box: offset from x = 32, caption, codes, hot letter.
struct ListButton {
  int offset;
  std::string_view caption;
  std::uint16_t leftCode, rightCode;
  int hotIndex;
};
// Adds the buttons at y (cyan faces, blue captions, the hot letter red).
void AddListButtons(std::span<const ListButton> buttons, int y);

// M: the mouse is switched on or off (only where a mouse driver was found).
void ToggleMouse();

// The help panel over the list box: "Online-Hilfe:" and the rows below it in a framed box
// down to picture row lastRow, or further to cover the list box drawn last for list; waits
// for a key or a click. The caller redraws the screen.
void ShowEditorHelpPanel(const EditorList& list, std::span<const std::string_view> rows,
                         int lastRow);

// Start-up state of this module.
void ResetEditorCommon();

// The background of the selection screen and the directory chooser: the outer frame, a new
// random background pattern (1..PatternCount), and the title box with "Kulissar 1.01S (für
// Kelvo 1.01)". Returns the pattern; leaves the text origin at (0, 0) and the picture origin
// at (0, 0).
int DrawEditorBackground();
