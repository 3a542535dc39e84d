// What the room editor does for an author beyond placing elements: the title line with the
// file name and the messages, the open borders on the field's frame, undo and redo, copying
// a room, the test game of the room in memory and the check of a saved scenery.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editor/room_editor.h"
#include "game/game.h"
#include "game/game_state.h"
#include "game/worm.h"
#include "host/cp437.h"
#include "host/host.h"
#include "host/texts.h"
#include "platform/font.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/pictures.h"
#include "platform/video.h"
#include "scenery/format.h"
#include "scenery/room_store.h"
#include "scenery/scenery.h"
#include "scenery/scenery_check.h"
#include "screens/buttons.h"

namespace {

// The title line's text cell where the file name or a message starts (after "Kulissar
// 1.01S" and a blank).
constexpr int kLineColumn = 17;
constexpr std::uint8_t kFileNameColour = 3, kMessageColour = 4;

// The text origin is shared by everything that draws text, so it is set to 0 for the title line
// and put back at the end. The box clears from the start cell to the right edge (16 pixels a cell,
// so 17 * 16 = 272 to 639) before the text is drawn; otherwise the end of a longer earlier message
// would stay behind a shorter one. Text beyond kMessageLength is cut.
void DrawTitleLine(std::string_view text, std::uint8_t colour) {
  const int saveX = TextOriginX, saveY = TextOriginY;
  TextOriginX = 0;
  TextOriginY = 0;
  HiddenPointer hidden;
  FillBox(16 * kLineColumn, 0, 639, TextRowHeight - 1, 0);
  DrawText(kLineColumn, 0, colour, text.substr(0, kMessageLength));
  TextOriginX = saveX;
  TextOriginY = saveY;
}

// Copies the slots of the whole store, not just the current room, so one kind of step can take
// back edits, deletions, insertions and swaps alike.
RoomEditSnapshot TakeSnapshot() {
  RoomEditSnapshot s;
  s.slots = roomStore.slots;
  s.roomCount = roomStore.roomCount;
  s.currentRoom = roomStore.currentRoom;
  return s;
}

// The store as the snapshot holds it; the room it showed is selected again by the next
// field update.
void PutBack(RoomEditorState& e, RoomEditSnapshot&& s) {
  // The slots are moved out of the snapshot, which is used up by this. A caller that needs the
  // present state must snapshot it before calling.
  roomStore.slots = std::move(s.slots);
  roomStore.roomCount = s.roomCount;
  e.requestedRoom = s.currentRoom;
  e.pendingFlags |= kSelectRoomFlag;
  e.statusFlags |= kAllStatus;
  e.continuousMode = kContinuousOff;
}

}  // namespace

void DrawFileNameLine() {
  DrawTitleLine(roomStore.fileName, kFileNameColour);
}

void ShowEditorMessage(RoomEditorState& e, std::string_view text) {
  DrawTitleLine(text, kMessageColour);
  e.messageShown = true;
}

void HideEditorMessage(RoomEditorState& e) {
  DrawTitleLine("", 0);
  e.messageShown = false;
}

// Draws the closed frame first and then paints black gaps over it for the open borders, so the
// order matters. Columns and rows are counted from the field: -1 is the edge before its first
// cell, kPlayfieldColumns or kPlayfieldRows the edge after its last.
void DrawFieldFrame() {
  DrawFrame(-1, -1, kPlayfieldColumns, kPlayfieldRows, 3);
  DrawWallPicture(34, -1, 6, 4);
  DrawWallPicture(34, kPlayfieldRows, 6, 4);
  // Without a room there are no border bits to read, and the frame stays closed.
  const std::span<std::uint8_t> info = CurrentEditInfo();
  if (info.empty()) return;
  const std::uint8_t borders = RoomOpenBorders(info);
  // An open border has a gap in every second cell of its edge (the gate marks stay).
  auto gap = [](int column, int row) {
    const int x = 8 * (PlayfieldX + column), y = PlayfieldY + row * TileHeight;
    FillBox(x, y, x + 7, y + TileHeight - 1, 0);
  };
  HiddenPointer hidden;
  for (int c = 1; c < kPlayfieldColumns; c += 2) {
    // The loop visits odd columns only, so 34, where the wall pictures start, never comes up; its
    // two neighbours are left out here.
    if (c == 33 || c == 35) continue;
    if ((borders & kOpenTop) != 0) gap(c, -1);
    if ((borders & kOpenBottom) != 0) gap(c, kPlayfieldRows);
  }
  for (int r = 1; r < kPlayfieldRows; r += 2) {
    if ((borders & kOpenLeft) != 0) gap(-1, r);
    if ((borders & kOpenRight) != 0) gap(kPlayfieldColumns, r);
  }
}

namespace {

// Adds a step for a new change. The oldest step goes first when the list is full, and the redo
// steps are dropped because they lead on from a state the new change has replaced.
void KeepStep(RoomEditorState& e, RoomEditSnapshot&& s) {
  if (e.undoSteps.size() >= kUndoSteps) e.undoSteps.erase(e.undoSteps.begin());
  e.undoSteps.push_back(std::move(s));
  e.redoSteps.clear();
}

}  // namespace

// Must be called before the store is changed, and after the checks that may still refuse the
// action; otherwise a step would be kept that changes nothing.
void RememberForUndo(RoomEditorState& e) {
  KeepStep(e, TakeSnapshot());
}

// For a setting that is already in the room's buffer when this is called: the snapshot is taken
// from the store as it is now, and the old bytes are then written over the start of that room's
// buffer in the snapshot.
void RememberSettingForUndo(RoomEditorState& e, std::uint16_t settingsRoom,
                            std::span<const std::uint8_t> before) {
  if (settingsRoom == 0 || settingsRoom > kMaxEditorRooms) return;
  RoomEditSnapshot s = TakeSnapshot();
  std::vector<std::uint8_t>& buffer = s.slots[settingsRoom].buffer;
  // A buffer too short for the old bytes keeps no step, as the copy would run past its end.
  if (buffer.size() < before.size()) return;
  std::copy(before.begin(), before.end(), buffer.begin());
  // Undoing shows the room whose setting changed, even if another one is current.
  s.currentRoom = settingsRoom;
  KeepStep(e, std::move(s));
}

void ForgetUndo(RoomEditorState& e) {
  e.undoSteps.clear();
  e.redoSteps.clear();
}

// Moves one step from undo to redo, so the two lists together don't grow. With state A remembered
// and B in the store, undo puts B on the redo list and A into the store; redo then does the
// reverse. False means that nothing was touched.
bool UndoEdit(RoomEditorState& e) {
  if (e.undoSteps.empty()) return false;
  e.redoSteps.push_back(TakeSnapshot());
  RoomEditSnapshot s = std::move(e.undoSteps.back());
  e.undoSteps.pop_back();
  PutBack(e, std::move(s));
  return true;
}

bool RedoEdit(RoomEditorState& e) {
  if (e.redoSteps.empty()) return false;
  // Pushed directly and not through KeepStep, which would clear the redo steps still to come.
  e.undoSteps.push_back(TakeSnapshot());
  RoomEditSnapshot s = std::move(e.redoSteps.back());
  e.redoSteps.pop_back();
  PutBack(e, std::move(s));
  return true;
}

bool CopyCurrentRoom(RoomEditorState& e) {
  const std::uint16_t current = roomStore.currentRoom;
  if (roomStore.roomCount >= kMaxEditorRooms || current == 0) return false;
  RememberForUndo(e);
  // A copy by value, so that it doesn't depend on what adding a room does to the slots.
  const RoomSlot original = roomStore.slots[current];
  const auto copy = static_cast<std::uint16_t>(current + 1);
  // The copy goes right behind its original: room 3 of 5 gives a new room 4 by insertion, while
  // room 5 of 5 gives 6, which is past the end and is appended.
  if (copy > roomStore.roomCount)
    AppendRoom();
  else
    InsertRoom(copy);
  RoomSlot& slot = roomStore.slots[copy];
  // A room of its own: its record is written from this buffer, never read from the file.
  slot.buffer = original.buffer;
  slot.capacity = original.capacity;
  slot.elementCount = original.elementCount;
  slot.record.reset();
  slot.damaged = false;
  e.requestedRoom = copy;
  e.pendingFlags |= kSelectRoomFlag;
  e.statusFlags |= kRoomCountStatus;
  e.continuousMode = kContinuousOff;
  return true;
}

// Builds a complete scenery with the current room alone, in memory, for the test game. Unsaved
// edits are therefore part of it, and the file is not touched.
std::vector<std::uint8_t> CurrentRoomScenery() {
  std::vector<std::uint8_t> out(kSceneryMagic.begin(), kSceneryMagic.end());
  // Low byte first: 300 (0x012C) is written as 0x2C, 0x01.
  auto word = [&out](std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
  };
  word(kEditorFormatVersion);
  const std::string_view name = std::string_view(roomStore.longName).substr(0, kMaxLongNameLength);
  out.push_back(static_cast<std::uint8_t>(name.size()));
  out.insert(out.end(), name.begin(), name.end());
  out.insert(out.end(), roomStore.lastClearDate.begin(), roomStore.lastClearDate.end());
  out.insert(out.end(), roomStore.highScores.begin(), roomStore.highScores.end());
  std::vector<std::uint8_t> record;
  const std::span<std::uint8_t> info = CurrentEditInfo();
  record.assign(info.begin(), info.end());
  // Brings the settings to their fixed size, so that the elements start at the same offset
  // whatever the buffer held.
  record.resize(kRoomInfoSize, 0);
  std::uint16_t count = 0;
  for (std::uint16_t i = 1; i <= EditElementCount(); ++i) {
    const WallElement el = EditElement(i);
    // Elements shifted out of the field are left out, so count can be lower than
    // EditElementCount(). It is written ahead of the record, which is why the record is collected
    // separately.
    if (el.column > kLastFieldColumn || el.row > kLastFieldRow) continue;
    record.insert(record.end(), {el.column, el.row, el.kind});
    ++count;
  }
  word(0);
  word(1);
  word(count);
  out.insert(out.end(), record.begin(), record.end());
  return out;
}

// Lends the game's global state to a test run: saves it, loads the one-room scenery, plays until
// the room ends, then loads the earlier scenery again and restores the values.
void PlayCurrentRoom(RoomEditorState& e) {
  if (CurrentEditInfo().empty()) return;
  // The game's counters and scenery as the menu left them.
  const bool wasLoaded = sceneryLoaded;
  const std::string loadedName = sceneryFileName;
  const int savedRoom = room, savedLives = lives, savedPlace = place, savedQuit = quitCode;
  const std::int32_t savedPoints = points;
  const std::uint8_t savedPlayMode = playMode;
  const int savedPlayfieldX = PlayfieldX, savedPlayfieldY = PlayfieldY;

  LoadSceneryBytes(CurrentRoomScenery());
  int result = 0;  // 1 cleared, 2 died, 3 left
  // If the room can't be loaded, no game runs and result stays 0, which shows no message; the
  // restoring below still happens.
  if (sceneryLoaded) {
    if (MousePresent) HideMouse();
    room = 1;
    playMode = kManualPlay;
    quitCode = 0;
    autoAxis = true;
    StartGame();
    StartRoom();
    PauseGame();
    do PlayFrame();
    while (quitCode == 0 && deathCause == 0 && exitState != kExitPassed);
    // A passed exit counts before a death, and a death before leaving.
    result = exitState == kExitPassed ? 1 : deathCause != 0 ? 2 : 3;
    if (deathCause != 0) DeathAnimation();
    host::GameRunning(false);
    // Keys still waiting from the game must not reach the editor as commands.
    FlushKeyboard();
  }
  if (wasLoaded)
    LoadScenery(loadedName);
  else
    ReleaseScenery();
  // Restored after the scenery is loaded again, so that nothing the loading sets in these
  // variables remains.
  room = savedRoom;
  lives = savedLives;
  place = savedPlace;
  quitCode = savedQuit;
  points = savedPoints;
  playMode = savedPlayMode;
  PlayfieldX = savedPlayfieldX;
  PlayfieldY = savedPlayfieldY;

  e.pendingFlags = kSelectRoomFlag | kPaletteMarkFlag;
  e.statusFlags = kAllStatus;
  e.continuousMode = kContinuousOff;
  e.key = NoCode;
  DrawEditorScreen(e);
  if (MousePresent) MovePointerToCursor(e);
  // Shown after the screen has been drawn anew, so the drawing can't cover it.
  if (result == 1) ShowEditorMessage(e, texts::T("room.test_cleared"));
  if (result == 2) ShowEditorMessage(e, texts::T("room.test_died"));
  if (result == 3) ShowEditorMessage(e, texts::T("room.test_left"));
}

// Checks the file as it now stands on disk, not the store in memory, and reports only the first
// problem found. The text has two rows, place and problem, parted by a newline at which
// ReportSaved splits it.
std::string SavedSceneryProblem() {
  std::vector<std::uint8_t> bytes;
  int handle = -1;
  const std::string path = host::ChildPath(roomStore.directory, roomStore.fileName);
  if (path.empty() || host::FileOpen(path, host::OpenMode::Read, handle) != host::kOk) return {};
  std::uint32_t size = 0;
  if (host::FileSize(handle, size) == host::kOk && size <= kMaxScenerySize) {
    bytes.assign(size, 0);
    std::size_t filled = 0;
    // A read may deliver less than was asked for, so it goes on from where the last one ended. A
    // read of 0 bytes ends the loop, which would otherwise never finish.
    while (filled < bytes.size()) {
      std::size_t part = 0;
      if (host::FileRead(handle, std::span(bytes).subspan(filled), part) != host::kOk || part == 0)
        break;
      filled += part;
    }
    // Cuts off the zeros that no read has filled, so they aren't checked as file content.
    bytes.resize(filled);
  }
  host::FileClose(handle);
  const std::vector<SceneryProblem> problems = FindSceneryProblems(bytes);
  if (problems.empty()) return {};
  const SceneryProblem& p = problems.front();
  // Room 0 stands for the file as a whole; a row below 0 means the problem has no cell. Room 12
  // with column 5 and row 7 ends in "12, x 5 y 7".
  std::string where = p.room == 0
                          ? std::string(texts::T("room.check.file"))
                          : std::string(texts::T("room.check.room")) + std::to_string(p.room);
  if (p.row >= 0) where += ", x " + std::to_string(p.column) + " y " + std::to_string(p.row);
  std::string what;
  switch (p.kind) {
    case ProblemKind::Damaged:
    case ProblemKind::NoRoom:
      what = texts::T("room.check.damaged");
      break;
    case ProblemKind::TooManyRooms:
      what = texts::T("room.check.too_many");
      break;
    case ProblemKind::BallSettings:
      what = texts::T("room.check.kinds");
      break;
    case ProblemKind::BallNumbers:
      what = texts::T("room.check.values");
      break;
    case ProblemKind::ElementOutside:
      what = texts::T("room.check.outside");
      break;
    case ProblemKind::SharedCell:
      what = texts::T("room.check.two");
      break;
    case ProblemKind::StartNotFree:
      what = texts::T("room.check.start");
      break;
    case ProblemKind::TeleporterOutside:
      what = texts::T("room.check.target");
      break;
    case ProblemKind::TeleporterOnWall:
      what = texts::T("room.check.into_wall");
      break;
    case ProblemKind::GateUnreachable:
      what = texts::T("room.check.exit");
      break;
    case ProblemKind::CellsUnreachable:
      what = texts::T("room.check.cells");
      break;
    case ProblemKind::Trap:
      what = texts::T("room.check.trap");
      break;
  }
  return where + ":\n" + what;
}
