// The room editor's answer to a key word: the dispatch table, shifting the room, moving
// the cursor, choosing a teleporter's target and the end question.
#include <cstdint>
#include <string>

#include "editor/editor_common.h"
#include "editor/editor_help.h"
#include "editor/room_editor.h"
#include "editor/room_info.h"
#include "host/cp437.h"
#include "host/host.h"
#include "host/texts.h"
#include "platform/font.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/pictures.h"
#include "platform/video.h"
#include "scenery/room_store.h"
#include "screens/buttons.h"

namespace {

constexpr std::uint8_t kBlinkOffColour = 4;

// The editor's lines on the title line (code page 437).
constexpr texts::Named kSavedCleanLine{"room.saved_clean"};
constexpr texts::Named kSavedLine{"room.saved"};
constexpr texts::Named kFullLine{"room.full"};
constexpr texts::Named kCopiedLine{"room.copied"};
constexpr texts::Named kUndoneLine{"room.undone"};
constexpr texts::Named kNothingToUndoLine{"room.nothing_to_undo"};
constexpr texts::Named kRedoneLine{"room.redone"};
constexpr texts::Named kNothingToRedoLine{"room.nothing_to_redo"};
constexpr texts::Named kTargetOutsideLine{"room.target_outside"};
constexpr texts::Named kSavedWarningTitle{"room.saved_but"};

// The teleporter target's distance beside the status: "Ziel: +3", "Ziel: --" outside the
// list; blanks take it away.
void DrawTargetStatus(const char* text) {
  HiddenPointer hidden;
  FillBox(8 * TextOriginX + 16 * 30, TextOriginY + 2 * TextRowHeight,
          std::min(639, 8 * TextOriginX + 16 * 38 - 1), TextOriginY + 3 * TextRowHeight - 1, 0);
  DrawText(30, 2, 2, text);
}

std::string TargetText(int distance, bool inside) {
  if (!inside) return std::string(texts::T("room.target")) + "--";
  return std::string(texts::T("room.target")) +
         (distance > 0   ? "+"
          : distance < 0 ? "-"
                         : " ") +
         std::to_string(distance < 0 ? -distance : distance);
}

// The kind byte of a teleporter with the distance, its other bits kept: bit 7 the sign,
// bits 4 to 6 the size (0 is stored without the sign).
std::uint8_t WithDistance(std::uint8_t kind, int distance) {
  const int size = distance < 0 ? -distance : distance;
  return static_cast<std::uint8_t>((kind & 0x0F) | (distance < 0 ? 0x80 : 0) | size << 4);
}

bool ScrollLockOn() {
  return (KeyboardFlags() & host::kScrollLock) != 0;
}

bool CursorBlockScan(std::uint8_t scan) {
  return scan >= Scan::kHome && scan <= Scan::kPageDown;
}

// After the help, the room settings or a cancelled end question: the whole screen anew.
void RebuildScreen(RoomEditorState& e) {
  e.pendingFlags = kSelectRoomFlag | kPaletteMarkFlag;
  e.statusFlags = kAllStatus;
  DrawEditorScreen(e);
}

void ChangeRoom(RoomEditorState& e, bool forward, bool move) {
  const std::uint16_t count = roomStore.roomCount, current = roomStore.currentRoom;
  if (count == 0) return;
  e.requestedRoom = forward ? static_cast<std::uint16_t>(current % count + 1)
                            : static_cast<std::uint16_t>((current + count - 2) % count + 1);
  if (move && e.requestedRoom != current) RememberForUndo(e);
  if (move) SwapRooms(current, e.requestedRoom);
  e.pendingFlags |= kSelectRoomFlag;
  e.continuousMode = kContinuousOff;
}

void SelectPalette(RoomEditorState& e, int p) {
  e.previousPaletteIndex = e.paletteIndex;
  e.paletteIndex = p;
  if (const int kind = PaletteKind(p); kind >= 0) e.cursorKind = static_cast<std::uint8_t>(kind);
  e.pendingFlags |= kPaletteMarkFlag;
}

void ChangePattern(RoomEditorState& e, bool forward) {
  const int p = PatternCount > 0 ? PatternCount : 1;
  int& pattern = editFieldPattern;
  pattern = forward ? pattern % p + 1 : (pattern + p - 2) % p + 1;
  RedrawEditField();
  e.pendingFlags |= kCursorMovedFlag;
}

// Space: sets the selected kind, or deletes an element of exactly that kind. Nothing
// without a cursor (no element is set outside the field) or with a palette entry that
// places nothing.
void ToggleAtCursor(RoomEditorState& e) {
  if (!CursorInField(e) || PaletteKind(e.paletteIndex) < 0) return;
  const std::uint16_t i = FindElement(e.cursorColumn, e.cursorRow);
  RememberForUndo(e);
  {
    HiddenPointer hidden;
    if (i > 0 && EditElement(i).kind == e.cursorKind) {
      RemoveElement(e.cursorColumn, e.cursorRow);
      DrawPattern(e.cursorColumn, e.cursorRow, editFieldPattern, 1);
    } else {
      const std::uint16_t at = PutElement({e.cursorColumn, e.cursorRow, e.cursorKind});
      if (at > 0) {
        DrawPattern(e.cursorColumn, e.cursorRow, editFieldPattern, 1);
        DrawEditElement(at);
      }
    }
  }
  e.statusFlags |= kElementCountStatus;
  e.pendingFlags |= kCursorMovedFlag;
  e.continuousMode |= kContinuousSuppressed;
}

// Every element of the room one cell on (8-bit columns and rows, wrapping, unbounded).
void ShiftRoom(RoomEditorState& e, std::uint8_t scan) {
  int dx = 0, dy = 0;
  if (scan == Scan::kRight) dx = 1;
  if (scan == Scan::kLeft) dx = -1;
  if (scan == Scan::kDown) dy = 1;
  if (scan == Scan::kUp) dy = -1;
  if (dx != 0 || dy != 0) {
    const std::uint16_t count = EditElementCount();
    if (count > 0) RememberForUndo(e);
    for (std::uint16_t i = 1; i <= count; ++i) {
      WallElement el = EditElement(i);
      el.column = static_cast<std::uint8_t>(el.column + dx);
      el.row = static_cast<std::uint8_t>(el.row + dy);
      SetEditElement(i, el);
    }
    if (CursorInField(e)) {
      if (dx > 0 && e.cursorColumn < kLastFieldColumn) ++e.cursorColumn;
      if (dx < 0 && e.cursorColumn > 0) --e.cursorColumn;
      if (dy > 0 && e.cursorRow < kLastFieldRow) ++e.cursorRow;
      if (dy < 0 && e.cursorRow > 0) --e.cursorRow;
    }
  }
  e.pendingFlags |= kSelectRoomFlag;
  if (MousePresent && CursorBlockScan(scan) && CursorInField(e)) MovePointerToCursor(e);
}

void MoveCursor(RoomEditorState& e, std::uint8_t scan) {
  const bool block = CursorBlockScan(scan);
  if (MousePresent && block && !CursorInField(e)) {
    e.cursorColumn = kStartColumn;
    e.cursorRow = kStartRow;
  }
  if (CursorInField(e)) {
    if (scan == Scan::kRight) e.cursorColumn = static_cast<std::uint8_t>((e.cursorColumn + 1) % 70);
    if (scan == Scan::kLeft) e.cursorColumn = static_cast<std::uint8_t>((e.cursorColumn + 69) % 70);
    if (scan == Scan::kDown) e.cursorRow = static_cast<std::uint8_t>((e.cursorRow + 1) % 40);
    if (scan == Scan::kUp) e.cursorRow = static_cast<std::uint8_t>((e.cursorRow + 39) % 40);
  }
  if (MousePresent && block) MovePointerToCursor(e);
}

void InsertOrDelete(RoomEditorState& e, std::uint8_t scan) {
  if (scan == Scan::kInsert) {
    e.continuousMode = kContinuousSet;
    e.pendingFlags |= kActFlag;
  } else if (scan == Scan::kDelete) {
    e.continuousMode = kContinuousDelete;
    e.pendingFlags |= kActFlag;
  }
}

// Element j drawn as it is: the background pattern in colour 1 and the element on top.
void DrawTargetNormally(std::uint16_t j) {
  const WallElement t = EditElement(j);
  if (t.column > kLastFieldColumn || t.row > kLastFieldRow) return;
  DrawPattern(t.column, t.row, editFieldPattern, 1);
  DrawEditElement(j);
}

void EditTeleporterTarget(RoomEditorState& e) {
  // With the pointer outside the field (on the button), the cell it left.
  const bool inField = CursorInField(e);
  const std::uint8_t column = inField ? e.cursorColumn : e.leftColumn;
  const std::uint8_t row = inField ? e.cursorRow : e.leftRow;
  if (column > kLastFieldColumn || row > kLastFieldRow) return;
  const std::uint16_t i = FindElement(column, row);
  if (i == 0 || ElementClassOf(EditElement(i).kind) != ElementClass::Teleporter) return;
  const int count = EditElementCount();
  const std::uint8_t kindBefore = EditElement(i).kind;
  const RoomEditSnapshot before{roomStore.slots, roomStore.roomCount, roomStore.currentRoom};
  int distance = TeleporterDistance(kindBefore);
  std::uint16_t j = static_cast<std::uint16_t>(i + distance);
  const bool outside = j < 1 || j > count;
  if (outside) j = i;  // a target outside the list: the field itself blinks, and it says so
  DrawTargetStatus(TargetText(distance, !outside).c_str());
  if (outside) ShowEditorMessage(e, kTargetOutsideLine.view());
  // Steps count from 0 when the target lies outside the list, so that the first Left
  // gives -1 and the first Right +1.
  if (outside) distance = 0;
  if (MousePresent) HideMouse();
  int& counter = e.repeatCountdown;
  counter = 0;
  std::uint16_t key = NoCode;
  do {
    ++counter;
    if ((counter & 0xFF) == 0xFF) {
      const WallElement t = EditElement(j);
      if ((counter & 0x100) != 0) {
        if (t.column <= kLastFieldColumn && t.row <= kLastFieldRow)
          DrawPattern(t.column, t.row, editFieldPattern, kBlinkOffColour);
        counter = 0;
      } else {
        DrawTargetNormally(j);
      }
    }
    if (KeyPressed()) {
      key = ReadKey();
      if (key == Key::kRight || key == Key::kLeft) {
        DrawTargetNormally(j);
        WallElement t = EditElement(i);
        // Right one on, Left one back, from +7 round to -7 and back, past every distance
        // whose target lies outside the list (the field itself is always inside).
        const int step = key == Key::kRight ? 1 : -1;
        int target = 0;
        do {
          distance += step;
          if (distance > 7) distance = -7;
          if (distance < -7) distance = 7;
          target = i + distance;
        } while (target < 1 || target > count);
        t.kind = WithDistance(t.kind, distance);
        SetEditElement(i, t);
        j = static_cast<std::uint16_t>(target);
        DrawTargetStatus(TargetText(distance, true).c_str());
      }
    }
    Delay(1);
  } while (Key::Scan(key) != Scan::kReturn && Key::Scan(key) != Scan::kEscape &&
           !host::CloseRequested());
  if (KeyPressed()) ReadKey();
  if (MousePresent) {
    MouseState state{};
    do GetMouseState(state);
    while (state.Buttons != 0);
  }
  e.key = NoCode;
  counter = 0;
  DrawTargetNormally(j);
  DrawTargetStatus("        ");
  if (EditElement(i).kind != kindBefore) {
    // The step back is to the room as it was before the target changed.
    if (e.undoSteps.size() >= kUndoSteps) e.undoSteps.erase(e.undoSteps.begin());
    e.undoSteps.push_back(before);
    e.redoSteps.clear();
  }
  if (MousePresent) ShowMouse();
}

// After a save from S: the check of what was saved, its first problem in a box (a
// warning; the scenery is saved), and the line that says the scenery was saved.
void ReportSaved(RoomEditorState& e) {
  const std::string problem = SavedSceneryProblem();
  if (problem.empty()) {
    ShowEditorMessage(e, kSavedCleanLine.view());
    return;
  }
  const std::size_t cut = problem.find('\n');
  MessageRows rows{kSavedWarningTitle.view(), {problem.substr(0, cut), problem.substr(cut + 1)}};
  if (MousePresent) HideMouse();
  ShowMessageBox(rows);
  if (MousePresent) ShowMouse();
  RebuildScreen(e);
  ShowEditorMessage(e, kSavedLine.view());
}

// "Ja" saves and leaves, but only when the save succeeded; a failed save says so and the
// editor goes on with every edit.
void SaveOrSayFailed(RoomEditorState& e, bool leaveAfter) {
  if (SaveScenery()) {
    ForgetUndo(e);
    if (leaveAfter) {
      e.pendingFlags |= kLeaveEditorFlag;
    } else {
      e.pendingFlags |= kSelectRoomFlag;
      ReportSaved(e);
    }
    return;
  }
  if (leaveAfter) {
    // The end question's box reaches below the message's: the editor first, then the
    // message over it, as after "Speichern".
    RebuildScreen(e);
    UpdateEditField(e);
    UpdateEditorStatus(e);
  }
  if (MousePresent) HideMouse();
  ShowSaveFailed();
  if (MousePresent) ShowMouse();
  RebuildScreen(e);
}

void AskEnd(RoomEditorState& e) {
  if (MousePresent) HideMouse();
  FillBox(8 * PlayfieldX, 41 * TileHeight + PlayfieldY, 640, 610 - 130 * AdapterKind, 0);
  const QuestionText texts[] = {{0, 7, texts::T("ask.end")}, {5, 2, texts::T("ask.save")}};
  const AnswerButton buttons[] = {{192, Key::kLowerJ, texts::T("ask.yes")},
                                  {222, Key::kLowerN, texts::T("ask.no")},
                                  {262, Key::kLowerZ, texts::T("ask.back")}};
  DrawQuestionBox({14, 150, 48, texts, buttons, 2});
  if (MousePresent) ShowMouse();
  const std::uint8_t scan = Key::Scan(WaitForAnswer(
      [](std::uint16_t key) {
        const std::uint8_t s = Key::Scan(key);
        return s == Scan::kJ || s == Scan::kZ || s == Scan::kN || s == Scan::kEscape;
      },
      // Closing the window while the question is shown ends the program without saving.
      [] {
        if (host::TakeCloseRequest()) host::Exit(0);
      },
      false));
  e.key = NoCode;
  e.continuousMode = kContinuousOff;
  if (scan == Scan::kJ) {
    SaveOrSayFailed(e, true);
  } else if (scan == Scan::kZ) {
    RebuildScreen(e);
  } else {
    e.pendingFlags |= kLeaveEditorFlag;
  }
  // Still editing: the next close asks again.
  if ((e.pendingFlags & kLeaveEditorFlag) == 0) host::SetCloseAsks(true, StoreHasEdits);
}

}  // namespace

void AnswerWindowClose(RoomEditorState& e) {
  if (!host::TakeCloseRequest()) return;
  if (!StoreHasEdits()) host::Exit(0);
  AskEnd(e);
}

namespace {

// Tab and Shift+Tab show the next or previous room, and move the current one there with
// Scroll Lock on; the buttons of the room's position always move it.
void ChangeRoomByKey(RoomEditorState& e, std::uint16_t key, bool forward) {
  ChangeRoom(e, forward,
             ScrollLockOn() || key == EditorCode::kRoomOn || key == EditorCode::kRoomBack);
}

// Actions after a change of the room list: the room to show and the fields to redraw.
void ShowChangedRooms(RoomEditorState& e, std::uint16_t room, std::uint8_t status) {
  e.requestedRoom = room;
  e.pendingFlags |= kSelectRoomFlag;
  e.statusFlags |= status;
  e.continuousMode = kContinuousOff;
}

void DeleteCurrentRoom(RoomEditorState& e) {
  const std::uint16_t rooms = roomStore.roomCount;
  // A single room is never deleted.
  if (rooms <= 1) return;
  RememberForUndo(e);
  if (roomStore.currentRoom == rooms) e.requestedRoom = static_cast<std::uint16_t>(rooms - 1);
  DeleteRoom(roomStore.currentRoom);
  e.pendingFlags |= kSelectRoomFlag;
  e.statusFlags |= kCoordinatesStatus | kRoomCountStatus;
  e.continuousMode = kContinuousOff;
}

// N, F and K with 200 rooms say why nothing happens.
void SayFull(RoomEditorState& e) {
  ShowEditorMessage(e, kFullLine.view());
}

void AppendRoomAtEnd(RoomEditorState& e) {
  if (roomStore.roomCount >= kMaxEditorRooms) return SayFull(e);
  RememberForUndo(e);
  AppendRoom();
  ShowChangedRooms(e, roomStore.roomCount, kRoomCountStatus);
}

void InsertRoomHere(RoomEditorState& e) {
  if (roomStore.roomCount >= kMaxEditorRooms) return SayFull(e);
  RememberForUndo(e);
  InsertRoom(roomStore.currentRoom);
  ShowChangedRooms(e, roomStore.currentRoom, kRoomCountStatus);
}

// After an action on the current room: the room is drawn anew.
void RedrawRoom(RoomEditorState& e) {
  e.pendingFlags |= kSelectRoomFlag;
  e.continuousMode = kContinuousOff;
}

void ReloadAll(RoomEditorState& e) {
  ForgetUndo(e);
  // Reloading adds no room, so a full scenery reloads as any other.
  for (std::uint16_t n = 1; n <= kMaxEditorRooms; ++n) ReleaseRoom(n);
  ResetStore();
  ReadSceneryHeader();
  if (roomStore.currentRoom > roomStore.roomCount) e.requestedRoom = roomStore.roomCount;
}

// Each change the form makes is a step of its own to undo (EditRoomInfo keeps them).
void EditSettings(RoomEditorState& e) {
  EditRoomInfo(e);
  e.statusFlags = kAllStatus;
  e.continuousMode = kContinuousOff;
  RebuildScreen(e);
}

void SwitchMouse(RoomEditorState& e) {
  if (!MouseDriverFound) return;
  MousePresent = !MousePresent;
  if (MousePresent) {
    ShowMouse();
    MovePointerToCursor(e);
  } else {
    HideMouse();
    if (e.cursorColumn == kNoCell) e.cursorColumn = kStartColumn;
    if (e.cursorRow == kNoCell) e.cursorRow = kStartRow;
    e.pendingFlags |= kCursorMovedFlag;
  }
}

void ShowHelp(RoomEditorState& e) {
  // The help moves the pointer onto its buttons; it comes back to where it was, so the
  // cursor stays on its cell.
  const MouseState pointer = PollMouse();
  ShowEditorHelp();
  RebuildScreen(e);
  if (MousePresent) SetMousePos(pointer.X, pointer.Y);
  e.continuousMode = kContinuousOff;
}

// A key without a character: a cursor key moves the room (Scroll Lock on) or the cursor;
// Ins and Del start the continuous action.
void MoveRoomOrCursor(RoomEditorState& e, std::uint8_t scan, bool room) {
  if (room)
    ShiftRoom(e, scan);
  else
    MoveCursor(e, scan);
  InsertOrDelete(e, scan);
}

// What a key word is matched by: the whole word, its scan code or its character.
enum class KeyPart { Word, Scan, Char };

struct KeyBinding {
  KeyPart part;
  std::uint16_t value;
  void (*act)(RoomEditorState& e, std::uint16_t key);
};

// The first binding that matches the key word acts.
constexpr KeyBinding kKeyBindings[] = {
    {KeyPart::Word, EditorCode::kLockEngage,
     [](RoomEditorState& e, std::uint16_t) {
       e.lineLock = kLockOn;
       DrawLockButton(e);
     }},
    {KeyPart::Word, EditorCode::kLockRelease,
     [](RoomEditorState& e, std::uint16_t) {
       e.lineLock &= static_cast<std::uint16_t>(~kLockOn);
       DrawLockButton(e);
     }},
    {KeyPart::Word, Key::kTab,
     [](RoomEditorState& e, std::uint16_t key) { ChangeRoomByKey(e, key, true); }},
    {KeyPart::Word, EditorCode::kRoomOn,
     [](RoomEditorState& e, std::uint16_t key) { ChangeRoomByKey(e, key, true); }},
    {KeyPart::Word, Key::kShiftTab,
     [](RoomEditorState& e, std::uint16_t key) { ChangeRoomByKey(e, key, false); }},
    {KeyPart::Word, EditorCode::kRoomBack,
     [](RoomEditorState& e, std::uint16_t key) { ChangeRoomByKey(e, key, false); }},
    {KeyPart::Scan, Scan::kD, [](RoomEditorState& e, std::uint16_t) { DeleteCurrentRoom(e); }},
    {KeyPart::Scan, Scan::kZ, [](RoomEditorState& e, std::uint16_t) { EditTeleporterTarget(e); }},
    {KeyPart::Scan, Scan::kN, [](RoomEditorState& e, std::uint16_t) { AppendRoomAtEnd(e); }},
    {KeyPart::Scan, Scan::kF, [](RoomEditorState& e, std::uint16_t) { InsertRoomHere(e); }},
    {KeyPart::Scan, Scan::kS,
     [](RoomEditorState& e, std::uint16_t) {
       e.continuousMode = kContinuousOff;
       SaveOrSayFailed(e, false);
     }},
    {KeyPart::Scan, Scan::kC,
     [](RoomEditorState& e, std::uint16_t) {
       if (EditElementCount() > 0) RememberForUndo(e);
       ClearRoom();
       RedrawRoom(e);
     }},
    {KeyPart::Scan, Scan::kL,
     [](RoomEditorState& e, std::uint16_t) {
       ForgetUndo(e);
       ReleaseRoom(roomStore.currentRoom);
       RedrawRoom(e);
     }},
    {KeyPart::Scan, Scan::kA,
     [](RoomEditorState& e, std::uint16_t) {
       ReloadAll(e);
       RedrawRoom(e);
     }},
    {KeyPart::Scan, Scan::kO, [](RoomEditorState& e, std::uint16_t) { EditSettings(e); }},
    {KeyPart::Scan, Scan::kT, [](RoomEditorState& e, std::uint16_t) { PlayCurrentRoom(e); }},
    {KeyPart::Scan, Scan::kK,
     [](RoomEditorState& e, std::uint16_t) {
       if (CopyCurrentRoom(e))
         ShowEditorMessage(e, kCopiedLine.view());
       else
         SayFull(e);
     }},
    {KeyPart::Scan, Scan::kR,
     [](RoomEditorState& e, std::uint16_t) {
       ShowEditorMessage(e, UndoEdit(e) ? kUndoneLine.view() : kNothingToUndoLine.view());
     }},
    {KeyPart::Scan, Scan::kW,
     [](RoomEditorState& e, std::uint16_t) {
       ShowEditorMessage(e, RedoEdit(e) ? kRedoneLine.view() : kNothingToRedoLine.view());
     }},
    {KeyPart::Scan, Scan::kM, [](RoomEditorState& e, std::uint16_t) { SwitchMouse(e); }},
    {KeyPart::Scan, Scan::kEscape, [](RoomEditorState& e, std::uint16_t) { AskEnd(e); }},
    {KeyPart::Scan, Scan::kH, [](RoomEditorState& e, std::uint16_t) { ShowHelp(e); }},
    {KeyPart::Word, Key::kF1, [](RoomEditorState& e, std::uint16_t) { ShowHelp(e); }},
    {KeyPart::Scan, Scan::kReturn,
     [](RoomEditorState& e, std::uint16_t) { e.continuousMode = kContinuousOff; }},
    {KeyPart::Char, EditorCode::kShiftChar,
     [](RoomEditorState& e, std::uint16_t key) { MoveRoomOrCursor(e, Key::Scan(key), true); }},
    {KeyPart::Char, 0,
     [](RoomEditorState& e, std::uint16_t key) {
       MoveRoomOrCursor(e, Key::Scan(key), ScrollLockOn());
     }},
    {KeyPart::Char, '-', [](RoomEditorState& e, std::uint16_t) { ChangePattern(e, false); }},
    {KeyPart::Char, '+', [](RoomEditorState& e, std::uint16_t) { ChangePattern(e, true); }},
    {KeyPart::Char, '*',
     [](RoomEditorState& e, std::uint16_t) {
       SelectPalette(e, e.paletteIndex % PaletteSize() + 1);
     }},
    {KeyPart::Char, '/',
     [](RoomEditorState& e, std::uint16_t) {
       SelectPalette(e, (e.paletteIndex + PaletteSize() - 2) % PaletteSize() + 1);
     }},
    {KeyPart::Char, ' ', [](RoomEditorState& e, std::uint16_t) { ToggleAtCursor(e); }},
};

bool Matches(const KeyBinding& b, std::uint16_t key) {
  switch (b.part) {
    case KeyPart::Word:
      return key == b.value;
    case KeyPart::Scan:
      return Key::Scan(key) == b.value;
    case KeyPart::Char:
      return Key::Char(key) == b.value;
  }
  return false;
}

}  // namespace

void DispatchEditorKey(RoomEditorState& e) {
  const std::uint16_t key = e.key;
  for (const KeyBinding& b : kKeyBindings)
    if (Matches(b, key)) {
      b.act(e, key);
      return;
    }
}
