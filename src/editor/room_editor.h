// The room editor of Kulissar: the 70 x 40 field of one room with its wall elements, the
// palette of element pictures, the status area and three rows of buttons. All room data
// goes through the room store (scenery/room_store.h).
#pragma once

#include <cstdint>
#include <string_view>

// The editor's state for one run of EditRooms. Screens the editor opens (the room-info
// form, the help) read and change it through roomEditor.
struct RoomEditorState {
  // The cursor cell and the kind that setting places; column and row 255: no cursor (the
  // pointer is outside the field).
  std::uint8_t cursorColumn = 34, cursorRow = 19, cursorKind = 0x00;
  // The cursor as it was at the start of the pass (255, 255: none).
  std::uint8_t previousColumn = 255, previousRow = 255;
  // Selected palette entry (1..number of wall pictures) and the one before.
  int paletteIndex = 9, previousPaletteIndex = 9;
  // The room to be shown next: the field update selects it and the store clamps it and
  // writes the clamped number back. The room-info form changes it (Tab / Shift-Tab) and
  // the editor shows that room when the form returns.
  std::uint16_t requestedRoom = 1;
  // 0 off, 1 continuous setting (Ins), 2 continuous deleting (Del); bit 10h set for one
  // pass suppresses the continuous action.
  std::uint8_t continuousMode = 0;
  // Bit 0 lock switched on, bit 1 engaged, bit 2 the column is held (clear: the row);
  // high byte the held coordinate.
  std::uint16_t lineLock = 0;
  // Passes before the room-number line takes a mouse button again; also the blink
  // counter of the teleporter target editing.
  int repeatCountdown = 0;
  // Work for the next field update: 1 select and redraw the room, 2 the cursor moved,
  // 4 redraw the palette marks, 8 act at the cursor, 10h the action sets, 20h it
  // deletes, 200h leave the editor.
  std::uint16_t pendingFlags = 0;
  // Status fields to redraw: 1 cursor coordinates, 2 number of rooms, 4 room number,
  // 8 element count of the room.
  std::uint8_t statusFlags = 0;
  // The key word of this pass (scan code * 256 + character), NoCode for none. A screen the
  // editor opens may set it to NoCode so that nothing more happens in the pass.
  std::uint16_t key = 0xFFFF;
};

extern RoomEditorState roomEditor;

// Runs the room editor on the scenery directory + "\" + baseName + ".KSZ" (the name
// without extension, at most 50 characters) until the user leaves it with the end
// question. The store's directory must be set; every room buffer is released on leaving.
void EditRooms(std::string_view baseName);

// Builds the whole editor screen: field with frame and gate marks, palette, status area,
// buttons, crosshair pointer. Keeps the palette selection.
void DrawEditorScreen();

// Puts the room editor's state back to its start-up state.
void ResetRoomEditor();
