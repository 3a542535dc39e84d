/*
 * Moves, draws and judges the worm, whose cells lie in segmentCells with the head in slot 0. A
 * step is split in two: FollowTail gives up the last cell, then StepWorm shifts the segments back,
 * writes the new head and lets CheckHead settle borders, elements and bites. CheckHead reports
 * through deathCause and exitState instead of stopping the step, so drawing and eating still
 * follow. Special fields the worm covers are kept in coveredFields until EraseTail uncovers and
 * redraws them.
 */
#include "game/worm.h"

#include <string>

#include "game/balls.h"
#include "game/room.h"
#include "host/host.h"
#include "host/texts.h"
#include "platform/keyboard.h"
#include "platform/pictures.h"
#include "platform/tables.h"
#include "platform/video.h"
#include "program/program.h"
#include "scenery/format.h"
#include "scenery/scenery.h"

namespace {

constexpr int kHeadPictures[4] = {14, 11, 13, 12};  // right, down, left, up
constexpr int kDeathPasses = 30;
constexpr int kDeathDelay = 10;

std::uint8_t* Columns() {
  return segmentCells.data();
}
std::uint8_t* Rows() {
  return segmentCells.data() + kSegmentSlots;
}

void DrawSegmentPicture(int i, int picture) {
  DrawWormPicture(SegmentColumn(i), SegmentRow(i), picture, WormColour);
}

// Picks the body picture from the previous heading p and the new heading h. Two turns share each
// corner because they join the same cell edges: up then right and left then down both connect the
// right and bottom edges. Picture 6 takes whatever remains, reversals included.
int NeckPicture(int p, int h) {
  if (p == h) return (h == kHeadingDown || h == kHeadingUp) ? 1 : 2;
  if ((p == 3 && h == 0) || (p == 2 && h == 1)) return 3;
  if ((p == 3 && h == 2) || (p == 0 && h == 1)) return 4;
  if ((p == 1 && h == 0) || (p == 2 && h == 3)) return 5;
  return 6;
}

}  // namespace

// Slots 1 to 10 all start on one cell in the bottom row with the head just above, so the worm
// unrolls from that cell as it moves.
void ResetWorm() {
  growthCounter = 0;
  growthStep = 1;
  growthPeriod = kGrowthPeriod;
  tailIndex = kStartTailIndex;
  for (int i = 0; i <= kMaxTailIndex; ++i) {
    if (i <= kStartTailIndex)
      SetSegment(i, ExitColumn, MaxRow);
    else
      SetSegment(i, kEmptySlot, kEmptySlot);
  }
  SetSegment(0, ExitColumn, MaxRow - 1);
  heading = kHeadingUp;
  previousHeading = kHeadingUp;
}

void Grow() {
  // No slot is left for another segment. The start video mode is restored first so that the
  // message appears on the text screen.
  if (tailIndex >= kMaxTailIndex) {
    SetVideoMode(SavedVideoMode);
    host::ConsoleWriteLine(std::string(texts::T("console.worm_size")) +
                           std::to_string(kMaxTailIndex) +
                           std::string(texts::T("console.worm_size_end")));
    FatalStop(texts::T("console.farewell"), false);
  }
  // Source and destination overlap, so the copy has to run from the tail end. Slot 0 keeps the old
  // head, from which StepWorm computes the next cell.
  MoveBackward(Columns(), Columns() + 1, tailIndex);
  MoveBackward(Rows(), Rows() + 1, tailIndex);
  ++tailIndex;
}

void StepWorm() {
  Grow();
  int column = SegmentColumn(0);
  int row = SegmentRow(0);
  NextCell(heading, column, row);
  SetSegment(0, column, row);
  CheckHead();
  // Drawn after CheckHead, which may have wrapped the head to the opposite edge or teleported it.
  DrawHeadAndNeck();
  EatCheck();
}

// Dropping the last segment balances the one StepWorm adds. With step 1 and period 25, 24 frames
// drop it and the 25th keeps it, so the worm gains one segment every 25 frames.
void FollowTail() {
  growthCounter += growthStep;
  if (growthCounter < growthPeriod) {
    EraseTail();
    --tailIndex;
  } else {
    growthCounter = 0;
  }
}

void DrawHeadAndNeck() {
  DrawSegmentPicture(0, kHeadPictures[heading & 3]);
  DrawSegmentPicture(1, NeckPicture(previousHeading & 3, heading & 3));
}

// Repaints the last cell and draws the segment before it as the new tail. The caller must lower
// tailIndex afterwards.
void EraseTail() {
  int column = SegmentColumn(tailIndex);
  int row = SegmentRow(tailIndex);
  DrawPattern(column, row, backgroundPattern, BackgroundColour);
  for (auto it = coveredFields.begin(); it != coveredFields.end(); ++it) {
    WallElement e = ElementAt(*it);
    if (e.column == column && e.row == row) {
      DrawElement(*it);
      coveredFields.erase(it);
      break;
    }
  }
  // The tail picture compares two segments, so it needs at least slots 0 and 1 to remain.
  if (tailIndex < 2) return;
  int tail = tailIndex - 1;
  int picture;
  if (SegmentColumn(tail) > SegmentColumn(tail - 1))
    picture = 10;
  else if (SegmentColumn(tail) < SegmentColumn(tail - 1))
    picture = 9;
  else if (SegmentRow(tail) < SegmentRow(tail - 1))
    picture = 8;
  else
    picture = 7;
  if (SegmentRow(tail) <= MaxRow) DrawSegmentPicture(tail, picture);
}

int TeleportTarget(int i) {
  int target = i + TeleporterOffset(ElementAt(i).kind);
  return ElementOnPlayfield(target) ? target : 0;
}

void CheckHead() {
  int column = SegmentColumn(0);
  int row = SegmentRow(0);
  // Tested before the borders, because the exit cell lies in row -1 and would otherwise count as
  // hitting the top edge.
  if (exitState == kExitOpen && column == ExitColumn && row == kExitRow) {
    exitState = kExitPassed;
  } else {
    std::uint8_t open = RoomOpenBorders(RoomInfoBytes());
    if (column < 0) {
      if (open & kOpenLeft)
        column = MaxColumn;
      else
        deathCause = kDeathHitWall;
    }
    if (row < 0) {
      if (open & kOpenTop)
        row = MaxRow;
      else
        deathCause = kDeathHitWall;
    }
    if (column > MaxColumn) {
      if (open & kOpenRight)
        column = 0;
      else
        deathCause = kDeathHitWall;
    }
    if (row > MaxRow) {
      if (open & kOpenBottom)
        row = 0;
      else
        deathCause = kDeathHitWall;
    }
    SetSegment(0, column, row);
  }

  if (int i = FindCellElement(column, row); i != 0) {
    WallElement e = ElementAt(i);
    ElementClass elementClass = ElementClassOf(e.kind);
    if (elementClass == ElementClass::Wall) {
      deathCause = kDeathHitWall;
    } else {
      // Recorded before a teleport, whose FollowTail already erases a cell and consults this list.
      coveredFields.push_back(i);
      if (elementClass == ElementClass::OneWay && OneWayDirection(e.kind) != heading)
        deathCause = kDeathHitWall;
      // Set by Teleport just before it checks the arrival cell. Clearing it here without
      // teleporting keeps the worm from being sent on again at once.
      if (teleportFlag & 1) {
        teleportFlag &= ~1;
      } else if (elementClass == ElementClass::Teleporter && TeleportTarget(i) != 0) {
        Teleport(i);
      }
      if (elementClass == ElementClass::Shortener) {
        while (tailIndex > kShortTailIndex) {
          EraseTail();
          --tailIndex;
        }
        // Empties the released slots so that no old cells remain behind the tail.
        for (int s = tailIndex + 1; s <= kMaxTailIndex; ++s) SetSegment(s, kEmptySlot, kEmptySlot);
      }
    }
  }

  // Comes last, so a bite replaces a wall hit as the cause, and DeathAnimation then does not roll
  // the worm up.
  if (tailIndex >= 2 && PairRecurs(segmentCells.data(), kSegmentSlots, tailIndex - 1))
    deathCause = kDeathBitBody;
}

// Inserts an extra step inside the current one: the head is drawn on the entry field, the tail
// follows, and the head moves to the partner. Setting previousHeading to heading makes the neck
// left on the entry field straight. Needs a nonzero TeleportTarget(i), which CheckHead has tested.
void Teleport(int i) {
  DrawHeadAndNeck();
  FollowTail();
  previousHeading = heading;
  int j = TeleportTarget(i);
  Grow();
  WallElement target = ElementAt(j);
  SetSegment(0, target.column, target.row);
  teleportFlag |= 1;
  CheckHead();
}

void DeathAnimation() {
  std::uint8_t flags = KeyboardFlags();
  if (deathCause == kDeathHitWall) {
    while (tailIndex > 1) {
      EraseTail();
      Delay(kDeathDelay);
      --tailIndex;
    }
  }
  std::uint8_t shown = 0xFF;
  SetKeyboardFlags(shown);
  for (int pass = 0; pass < kDeathPasses; ++pass) {
    int line = Random(10);  // the line first, then the byte
    int byte = Random(2);
    SetDisplayStart(static_cast<std::uint16_t>(line * 80 + byte));
    SetPaletteRegister(WormColour, static_cast<std::uint8_t>(Random(256) & 0x3F));
    // Passes 2, 5, 8 and so on invert the keyboard lights, ten times in 30 passes.
    if (pass % 3 == 2) {
      shown = static_cast<std::uint8_t>(~shown);
      SetKeyboardFlags(shown);
    }
    Delay(kDeathDelay);
    KeyPressed();
  }
  SetKeyboardFlags(flags);
  SetDisplayStart(0);
  SetPaletteRegister(WormColour, WormColour);
}

void ResetWormState() {
  segmentCells = {};
  tailIndex = kStartTailIndex;
  heading = kHeadingUp;
  previousHeading = kHeadingUp;
  growthCounter = 0;
  growthStep = 1;
  growthPeriod = kGrowthPeriod;
  // Swapping with an empty vector also releases the storage, which clear() would keep.
  std::vector<int>().swap(coveredFields);
}
