// The room editor of Kulissar: the 70 x 40 field of one room with its wall elements, the
// palette of element pictures, the status area and three rows of buttons. All room data
// goes through the room store (scenery/room_store.h).
//
// One run is OpenRoomEditor, then RunEditorPass until leaveEditor is set in pendingFlags,
// then CloseRoomEditor; EditRooms does all three on a RoomEditorState of its own. Each pass
// draws what pendingFlags and statusFlags ask for, reads at most one key or mouse action and
// acts on it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "scenery/room_store.h"

// Column and row of "no cursor" (the pointer is outside the field).
inline constexpr std::uint8_t kNoCell = 255;
// The cursor's cell at the start, and where a cursor of none comes back to.
inline constexpr std::uint8_t kStartColumn = 34, kStartRow = 19;

// pendingFlags: work for the next field update.
inline constexpr std::uint16_t kSelectRoomFlag = 0x001;  // select and redraw the room
inline constexpr std::uint16_t kCursorMovedFlag = 0x002;
inline constexpr std::uint16_t kPaletteMarkFlag = 0x004;  // redraw the palette marks
inline constexpr std::uint16_t kActFlag = 0x008;          // act at the cursor
inline constexpr std::uint16_t kActSetFlag = 0x010;       // the action sets
inline constexpr std::uint16_t kActDeleteFlag = 0x020;    // the action deletes
inline constexpr std::uint16_t kLeaveEditorFlag = 0x200;

// statusFlags: status fields to redraw.
inline constexpr std::uint8_t kCoordinatesStatus = 0x01, kRoomCountStatus = 0x02,
                              kRoomNumberStatus = 0x04, kElementCountStatus = 0x08,
                              kAllStatus = 0x0F;

// continuousMode: off, setting (Ins), deleting (Del); the bit suppresses the continuous
// action for one pass.
inline constexpr std::uint8_t kContinuousOff = 0, kContinuousSet = 1, kContinuousDelete = 2,
                              kContinuousSuppressed = 0x10;
// The mode without the suppression.
inline constexpr std::uint8_t kContinuousModeMask = kContinuousSet | kContinuousDelete;

// lineLock: bit 0 switched on, bit 1 engaged, bit 2 the column is held (clear: the row);
// high byte the held coordinate.
inline constexpr std::uint16_t kLockOn = 0x01, kLockEngaged = 0x02, kLockHoldsColumn = 0x04;

// Codes of the editor's own buttons that no key produces.
namespace EditorCode {
inline constexpr std::uint16_t kRoomBack = 0xCCC0, kRoomOn = 0xCCC1, kLockEngage = 0xCCCC,
                               kLockRelease = 0xCCCD;
// The character of the shifting buttons' codes (scan code of the arrow key * 256 + FEh).
inline constexpr std::uint8_t kShiftChar = 0xFE;
}  // namespace EditorCode

// Passes the room-number line waits before it takes a mouse button again.
inline constexpr int kRoomLineRepeat = 300;

// One step back: the rooms and their order as they were before an edit, and the room shown.
struct RoomEditSnapshot {
  std::array<RoomSlot, kMaxEditorRooms + 1> slots{};
  std::uint16_t roomCount = 0, currentRoom = 0;
};
// Steps kept back (the oldest goes first).
inline constexpr std::size_t kUndoSteps = 100;

// The editor's state for one run of EditRooms, which holds it and hands it to every step
// of the run; the room-info form the editor opens reads and changes it too.
struct RoomEditorState {
  // The cursor cell and the kind that setting places; column and row kNoCell: no cursor.
  std::uint8_t cursorColumn = kStartColumn, cursorRow = kStartRow, cursorKind = 0x00;
  // The cursor as it was at the start of the pass (kNoCell, kNoCell: none).
  std::uint8_t previousColumn = kNoCell, previousRow = kNoCell;
  // Selected palette entry (1..number of wall pictures) and the one before.
  int paletteIndex = 9, previousPaletteIndex = 9;
  // The room to be shown next: the field update selects it and the store clamps it and
  // writes the clamped number back. The room-info form changes it (Tab / Shift-Tab) and
  // the editor shows that room when the form returns.
  std::uint16_t requestedRoom = 1;
  std::uint8_t continuousMode = kContinuousOff;
  std::uint16_t lineLock = 0;
  // Passes before the room-number line takes a mouse button again; also the blink
  // counter of the teleporter target editing.
  int repeatCountdown = 0;
  std::uint16_t pendingFlags = 0;
  std::uint8_t statusFlags = 0;
  // The key word of this pass (scan code * 256 + character), NoCode for none. A screen the
  // editor opens may set it to NoCode so that nothing more happens in the pass.
  std::uint16_t key = 0xFFFF;
  // The cell the cursor was on when the pointer left the field (kNoCell, kNoCell: none): what
  // the teleporter target button acts on, the pointer being on the button.
  std::uint8_t leftColumn = kNoCell, leftRow = kNoCell;
  // Edits of this session that R takes back and W makes again; a save or a reload (L, A)
  // forgets both.
  std::vector<RoomEditSnapshot> undoSteps, redoSteps;
  // A message stands on the title line instead of the file name; the next key puts the
  // file name back.
  bool messageShown = false;
};

// Runs the room editor on the file fileName (exactly as listed, with its extension) in the
// scenery directory until the user leaves it with the end question; the field starts with
// the background pattern fieldPattern (that of the selection screen). The store's directory
// must be set; every room buffer is released on leaving.
void EditRooms(std::string_view fileName, int fieldPattern);

// The three steps of EditRooms. OpenRoomEditor starts the state e, builds the screen and
// reads the scenery's header into the store; CloseRoomEditor puts the text origin back,
// empties the button table and releases every room.
void OpenRoomEditor(RoomEditorState& e, std::string_view fileName, int fieldPattern);
void RunEditorPass(RoomEditorState& e);
void CloseRoomEditor();

// Builds the whole editor screen: field with frame and gate marks, palette with the mark
// on the selected entry, status area, buttons, crosshair pointer. The selection and the
// kind setting places are kept; a message on the title line is gone.
void DrawEditorScreen(RoomEditorState& e);

// The two drawing steps of every pass, driven by pendingFlags and statusFlags.
void UpdateEditField(RoomEditorState& e);
void UpdateEditorStatus(RoomEditorState& e);

// Acts on e.key (the dispatch of one pass).
void DispatchEditorKey(RoomEditorState& e);
// A close of the window that waits (host::TakeCloseRequest): without unsaved edits the
// program ends; with them the end question comes (Ja saves and leaves, Nein drops and
// leaves, Zurück goes on editing), and a second close while it is shown ends the program
// without saving.
void AnswerWindowClose(RoomEditorState& e);

// The kind byte palette entry p places, -1 for an entry that places nothing (p outside
// 1..24). Entry p shows wall picture p and places an element drawn as picture p.
int PaletteKind(int p);
// The signed distance in a teleporter's kind byte: -((kind >> 4) & 7) with bit 7 set.
int TeleporterDistance(std::uint8_t kind);

// Entries of the palette: the number of wall pictures (at least 1).
int PaletteSize();
// Draws the line lock button's face for the lock's state ("Sperre an " or "Sperre aus");
// the button table keeps the button as first registered.
void DrawLockButton(const RoomEditorState& e);

// The title line right of "Kulissar 1.01S": the file being edited, or a message (code page
// 437, at most kMessageLength characters) that stays until the next key.
inline constexpr std::size_t kMessageLength = 23;
void DrawFileNameLine();
void ShowEditorMessage(RoomEditorState& e, std::string_view text);
// The message taken away and its place left blank (for a screen without the file name).
void HideEditorMessage(RoomEditorState& e);

// The field's frame with the gate marks; each open border of the current room has gaps.
void DrawFieldFrame();

// Undo and redo. RememberForUndo keeps the state before an edit (and forgets what redo
// held); UndoEdit and RedoEdit go one step and say whether there was one.
void RememberForUndo(RoomEditorState& e);
// A change of room `settingsRoom`'s settings made in the room-info form, whose settings were
// `before` (kRoomInfoSize bytes) until then: one step back puts them back and shows the room.
void RememberSettingForUndo(RoomEditorState& e, std::uint16_t settingsRoom,
                            std::span<const std::uint8_t> before);
void ForgetUndo(RoomEditorState& e);
bool UndoEdit(RoomEditorState& e);
bool RedoEdit(RoomEditorState& e);

// K: the current room, its elements and every setting, as a new room right after it;
// false with 200 rooms.
bool CopyCurrentRoom(RoomEditorState& e);

// T: the current room as it stands in memory played once at the menu's level, from its
// start with the room-start pause, until it is cleared, the worm dies or Esc; then the
// editor's screen again with every edit. No high score is kept and no file written.
void PlayCurrentRoom(RoomEditorState& e);
// The one-room scenery the test game plays: the store's header and the current room with
// its elements inside the field.
std::vector<std::uint8_t> CurrentRoomScenery();

// After a save: the scenery check of the saved file, its first problem in German ("" when
// every room is clearable).
std::string SavedSceneryProblem();

// True while the cursor is a cell of the field.
bool CursorInField(const RoomEditorState& e);
// Moves the mouse pointer to the middle of the cursor cell.
void MovePointerToCursor(const RoomEditorState& e);
