#include "game/room.h"

#include <array>

#include "game/balls.h"
#include "game/game.h"
#include "game/status.h"
#include "game/worm.h"
#include "host/cp437.h"
#include "platform/font.h"
#include "platform/font_codes.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/number_text.h"
#include "platform/pictures.h"
#include "program/program.h"
#include "scenery/scenery.h"

int backgroundPattern = 0;
int commonWallLook = 0;
int exitState = ExitClosed;
int deathCause = 0;
int roomQuota = 0;
int ballsToEat = 0;
int ballCount = 0;
int barTime = 0;
int frameDelay = 125;
int teleportFlag = 0;

namespace {

constexpr int kLevelNameColumn = 8;
constexpr int kStatusColumns = 40;

// The first element on every playfield cell of the located room, 0 for none.
std::array<std::uint16_t, (MaxColumn + 1) * (MaxRow + 1)> elementGrid{};

}  // namespace

// ---------------------------------------------------------------------------------------
// The located room

std::span<const std::uint8_t> RoomInfoBytes() {
  return currentRoomInfo();
}

int ElementCount() {
  return currentElementCount();
}

WallElement ElementAt(int i) {
  return CurrentElement(i);
}

bool ElementOnPlayfield(int i) {
  if (i < 1 || i > ElementCount()) return false;
  WallElement e = ElementAt(i);
  return e.column <= MaxColumn && e.row <= MaxRow;
}

int DrawAllowed(int count, std::uint32_t set, int fallback) {
  bool any = false;
  for (int v = 0; v < count && v < 32; ++v)
    if ((set >> v & 1u) != 0) any = true;
  if (!any) return fallback;
  for (;;) {
    int v = Random(count);
    if (v < 32 && (set >> v & 1u) != 0) return v;
  }
}

int FindCellElement(int column, int row) {
  if (column < 0 || column > MaxColumn || row < 0 || row > MaxRow) return 0;
  return elementGrid[static_cast<std::size_t>(row * (MaxColumn + 1) + column)];
}

void BuildElementGrid() {
  elementGrid.fill(0);
  int count = ElementCount();
  for (int i = count; i >= 1; --i) {
    if (!ElementOnPlayfield(i)) continue;
    WallElement e = ElementAt(i);
    elementGrid[static_cast<std::size_t>(e.row * (MaxColumn + 1) + e.column)] =
        static_cast<std::uint16_t>(i);
  }
}

int LocatedRoom() {
  return loadedRoom;
}

int BarDurationFrames() {
  int duration = RoomBarDuration(RoomInfoBytes());
  return duration < 1 ? 1 : duration;
}

// ---------------------------------------------------------------------------------------
// Room start and drawing

int FrameDelayForLevel(int gameLevel) {
  int delay = 125;
  for (int step = 0; step < gameLevel && delay > 0; ++step) delay = delay * 4 / 5;
  return delay;
}

std::string LevelName(int gameLevel) {
  static constexpr auto kBeginner = "Anfänger"_cp;
  static constexpr auto kNormal = "Normal"_cp;
  static constexpr auto kExpert = "Experte"_cp;
  if (gameLevel <= 0) return std::string(kBeginner.view());
  if (gameLevel == 1) return std::string(kNormal.view());
  std::string name(kExpert.view());
  // One arrow per level above 2, as many as the status line has room for.
  int roomForArrows = kStatusColumns - kLevelNameColumn - static_cast<int>(name.size());
  int arrows = gameLevel - 2;
  if (arrows > roomForArrows) arrows = roomForArrows;
  name.append(static_cast<std::size_t>(arrows), FontCode::ArrowUp);
  return name;
}

void StartRoom() {
  if (LocatedRoom() != room) {
    LocateRoom(room);
    room = LocatedRoom();  // a start room beyond the scenery plays its last room
    roomQuota = RoomStartBalls(RoomInfoBytes());
  }
  BuildElementGrid();
  ResetWorm();
  coveredFields.clear();
  ballCount = 0;
  ballsToEat = roomQuota;
  exitState = ExitClosed;
  barDrawn = 0;
  barTarget = 0;
  deathCause = 0;
  quitCode = 0;
  redrawFlags = AllRedrawFlags;
  barTime = BarDurationFrames();

  DrawRoom();
  DrawText(11, 21, StatusColour, RightAligned(lives, 3));
  DrawText(20, 19, StatusColour, RightAligned(room, 2));
  UpdateStatus();
  PlaceBall();

  FlushKeyboard();
  lastShownTime = 0;
  MeasureLoopsPerMs();
  frameDelay = FrameDelayForLevel(level);
  DrawText(2, 22, StatusColour, "Stufe:               ");
  DrawText(kLevelNameColumn, 22, StatusColour, LevelName(level));
  teleportFlag = 0;
  if (MousePresent) HideMouse();
  DrawSteeringCross();
  steeringRequest = FreshRoomRequest;
}

void DrawRoom() {
  DrawFrame(-1, -1, MaxColumn + 1, MaxRow + 1, FrameColour);
  std::span<const std::uint8_t> info = RoomInfoBytes();
  std::uint16_t patternSet = RoomPatternSet(info);
  if (patternSet != 0) {
    // Pattern p may be chosen when bit p - 1 is set; without any usable one, pattern 1.
    int fallback = PatternCount >= 1 ? 0 : -1;
    backgroundPattern = DrawAllowed(PatternCount, patternSet, fallback) + 1;
  }
  FillPattern(0, 0, MaxColumn, MaxRow, backgroundPattern, BackgroundColour);
  std::uint16_t wallLookSet = RoomWallLookSet(info);
  if (wallLookSet != 0) commonWallLook = DrawAllowed(WallPictureCount, wallLookSet, 0);
  int count = ElementCount();
  for (int i = 1; i <= count; ++i) DrawElement(i);
}

void DrawElement(int i) {
  if (!ElementOnPlayfield(i)) return;
  WallElement e = ElementAt(i);
  int picture;
  if (ElementClassOf(e.kind) == ElementClass::Wall) {
    bool common = (RoomWallMode(RoomInfoBytes()) & kWallModeRandom) != 0;
    picture = kFirstWallPicture + (common ? commonWallLook : WallLook(e.kind));
  } else {
    picture = ElementPicture(e.kind);
  }
  if (picture != 0) DrawWallPicture(e.column, e.row, picture, ElementColour);
}

void OpenExit() {
  exitState = ExitOpen;
  for (int column = ExitColumn - 1; column <= ExitColumn + 1; ++column)
    DrawPattern(column, ExitRow, backgroundPattern, BackgroundColour);
  DrawWormPicture(ExitColumn - 1, ExitRow, 10, BarColour);
  DrawWormPicture(ExitColumn + 1, ExitRow, 9, BarColour);
}

void ResetRoomState() {
  backgroundPattern = 0;
  commonWallLook = 0;
  exitState = ExitClosed;
  deathCause = 0;
  roomQuota = 0;
  ballsToEat = 0;
  ballCount = 0;
  barTime = 0;
  frameDelay = 125;
  teleportFlag = 0;
  elementGrid.fill(0);
}
