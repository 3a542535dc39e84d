/*
 * Edits the rooms of a scenery in a loop of passes over one RoomEditorState. A pass first draws
 * what the flags set earlier ask for, then reads a key and the mouse, hands the key to
 * DispatchEditorKey and applies the line lock last. The mouse code only changes the cursor, the
 * palette choice, the key and flag bits; UpdateEditField turns these into store changes and
 * pictures in the next pass. OpenRoomEditor has to run first, because it resets the state and
 * requests the first room, and CloseRoomEditor releases the rooms at the end.
 */
#include "editor/room_editor.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "editor/editor_common.h"
#include "game/status.h"
#include "host/cp437.h"
#include "host/host.h"
#include "host/texts.h"
#include "platform/font.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/number_text.h"
#include "platform/pictures.h"
#include "platform/video.h"
#include "scenery/room_store.h"
#include "screens/buttons.h"

using namespace std::literals;

namespace {

constexpr int kFieldX = 5;          // PlayfieldX of the field
constexpr int kPaletteColumn = 72;  // two cells right of the frame
constexpr std::uint8_t kCursorColour = 14;
constexpr std::uint8_t kStatusColour = 2;

// One button of the three rows: row, offset from x = 40, caption, codes, hot letter.
struct EditorButton {
  int row, offset;
  std::string_view caption;
  std::uint16_t leftCode, rightCode;
  int hotIndex;
};

// Captions with the mini font's arrows (0 right, 1 up, 2 left, 3 down).
constexpr std::string_view kLeftRight = "\x02\x00"sv;
constexpr std::string_view kDownUp = "\x03\x01"sv;
// Also tells DrawEditorScreen to give the button caption colour 0 instead of 1.
constexpr std::uint16_t kReservedCode = 0x0000;
// Shared by the button table and DrawLockButton, so that the redrawn face lands exactly on the
// registered button.
constexpr int kLockButtonOffset = 315;

// The arrow's scan code goes in the high byte and FEh in the low one: Left, scan code 4Bh, gives
// 4BFEh, which differs from the word the arrow key itself delivers.
constexpr std::uint16_t ShiftCode(std::uint8_t scan) {
  return Key::Word(scan, EditorCode::kShiftChar);
}

// The buttons' captions, those with the mini font's arrows (0 right, 1 up, 2 left, 3 down)
// built in the current language.
struct Captions {
  std::string shiftLeftRight, shiftDownUp, patternDownUp, roomPosition, roomChange;
};

// The strings are static because the button table holds views of them. Each language is filled
// once; the first caption ends in two arrow codes, so it is never empty after that.
const Captions& ArrowCaptions() {
  static Captions captions[texts::kLanguageCount];
  Captions& c = captions[static_cast<std::size_t>(texts::CurrentLanguage())];
  if (c.shiftLeftRight.empty()) {
    using texts::T;
    const std::string shift(T("room.b.shift"));
    // The arrow right is character 0. It survives only because the views carry their length; going
    // through a plain C string would cut the caption there.
    c = {shift + std::string(kLeftRight), shift + std::string(kDownUp),
         std::string(T("room.b.pattern")) + std::string(kDownUp),
         std::string(T("room.b.position")) + std::string(kLeftRight),
         std::string(T("room.b.change")) + std::string(kLeftRight)};
  }
  return c;
}

std::array<EditorButton, 18> Buttons() {
  using texts::T;
  const Captions& c = ArrowCaptions();
  return {{
      {1, 0, c.shiftLeftRight, ShiftCode(Scan::kLeft), ShiftCode(Scan::kRight), 0},
      {1, 80, c.shiftDownUp, ShiftCode(Scan::kUp), ShiftCode(Scan::kDown), 0},
      {1, 160, T("room.b.reserved"), kReservedCode, kReservedCode, 0},
      {1, 255, c.patternDownUp, Key::kKeypadPlus, Key::kKeypadMinus, 0},
      {1, kLockButtonOffset, T("room.b.lock_off"), EditorCode::kLockEngage,
       EditorCode::kLockRelease, 0},
      {1, 380, T("room.b.options"), Key::kLowerO, NoCode, 5},
      {1, 455, c.roomPosition, EditorCode::kRoomBack, EditorCode::kRoomOn, 0},
      {2, 0, T("room.b.clear"), Key::kLowerC, NoCode, 14},
      {2, 105, T("room.b.delete"), Key::kLowerD, NoCode, 16},
      {2, 225, T("room.b.insert"), Key::kLowerF, NoCode, 15},
      {2, 340, T("room.b.append"), Key::kLowerN, NoCode, 1},
      {2, 450, c.roomChange, Key::kShiftTab, Key::kTab, 0},
      {3, 0, T("kul.b.help"), Key::kLowerH, NoCode, 1},
      {3, 40, T("kul.b.end"), Key::kEscape, NoCode, 0},
      {3, 80, T("room.b.save"), Key::kLowerS, NoCode, 1},
      {3, 140, T("room.b.reload"), Key::kLowerL, NoCode, 10},
      {3, 225, T("room.b.reload_all"), Key::kLowerA, NoCode, 1},
      {3, 325, T("room.b.target"), Key::kLowerZ, NoCode, 1},
  }};
}

// Depends on TextOriginY being that of the status area, which DrawEditorScreen sets before it adds
// the buttons. Rows are 20 pixels apart for adapter kind 1 and 16 for kind 2.
int ButtonRowY(int row) {
  const int y1 = 3 * TextRowHeight + TextOriginY - 3 * AdapterKind + 8;
  return y1 + (row - 1) * (24 - 4 * AdapterKind);
}

// The coordinates are unsigned, so the upper bounds are enough, and kNoCell (255) fails them.
bool IsCell(std::uint8_t column, std::uint8_t row) {
  return column <= kLastFieldColumn && row <= kLastFieldRow;
}

// A rectangle on the screen in pixels, edges inclusive.
struct ScreenBox {
  int x1, y1, x2, y2;
};

// The box around palette entry p (drawn as its mark); the palette's pointer area reaches
// from the first entry's box to the last one's.
ScreenBox PaletteBox(int p) {
  // Entry p's picture lies 2 * p tiles down and the box stands two pixels outside it. With
  // PlayfieldX 5 the picture covers x = 616 to 623 and the box 614 to 625.
  return {8 * (PlayfieldX + kPaletteColumn) - 2, PlayfieldY + 2 * p * TileHeight - 2,
          8 * (PlayfieldX + kPaletteColumn + 1) + 1, PlayfieldY + (2 * p + 1) * TileHeight + 1};
}

void DrawPaletteBox(int p, std::uint8_t colour) {
  if (p < 1) return;
  const ScreenBox b = PaletteBox(p);
  DrawBox(b.x1, b.y1, b.x2, b.y2, colour);
}

// The background pattern into the cell and the element lying there on top.
void RestoreCell(std::uint8_t column, std::uint8_t row) {
  // The pattern has to come first: it wipes the cursor box, and the element would vanish under it
  // the other way round.
  DrawPattern(column, row, editFieldPattern, 1);
  if (const std::uint16_t i = FindElement(column, row); i > 0) DrawEditElement(i);
}

bool PlacesSomething(const RoomEditorState& e) {
  return PaletteKind(e.paletteIndex) >= 0;
}

// Step 4 of a pass: the mouse.
void ReadEditorMouse(RoomEditorState& e) {
  MouseState state{};
  GetMouseState(state);
  // The third button of a three-button mouse switches the lock by putting a button code in e.key,
  // in place of a key read in this pass.
  if (MouseButtons == 3 && (state.Buttons & 4) != 0) {
    e.key = (e.lineLock & kLockOn) == 0 ? EditorCode::kLockEngage : EditorCode::kLockRelease;
    // Waits for the release, so that one press switches the lock once and not again in every pass.
    do GetMouseState(state);
    while (state.Buttons != 0);
  }
  const int fieldLeft = 8 * PlayfieldX, fieldRight = 8 * (PlayfieldX + kPlayfieldColumns) - 1;
  const int fieldTop = PlayfieldY, fieldBottom = PlayfieldY + kPlayfieldRows * TileHeight - 1;
  const int n = PaletteSize();
  const ScreenBox first = PaletteBox(1), last = PaletteBox(n);
  const int lineLeft = 8 * TextOriginX, lineRight = 8 * TextOriginX + 160;
  const int lineTop = TextOriginY + TextRowHeight, lineBottom = TextOriginY + 2 * TextRowHeight - 1;

  if (MouseInBox(fieldLeft, fieldTop, fieldRight, fieldBottom, state)) {
    // In the field the pointer decides the cursor cell in every pass. Code that moves the cursor
    // otherwise must move the pointer too (MovePointerToCursor), or the move is lost here.
    e.cursorColumn = static_cast<std::uint8_t>(state.X / 8 - PlayfieldX);
    e.cursorRow = static_cast<std::uint8_t>((state.Y - PlayfieldY) / TileHeight);
    // A held button asks for the action again in each pass, which lets the user draw by dragging;
    // the left button wins over the right.
    if ((state.Buttons & 1) != 0)
      e.pendingFlags |= kActFlag | kActSetFlag;
    else if ((state.Buttons & 2) != 0)
      e.pendingFlags |= kActFlag | kActDeleteFlag;
  } else if ((state.Buttons & 1) != 0 && MouseInBox(first.x1, first.y1, last.x2, last.y2, state)) {
    e.previousPaletteIndex = e.paletteIndex;
    // Entry 1 starts two tiles down and each entry takes two tiles. The added 4 counts the box's
    // edge to its entry: two pixels above entry 3 gives (4 * TileHeight + 2) / (2 * TileHeight) +
    // 1 = 3.
    e.paletteIndex =
        std::clamp((state.Y - PlayfieldY - 2 * TileHeight + 4) / (2 * TileHeight) + 1, 1, n);
    if (const int kind = PaletteKind(e.paletteIndex); kind >= 0)
      e.cursorKind = static_cast<std::uint8_t>(kind);
    if (e.paletteIndex != e.previousPaletteIndex) e.pendingFlags |= kPaletteMarkFlag;
  } else if (e.repeatCountdown == 0 && (state.Buttons & 3) != 0 &&
             MouseInBox(lineLeft, lineTop, lineRight, lineBottom, state)) {
    e.key = (state.Buttons & 1) != 0 ? Key::kShiftTab : Key::kTab;
    // Without the countdown a held button would change the room in every pass.
    e.repeatCountdown = kRoomLineRepeat;
  } else {
    // Stored only on the way out, since the cursor is none from the next line on; later passes
    // outside the field keep the cell.
    if (CursorInField(e)) {
      e.leftColumn = e.cursorColumn;
      e.leftRow = e.cursorRow;
    }
    e.cursorColumn = e.cursorRow = kNoCell;
    if (e.key == NoCode) e.key = HitTestButtons(state);
  }
}

// Step 6 of a pass: the line lock.
void ApplyLineLock(RoomEditorState& e) {
  if ((e.lineLock & kLockOn) == 0) return;
  if (!CursorInField(e)) {
    // Drops the held line but leaves the lock on, so a new line is chosen at the next entry.
    e.lineLock &= kLockOn;
  } else if (!IsCell(e.previousColumn, e.previousRow)) {
    const int c = e.cursorColumn, r = e.cursorRow;
    // The cursor has just come in. Nearer to the left or right border it is taken to move along a
    // row: column 0, row 19 holds row 19 (1303h). Otherwise, and on a tie, the column is held:
    // column 34, row 0 gives 2207h.
    if (std::min(c, kLastFieldColumn - c) < std::min(r, kLastFieldRow - r))
      e.lineLock = static_cast<std::uint16_t>(kLockOn | kLockEngaged | r << 8);
    else
      e.lineLock = static_cast<std::uint16_t>(kLockOn | kLockEngaged | kLockHoldsColumn | c << 8);
  } else if ((e.lineLock & kLockEngaged) != 0) {
    const auto held = static_cast<std::uint8_t>(e.lineLock >> 8);
    if ((e.lineLock & kLockHoldsColumn) != 0)
      e.cursorColumn = held;
    else
      e.cursorRow = held;
    // Puts the pointer back on the held line, as the next pass reads the cursor from it again.
    if (MousePresent) MovePointerToCursor(e);
  }
}

std::string TwoDigitsOrNone(std::uint8_t value, bool none) {
  return none ? std::string("--") : RightAligned(value, 2);
}

}  // namespace

int PaletteKind(int p) {
  if (p == 1) return 0x12;
  if (p == 2) return 0x03;
  if (p >= 3 && p <= 6) return (p - 3) * 16 + 1;
  if (p == 7) return 0x04;
  if (p == 8) return 0x05;
  // The high four bits count the variants: entry 9 gives 00h, entry 12 gives 30h and entry 24
  // gives F0h.
  if (p >= 9 && p <= 24) return (p - 9) * 16;
  return -1;
}

int TeleporterDistance(std::uint8_t kind) {
  // 30h gives 3 and B0h gives -3; the range is -7 to 7.
  const int magnitude = (kind >> 4) & 7;
  return (kind & 0x80) != 0 ? -magnitude : magnitude;
}

bool CursorInField(const RoomEditorState& e) {
  return IsCell(e.cursorColumn, e.cursorRow);
}

void MovePointerToCursor(const RoomEditorState& e) {
  if (!CursorInField(e)) return;
  // The pixel lies inside the cell, so ReadEditorMouse finds the same cell again: column 34 gives
  // x = 316, and 316 / 8 - 5 is 34.
  SetMousePos(8 * (e.cursorColumn + PlayfieldX) + 4, e.cursorRow * TileHeight + PlayfieldY + 3);
}

int PaletteSize() {
  // At least 1, because std::clamp in ReadEditorMouse needs an upper bound not below its lower
  // one.
  return std::max(WallPictureCount, 1);
}

void DrawLockButton(const RoomEditorState& e) {
  const int count = ButtonCount;
  AddButton(40 + kLockButtonOffset, ButtonRowY(1), 3, 1, 4, NoCode, NoCode, 0,
            (e.lineLock & kLockOn) != 0 ? texts::T("room.b.lock_on") : texts::T("room.b.lock_off"));
  // Takes the entry just added off the table again; the one registered by DrawEditorScreen keeps
  // its codes.
  ButtonCount = count;
}

void DrawEditorScreen(RoomEditorState& e) {
  if (MousePresent) {
    SetMousePointer(7, 7, kCrosshairPointer);
    HideMouse();
  }
  PlayfieldX = kFieldX;
  PlayfieldY = TextRowHeight + 10;
  TextOriginX = 0;
  TextOriginY = 0;
  ButtonCount = 0;
  SetVideoMode(VideoMode);

  DrawText(2, 0, 2, "Kulissar 1.01S");
  DrawFileNameLine();
  e.messageShown = false;
  DrawFieldFrame();

  TextOriginX = 3;
  // From here on the origin is that of the status area; ButtonRowY and the later status drawing
  // rely on it.
  TextOriginY = 39 * TileHeight + PlayfieldY;
  DrawText(1, 1, kStatusColour, texts::T("status.room"));
  DrawText(12, 1, kStatusColour, texts::T("room.walls"));
  DrawText(1, 2, kStatusColour, texts::T("room.count"));
  DrawText(20, 2, kStatusColour, "x:   y:");

  for (const EditorButton& b : Buttons())
    AddButton(40 + b.offset, ButtonRowY(b.row), 3, b.leftCode == kReservedCode ? 0 : 1, 4,
              b.leftCode, b.rightCode, b.hotIndex, b.caption);
  // The table registers the button with its "off" caption, so a lock that is on needs its face
  // drawn over it.
  if ((e.lineLock & kLockOn) != 0) DrawLockButton(e);

  for (int i = 1; i <= WallPictureCount; ++i) DrawWallPicture(kPaletteColumn, 2 * i, i, 7);
  DrawPaletteBox(e.paletteIndex, kCursorColour);

  SetMouseYRange(0, AdapterKind == 1 ? 479 : 349);
  SetMouseXRange(0, 639);
  if (MousePresent) ShowMouse();
}

void OpenRoomEditor(RoomEditorState& e, std::string_view fileName, int fieldPattern) {
  SetVideoMode(VideoMode);
  e = RoomEditorState{};
  DrawEditorScreen(e);

  roomStore.fileName = std::string(fileName);
  roomStore.newFileName.clear();
  ResetStore();
  ReadSceneryHeader();
  DrawFileNameLine();

  // The room itself is not loaded here: the first pass selects requestedRoom and draws it.
  e.pendingFlags = kSelectRoomFlag | kPaletteMarkFlag;
  e.statusFlags = kAllStatus;
  e.cursorKind = static_cast<std::uint8_t>(PaletteKind(e.paletteIndex));
  editFieldPattern = fieldPattern;

  if (MousePresent) {
    if (AdapterKind == 1) SetMouseYRange(0, 479);
    ShowMouse();
  }
  if (MouseDriverFound) MovePointerToCursor(e);
  // Closing the window first asks whether the edits are saved.
  host::SetCloseAsks(true, StoreHasEdits);
}

void RunEditorPass(RoomEditorState& e) {
  if (e.cursorColumn != e.previousColumn || e.cursorRow != e.previousRow)
    e.pendingFlags |= kCursorMovedFlag;
  UpdateEditField(e);
  UpdateEditorStatus(e);
  // Clears the suppression bit only after the field update has seen it, so it holds back exactly
  // one update.
  e.continuousMode &= kContinuousModeMask;
  e.previousColumn = e.cursorColumn;
  e.previousRow = e.cursorRow;

  e.key = KeyPressed() ? ReadKey() : NoCode;
  if (e.repeatCountdown > 0) --e.repeatCountdown;
  if (MousePresent) ReadEditorMouse(e);
  // Must come before the dispatch, or a message that this very key brings up would be wiped at
  // once.
  if (e.key != NoCode && e.messageShown) {
    e.messageShown = false;
    DrawFileNameLine();
  }
  if (e.key != NoCode) DispatchEditorKey(e);
  AnswerWindowClose(e);
  // Comes last so that the next pass draws and acts on the held line, not on the cell the pointer
  // strayed to.
  ApplyLineLock(e);
}

void CloseRoomEditor() {
  host::SetCloseAsks(false);
  TextOriginX = 0;
  TextOriginY = 0;
  ButtonCount = 0;
  // Goes through every possible room number, not just up to the current room count.
  for (std::uint16_t n = 1; n <= kMaxEditorRooms; ++n) ReleaseRoom(n);
}

void EditRooms(std::string_view fileName, int fieldPattern) {
  RoomEditorState e;
  OpenRoomEditor(e, fileName, fieldPattern);
  while ((e.pendingFlags & kLeaveEditorFlag) == 0) RunEditorPass(e);
  CloseRoomEditor();
}

void UpdateEditField(RoomEditorState& e) {
  if ((e.pendingFlags & kSelectRoomFlag) != 0) {
    SelectEditRoom(e.requestedRoom);
    RedrawEditField();
    DrawFieldFrame();
    e.pendingFlags &= static_cast<std::uint16_t>(~kSelectRoomFlag);
    e.statusFlags |= kRoomCountStatus | kRoomNumberStatus | kElementCountStatus;
    // The redraw has already removed the old cursor box, so there is no cell to restore.
    e.previousColumn = e.previousRow = kNoCell;
    e.pendingFlags |= kCursorMovedFlag;
  }
  if ((e.pendingFlags & (kCursorMovedFlag | kActFlag)) != 0 && CursorInField(e)) {
    // Setting wins when both are asked for. A suppressed mode matches neither comparison, as 11h
    // is not 1.
    const bool set = e.continuousMode == kContinuousSet || (e.pendingFlags & kActSetFlag) != 0;
    const bool remove =
        !set && (e.continuousMode == kContinuousDelete || (e.pendingFlags & kActDeleteFlag) != 0);
    if (set || remove) {
      // Only what changes the room is an edit to undo.
      const std::uint16_t there = FindElement(e.cursorColumn, e.cursorRow);
      // The state has to be kept before the store changes. Setting the kind that already lies
      // there keeps no step, so a button held on one cell fills the undo list only once.
      if (set && PlacesSomething(e) ? there == 0 || EditElement(there).kind != e.cursorKind
                                    : remove && there > 0)
        RememberForUndo(e);
      HiddenPointer hidden;
      if (set && PlacesSomething(e)) {
        const std::uint16_t i = PutElement({e.cursorColumn, e.cursorRow, e.cursorKind});
        // An index of 0 means no element was put, and the cell's picture is left alone.
        if (i > 0) {
          DrawPattern(e.cursorColumn, e.cursorRow, editFieldPattern, 1);
          DrawEditElement(i);
        }
      } else if (remove) {
        RemoveElement(e.cursorColumn, e.cursorRow);
        DrawPattern(e.cursorColumn, e.cursorRow, editFieldPattern, 1);
      }
      e.pendingFlags &= static_cast<std::uint16_t>(~(kActFlag | kActSetFlag | kActDeleteFlag));
      // The new picture has covered the cursor box, so it must be drawn again even though the
      // cursor stands still.
      e.pendingFlags |= kCursorMovedFlag;
      e.statusFlags |= kElementCountStatus;
    }
  }
  if ((e.pendingFlags & kCursorMovedFlag) != 0) {
    HiddenPointer hidden;
    // The old cell comes before the new box; when both are the same cell, the box would otherwise
    // be wiped.
    if (IsCell(e.previousColumn, e.previousRow)) RestoreCell(e.previousColumn, e.previousRow);
    if (CursorInField(e)) {
      const int x = 8 * (e.cursorColumn + PlayfieldX), y = e.cursorRow * TileHeight + PlayfieldY;
      DrawBox(x, y, x + 7, y + TileHeight - 1, kCursorColour);
    }
    e.pendingFlags &= static_cast<std::uint16_t>(~kCursorMovedFlag);
    e.statusFlags |= kCoordinatesStatus;
  }
  if ((e.pendingFlags & kPaletteMarkFlag) != 0) {
    HiddenPointer hidden;
    // Erasing first keeps the mark visible when both indexes are equal, as they are when the
    // editor opens.
    DrawPaletteBox(e.previousPaletteIndex, 0);
    DrawPaletteBox(e.paletteIndex, kCursorColour);
    e.pendingFlags &= static_cast<std::uint16_t>(~kPaletteMarkFlag);
  }
}

void UpdateEditorStatus(RoomEditorState& e) {
  // Returns before the pointer is hidden, so idle passes do not make it flicker.
  if (e.statusFlags == 0) return;
  HiddenPointer hidden;
  if ((e.statusFlags & kCoordinatesStatus) != 0) {
    const bool none = !CursorInField(e);
    DrawText(22, 2, kStatusColour, TwoDigitsOrNone(e.cursorColumn, none));
    DrawText(27, 2, kStatusColour, TwoDigitsOrNone(e.cursorRow, none));
  }
  if ((e.statusFlags & kRoomCountStatus) != 0)
    DrawText(14, 2, kStatusColour, RightAligned(roomStore.roomCount, 3));
  if ((e.statusFlags & kRoomNumberStatus) != 0)
    DrawText(6, 1, kStatusColour, RightAligned(roomStore.currentRoom, 3));
  if ((e.statusFlags & kElementCountStatus) != 0)
    DrawText(26, 1, kStatusColour, RightAligned(EditElementCount(), 5));
  // Each field is written at a fixed width, so a shorter number covers the longer one before it.
  e.statusFlags = 0;
}
