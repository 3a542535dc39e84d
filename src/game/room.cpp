/*
 * Reads the located room through the scenery module and turns it into a grid that tells which
 * element lies on a cell, and into the picture of the playfield. DrawRoom leaves the chosen
 * pattern and common wall look in the shared state, so that later redraws of single cells match
 * the picture. BuildElementGrid has to run after another room is located, because FindCellElement
 * looks at nothing but the grid.
 */
#include "game/room.h"

#include <array>

#include "platform/pictures.h"
#include "program/program.h"
#include "scenery/scenery.h"

namespace {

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
  // The position is tested before the element is read, since TeleportTarget passes positions
  // computed from an offset.
  if (i < 1 || i > ElementCount()) return false;
  WallElement e = ElementAt(i);
  return e.column <= MaxColumn && e.row <= MaxRow;
}

int DrawAllowed(int count, std::uint32_t set, int fallback) {
  bool any = false;
  for (int v = 0; v < count && v < 32; ++v)
    if ((set >> v & 1u) != 0) any = true;
  if (!any) return fallback;
  // Draws outside the set are thrown away: with count 4 and bits 1 and 3 set, 0 and 2 are drawn
  // again.
  for (;;) {
    int v = Random(count);
    if (v < 32 && (set >> v & 1u) != 0) return v;
  }
}

int FindCellElement(int column, int row) {
  // Cells outside give 0, so CheckHead may ask about the exit cell (34, -1) too.
  if (column < 0 || column > MaxColumn || row < 0 || row > MaxRow) return 0;
  return elementGrid[static_cast<std::size_t>(row * (MaxColumn + 1) + column)];
}

void BuildElementGrid() {
  elementGrid.fill(0);
  int count = ElementCount();
  // Counting down lets the lowest position win: of elements 3 and 7 on one cell, 3 is written
  // last.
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
// Drawing

int FrameDelayForLevel(int gameLevel) {
  int delay = 125;
  // Each step rounds down: 125, 100, 80, 64, 51, 40.
  for (int step = 0; step < gameLevel && delay > 0; ++step) delay = delay * 4 / 5;
  return delay;
}

void DrawRoom() {
  DrawFrame(-1, -1, MaxColumn + 1, MaxRow + 1, kFrameColour);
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
  exitState = kExitOpen;
  // Replaces frame cells 33 to 35 with background; the outer two then get gate pictures, leaving
  // column 34 free.
  for (int column = ExitColumn - 1; column <= ExitColumn + 1; ++column)
    DrawPattern(column, kExitRow, backgroundPattern, BackgroundColour);
  DrawWormPicture(ExitColumn - 1, kExitRow, 10, BarColour);
  DrawWormPicture(ExitColumn + 1, kExitRow, 9, BarColour);
}

void ResetRoomState() {
  backgroundPattern = 0;
  commonWallLook = 0;
  exitState = kExitClosed;
  deathCause = 0;
  roomQuota = 0;
  ballsToEat = 0;
  ballCount = 0;
  barTime = 0;
  frameDelay = 125;
  teleportFlag = 0;
  elementGrid.fill(0);
}
