// The room editor of Kulissar: the 70 x 40 field of one room with its wall elements, the
// palette of element pictures, the status area and three rows of buttons. All room data
// goes through the room store (scenery/room_store.h).
//
// One run is OpenRoomEditor, then RunEditorPass until leaveEditor is set in pendingFlags,
// then CloseRoomEditor; EditRooms does all three. Each pass draws what pendingFlags and
// statusFlags ask for, reads at most one key or mouse action and acts on it.
#pragma once

#include <cstdint>
#include <string_view>

// Column and row of "no cursor" (the pointer is outside the field).
inline constexpr std::uint8_t NoCell = 255;
// The cursor's cell at the start, and where a cursor of none comes back to.
inline constexpr std::uint8_t StartColumn = 34, StartRow = 19;

// pendingFlags: work for the next field update.
inline constexpr std::uint16_t SelectRoomFlag = 0x001;  // select and redraw the room
inline constexpr std::uint16_t CursorMovedFlag = 0x002;
inline constexpr std::uint16_t PaletteMarkFlag = 0x004;  // redraw the palette marks
inline constexpr std::uint16_t ActFlag = 0x008;          // act at the cursor
inline constexpr std::uint16_t ActSetFlag = 0x010;       // the action sets
inline constexpr std::uint16_t ActDeleteFlag = 0x020;    // the action deletes
inline constexpr std::uint16_t LeaveEditorFlag = 0x200;

// statusFlags: status fields to redraw.
inline constexpr std::uint8_t CoordinatesStatus = 0x01, RoomCountStatus = 0x02,
                              RoomNumberStatus = 0x04, ElementCountStatus = 0x08, AllStatus = 0x0F;

// continuousMode: off, setting (Ins), deleting (Del); the bit suppresses the continuous
// action for one pass.
inline constexpr std::uint8_t ContinuousOff = 0, ContinuousSet = 1, ContinuousDelete = 2,
                              ContinuousSuppressed = 0x10;

// lineLock: bit 0 switched on, bit 1 engaged, bit 2 the column is held (clear: the row);
// high byte the held coordinate.
inline constexpr std::uint16_t LockOn = 0x01, LockEngaged = 0x02, LockHoldsColumn = 0x04;

// Codes of the editor's own buttons that no key produces.
namespace EditorCode {
inline constexpr std::uint16_t RoomBack = 0xCCC0, RoomOn = 0xCCC1, LockEngage = 0xCCCC,
                               LockRelease = 0xCCCD;
// The character of the shifting buttons' codes (scan code of the arrow key * 256 + FEh).
inline constexpr std::uint8_t ShiftChar = 0xFE;
}  // namespace EditorCode

// Passes the room-number line waits before it takes a mouse button again.
inline constexpr int RoomLineRepeat = 300;

// The editor's state for one run of EditRooms. Screens the editor opens (the room-info
// form, the help) read and change it through roomEditor.
struct RoomEditorState {
  // The cursor cell and the kind that setting places; column and row NoCell: no cursor.
  std::uint8_t cursorColumn = StartColumn, cursorRow = StartRow, cursorKind = 0x00;
  // The cursor as it was at the start of the pass (NoCell, NoCell: none).
  std::uint8_t previousColumn = NoCell, previousRow = NoCell;
  // Selected palette entry (1..number of wall pictures) and the one before.
  int paletteIndex = 9, previousPaletteIndex = 9;
  // The room to be shown next: the field update selects it and the store clamps it and
  // writes the clamped number back. The room-info form changes it (Tab / Shift-Tab) and
  // the editor shows that room when the form returns.
  std::uint16_t requestedRoom = 1;
  std::uint8_t continuousMode = ContinuousOff;
  std::uint16_t lineLock = 0;
  // Passes before the room-number line takes a mouse button again; also the blink
  // counter of the teleporter target editing.
  int repeatCountdown = 0;
  std::uint16_t pendingFlags = 0;
  std::uint8_t statusFlags = 0;
  // The key word of this pass (scan code * 256 + character), NoCode for none. A screen the
  // editor opens may set it to NoCode so that nothing more happens in the pass.
  std::uint16_t key = 0xFFFF;
  // The cell the cursor was on when the pointer left the field (NoCell, NoCell: none): what
  // the teleporter target button acts on, the pointer being on the button.
  std::uint8_t leftColumn = NoCell, leftRow = NoCell;
};

extern RoomEditorState roomEditor;

// Runs the room editor on the scenery directory + "\" + baseName + ".KSZ" (the name
// without extension, at most 50 characters) until the user leaves it with the end
// question. The store's directory must be set; every room buffer is released on leaving.
void EditRooms(std::string_view baseName);

// The three steps of EditRooms. OpenRoomEditor builds the screen, reads the scenery's
// header into the store and starts the state; CloseRoomEditor puts the text origin back,
// empties the button table and releases every room.
void OpenRoomEditor(std::string_view baseName);
void RunEditorPass();
void CloseRoomEditor();

// Builds the whole editor screen: field with frame and gate marks, palette with the mark
// on the selected entry, status area, buttons, crosshair pointer. The selection and the
// kind setting places are kept.
void DrawEditorScreen();

// The two drawing steps of every pass, driven by pendingFlags and statusFlags.
void UpdateEditField();
void UpdateEditorStatus();

// Acts on roomEditor.key (the dispatch of one pass).
void DispatchEditorKey();

// The kind byte palette entry p places, -1 for an entry that places nothing (p outside
// 1..24). Entry p shows wall picture p and places an element drawn as picture p.
int PaletteKind(int p);
// The signed distance in a teleporter's kind byte: -((kind >> 4) & 7) with bit 7 set.
int TeleporterDistance(std::uint8_t kind);

// Entries of the palette: the number of wall pictures (at least 1).
int PaletteSize();
// Draws the line lock button's face for the lock's state ("Sperre an " or "Sperre aus");
// the button table keeps the button as first registered.
void DrawLockButton();

// True while the cursor is a cell of the field.
bool CursorInField();
// Moves the mouse pointer to the middle of the cursor cell.
void MovePointerToCursor();

// Puts the room editor's state back to its start-up state.
void ResetRoomEditor();
