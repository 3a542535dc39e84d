// The room-info form of the room editor ("Raumoptionen"): every setting of the current
// room on one screen in 13 rows, changed with the keyboard or the mouse and written
// straight into the room's RoomInfo in the store.
//
// Rows: 0 "Muster:", 1 "Mauern:" (options 0..15 the wall looks, 16 "Zufall"/" Fest "),
// 2 "offener Rand:", 3 "Kugeltyp:", 4 "Farben:", 5 "Aussehen:", 6 "Häufigkeit:",
// 7 "Geschwindigkeit: von", 8 "bis", 9 "Anfangskugeln:", 10 "Zusatzkugeln:",
// 11 "Balkengeschwindigkeit:", 12 "Aktueller Raum:". Rows 3 to 8 show and change one ball
// kind (selectedKind) at a time. Where each row stands, its options and its pointer area
// are one table in room_info.cpp, from which the drawing, the pointer and the keys work.
#pragma once

#include <cstdint>

struct RoomEditorState;

// A row or option of 255: nothing selected (the pointer is beside the form); as the
// previous selection it forces the row to be drawn again.
inline constexpr std::uint8_t kNoSelection = 255;

// The form's state during one run of EditRoomInfo, which holds it and hands it to every step.
struct RoomInfoForm {
  std::uint8_t selectedRow = 0;
  std::uint8_t selectedOption = 0;
  std::uint8_t previousRow = kNoSelection;
  std::uint8_t previousOption = kNoSelection;
  std::uint8_t selectedKind = 0;  // the ball kind rows 3 to 8 show, 0..15
  // Bit 0: draw the whole form; bit 1: draw the ball-kind rows 3 to 11.
  std::uint8_t formRedrawFlags = 0xFF;
  // The repeat of a mouse button held on a value: passes until it acts again, and the
  // wait it starts from.
  int holdDelay = 1000;
  int holdCountdown = 0;
  // Where the pointer was seen last: it chooses the row only when it moves or a button
  // is down, so that the keys move the selection while the pointer rests.
  int pointerX = -1, pointerY = -1;
  // Each change of a setting is a step to undo in the room editor; the changes of a mouse
  // button held on one value of one room make one step together. The value the held button
  // changed last: its row, option, ball kind and room (heldRow kNoSelection: none).
  std::uint8_t heldRow = kNoSelection, heldOption = kNoSelection, heldKind = 0;
  std::uint16_t heldRoom = 0;
};

// Runs the form on the store's current room until Esc or "Ende". Tab, Shift-Tab and the
// "Aktueller Raum:" row switch to another room through the room editor's requestedRoom;
// the form reads its keys into the editor's key word. On return the key word is none and
// requestedRoom names the room shown last. Leaves the screen for the room editor to build
// anew.
void EditRoomInfo(RoomEditorState& editor);

// The two halves of EditRoomInfo: the form's screen and the start state f, and one pass of
// its loop (false when Esc or "Ende" ended it).
void OpenRoomInfoForm(RoomInfoForm& f);
bool RunRoomInfoPass(RoomInfoForm& f, RoomEditorState& editor);

// Draws the rows the selection change and formRedrawFlags ask for, then clears the low
// four bits of formRedrawFlags.
void DrawRoomInfoRows(RoomInfoForm& f);

// After a value changed by a held mouse button: shortens the wait to three quarters
// (while it is above 30) and starts it again.
void SpeedUpHold(RoomInfoForm& f);
