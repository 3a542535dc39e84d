/*
 * Places, moves and removes the balls and runs the bar that adds new ones. The balls in play fill
 * the front of the balls array without gaps, ballCount giving their number, and each packs its
 * kind, look, colour and motion into two words. Every placement and move asks CellFree, which also
 * knows the elements and the worm. Eating lowers ballsToEat until the exit opens, while an expired
 * bar raises it. In each frame AdvanceBar has to run before barTime is tested for expiry.
 */
#include "game/balls.h"

#include "game/room.h"
#include "game/status.h"
#include "platform/pictures.h"
#include "platform/tables.h"
#include "program/program.h"
#include "scenery/format.h"

namespace {

// Random cells tried before the free cells are counted out one by one.
constexpr int kRandomTries = 1000;
constexpr int kBarColumnLeft = -1;
constexpr int kBarColumnRight = MaxColumn + 1;

const std::uint8_t* BallBytes() {
  return reinterpret_cast<const std::uint8_t*>(balls.data());
}

// A free cell in columns 0..columns-1 and rows 0..rows-1: drawn at random; when the field
// is so full that the draws keep missing, one of the free cells is drawn directly. False
// when there is none.
bool FindFreeCell(int columns, int rows, int& column, int& row) {
  for (int attempt = 0; attempt < kRandomTries; ++attempt) {
    column = Random(columns);
    row = Random(rows);
    if (CellFree(column, row, true)) return true;
  }
  int free = 0;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
      if (CellFree(c, r, true)) ++free;
  if (free == 0) return false;
  // pick is a position among the free cells in row order and goes down only at free ones: pick = 2
  // takes the third. Each free cell is thus equally likely.
  int pick = Random(free);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
      if (CellFree(c, r, true) && pick-- == 0) {
        column = c;
        row = r;
        return true;
      }
  return false;
}

// The kind draw: kind k with probability weight[k] / weightSum. A weightSum of 0 or above
// the real sum of the weights draws from the real sum, so the draw stays within the 16
// kinds; a room without weights has only kind 0.
int DrawKind(std::span<const std::uint8_t> info) {
  int realSum = SumOfBallKindWeights(info);
  int sum = RoomWeightSum(info);
  if (sum == 0 || sum > realSum) sum = realSum;
  if (sum == 0) return 0;
  int v = Random(sum) + 1;
  int k = 0;
  // Walks the weights, taking each from v until v fits. With weights 3, 0, 5 a draw of v = 4
  // leaves 1 after kind 0, passes kind 1 and ends at kind 2. As v starts at 1, a kind of weight 0
  // before the last is never chosen.
  while (k < static_cast<int>(kBallKindCount) - 1 &&
         BallKindWeight(info, static_cast<std::size_t>(k)) < v) {
    v -= BallKindWeight(info, static_cast<std::size_t>(k));
    ++k;
  }
  return k;
}

void EraseBall(const Ball& b) {
  DrawPattern(b.column, b.row, backgroundPattern, BackgroundColour);
}

void DrawBall(const Ball& b, int colour) {
  DrawBallPicture(b.column, b.row, BallLook(b) + 1, static_cast<std::uint8_t>(colour & 0x0F));
}

// A motion word holds, from the top, 4 bits of frames still to wait, 4 bits of pace and, in the
// lowest 4 bits, the state of the kind: 0x2305 waits 2 more frames at pace 3 with state 5. A
// Teleporter uses the whole upper byte for its odds instead.
constexpr int FramesToWait(std::uint16_t motion) {
  return motion >> 12;
}
constexpr int Pace(std::uint16_t motion) {
  return (motion >> 8) & 0x0F;
}
constexpr std::uint16_t WithFramesToWait(std::uint16_t motion, int frames) {
  return static_cast<std::uint16_t>((motion & 0x0FFF) | (frames & 0x0F) << 12);
}
constexpr std::uint16_t WithLow(std::uint16_t motion, int low) {
  return static_cast<std::uint16_t>((motion & 0xFFF0) | (low & 0x0F));
}
constexpr std::uint16_t WithLook(std::uint16_t kindWord, int look) {
  return static_cast<std::uint16_t>((kindWord & 0xFF0F) | (look & 0x0F) << 4);
}

// Counts the frames a PingPong, Pulsierende or Blinker ball waits down; true when it acts
// this frame.
bool ActsThisFrame(Ball& b) {
  // The mover refills the count with the pace after acting, so pace 2 means two idle frames and
  // action in every third.
  int frames = FramesToWait(b.motion);
  if (frames == 0) return true;
  b.motion = WithFramesToWait(b.motion, frames - 1);
  return false;
}

void MovePingPong(Ball& b) {
  if (!ActsThisFrame(b)) return;
  int dx = (b.motion & 1) ? 1 : -1;
  int dy = (b.motion & 2) ? 1 : -1;
  bool blockedX = !CellFree(b.column + dx, b.row, true);
  bool blockedY = !CellFree(b.column, b.row + dy, true);
  bool blockedXY = !CellFree(b.column + dx, b.row + dy, true);
  // Bit 0 set means right, bit 1 set means down. Both turn when the ball meets a corner head on,
  // with only the diagonal cell taken, or when both sides are blocked; otherwise just the blocked
  // direction turns.
  if ((blockedXY && !blockedX && !blockedY) || (blockedX && blockedY)) {
    b.motion ^= 3;
  } else if (blockedX) {
    b.motion ^= 1;
  } else if (blockedY) {
    b.motion ^= 2;
  }
  dx = (b.motion & 1) ? 1 : -1;
  dy = (b.motion & 2) ? 1 : -1;
  EraseBall(b);
  // Tested anew because the turned direction may be blocked as well. The row test uses the column
  // just reached, so a diagonal step ends only on a free cell.
  if (CellFree(b.column + dx, b.row, true)) b.column = static_cast<std::int8_t>(b.column + dx);
  if (CellFree(b.column, b.row + dy, true)) b.row = static_cast<std::int8_t>(b.row + dy);
  DrawBall(b, BallColour(b));
  b.motion = WithFramesToWait(b.motion, Pace(b.motion));
}

void MoveTeleporter(Ball& b) {
  // PlaceBall stores 8 * pace in the upper byte, so pace 3 gives one jump in 26 frames on average.
  int chance = (b.motion >> 8) + 2;
  if (Random(chance) != 0) return;
  // Erased before the search changes the position; when no cell is free, the ball is drawn again
  // where it was.
  EraseBall(b);
  int column, row;
  if (FindFreeCell(MaxColumn + 1, MaxRow + 1, column, row)) {
    b.column = static_cast<std::int8_t>(column);
    b.row = static_cast<std::int8_t>(row);
  }
  DrawBall(b, BallColour(b));
}

void MovePulsing(Ball& b, std::uint8_t lookSet) {
  if (!ActsThisFrame(b)) return;
  if (lookSet != 0) {
    int look = BallLook(b);
    // Steps through 0..15 and back within one frame until a look of the set is met; at either end
    // only the direction turns. With looks 0 and 2 in the set the ball shows 0, 2, 2, 0, 0, 2. The
    // loop ends because the set is not empty and its bits are 0..7.
    do {
      if (b.motion & 1) {
        if (look == 15)
          b.motion ^= 1;
        else
          ++look;
      } else {
        if (look == 0)
          b.motion ^= 1;
        else
          --look;
      }
    } while (look > 7 || (lookSet >> look & 1) == 0);
    b.kindWord = WithLook(b.kindWord, look);
  }
  EraseBall(b);
  DrawBall(b, BallColour(b));
  b.motion = WithFramesToWait(b.motion, Pace(b.motion));
}

void MoveBlinker(Ball& b, std::uint8_t colourSet) {
  if (!ActsThisFrame(b)) return;
  if (colourSet != 0) {
    int colour;
    // Draws until a colour of the set comes up, which may be the old one again. The colour shown
    // is kept in the low bits of motion, and kindWord keeps the colour the ball was placed with.
    do {
      colour = Random(8);
      b.motion = WithLow(b.motion, colour);
    } while ((colourSet >> colour & 1) == 0);
  }
  DrawBall(b, b.motion & 0x0F);
  b.motion = WithFramesToWait(b.motion, Pace(b.motion));
}

void DrawBarLines(int from, int to) {
  // Stripes of half a tile alternate between colours 2 and 4, counted from the bottom; the minimum
  // of 1 prevents a division by zero.
  int stripe = TileHeight / 2;
  if (stripe < 1) stripe = 1;
  for (int i = from; i <= to; ++i) {
    auto colour = static_cast<std::uint8_t>(2 + 2 * ((i / stripe) % 2));
    DrawBarSlice(kBarColumnLeft, PlayfieldHeight - i, colour);
    DrawBarSlice(kBarColumnRight, PlayfieldHeight - i, colour);
  }
}

}  // namespace

bool CellFree(int column, int row, bool withBalls) {
  // Comes before the range test so that the open exit is free wherever it lies.
  if (exitState == kExitOpen && column == ExitColumn && row == kExitRow) return true;
  if (column < 0 || column > MaxColumn || row < 0 || row > MaxRow) return false;
  if (FindCellElement(column, row) != 0) return false;
  auto c = static_cast<std::uint8_t>(column);
  auto r = static_cast<std::uint8_t>(row);
  // PlaceBall raises ballCount before it searches, so ballCount - 1 covers the older balls and
  // leaves out the slot being filled.
  if (withBalls && ballCount > 1 && FindCell6(c, r, BallBytes(), ballCount - 1) != 0) return false;
  if (FindPair(c, r, segmentCells.data(), kSegmentSlots, tailIndex + 1) != 0) return false;
  return true;
}

void PlaceBall() {
  if (ballCount >= kMaxBalls) return;
  ++ballCount;
  int column, row;
  // These limits keep a new ball out of column MaxColumn and row MaxRow, which a Teleporter can
  // reach.
  if (!FindFreeCell(MaxColumn, MaxRow, column, row)) {
    --ballCount;  // the field is full: no ball this time
    return;
  }
  std::span<const std::uint8_t> info = RoomInfoBytes();
  int k = DrawKind(info);
  auto kind = static_cast<std::size_t>(k);
  // A kind without looks or colours gets look 0 and colour 0.
  int look = DrawAllowed(BallPictureCount, BallKindLookSet(info, kind), 0);
  int colour = DrawAllowed(8, BallKindColourSet(info, kind), 0);
  std::uint8_t speed = BallKindSpeedRange(info, kind);
  int lo = SpeedFrom(speed);
  int hi = SpeedTo(speed);
  // Gives lo..hi-1, or lo when both are equal, as Random(0) is 0.
  int pace = Random(hi - lo) + lo;

  Ball& b = balls[static_cast<std::size_t>(ballCount - 1)];
  b.column = static_cast<std::int8_t>(column);
  b.row = static_cast<std::int8_t>(row);
  // Kind 2 with look 3 and colour 5 gives 2 + 48 + 1280 = 0x532.
  b.kindWord = static_cast<std::uint16_t>(k + 16 * look + 256 * colour);
  b.motion = 0;
  switch (static_cast<BallKind>(k)) {
    case BallKind::PingPong:
      b.motion = static_cast<std::uint16_t>(256 * pace + Random(4));
      break;
    case BallKind::Pulsing:
    case BallKind::Blinker:
      b.motion = static_cast<std::uint16_t>(256 * pace);
      break;
    case BallKind::Teleporter:
      b.motion = static_cast<std::uint16_t>(2048 * pace);
      break;
    default:
      break;
  }
  DrawBall(b, colour);
  redrawFlags |= kRedrawBallsToEat;
}

void MoveBalls() {
  std::span<const std::uint8_t> info = RoomInfoBytes();
  for (int i = 0; i < ballCount; ++i) {
    // A copy is moved, so the array keeps the old cell until the copy is written back; balls later
    // in the array see the new one.
    Ball b = balls[static_cast<std::size_t>(i)];
    auto kind = static_cast<std::size_t>(BallKindOf(b));
    switch (static_cast<BallKind>(kind)) {
      case BallKind::PingPong:
        MovePingPong(b);
        break;
      case BallKind::Teleporter:
        MoveTeleporter(b);
        break;
      case BallKind::Pulsing:
        MovePulsing(b, BallKindLookSet(info, kind));
        break;
      case BallKind::Blinker:
        MoveBlinker(b, BallKindColourSet(info, kind));
        break;
      default:
        break;
    }
    balls[static_cast<std::size_t>(i)] = b;
  }
}

void EatCheck() {
  auto column = static_cast<std::uint8_t>(SegmentColumn(0));
  auto row = static_cast<std::uint8_t>(SegmentRow(0));
  int i = FindCell6(column, row, BallBytes(), ballCount);
  if (i == 0) return;
  ResetBars();
  --ballsToEat;
  redrawFlags |= kRedrawPoints | kRedrawBallsToEat;
  points += BallValue();
  UpdatePlace();
  --ballCount;
  barTime = BarDurationFrames();
  if (ballsToEat > 0) {
    // i counts from 1. With four balls and i = 2, ballCount is now 3 and entries 2 and 3 move down
    // to 1 and 2.
    for (int j = i - 1; j < ballCount; ++j)
      balls[static_cast<std::size_t>(j)] = balls[static_cast<std::size_t>(j + 1)];
    if (ballCount == 0) PlaceBall();
  } else {
    OpenExit();
  }
}

void ResetBars() {
  barDrawn = 0;
  for (int y = 0; y <= PlayfieldHeight; ++y) {
    DrawBarSlice(kBarColumnLeft, y, BarColour);
    DrawBarSlice(kBarColumnRight, y, BarColour);
  }
}

void AdvanceBar() {
  if (exitState == kExitClosed) --barTime;
  int duration = BarDurationFrames();
  // Multiplied before dividing to keep the fraction: duration 200, barTime 150 and height 480 give
  // 50 * 480 / 200 = 120 lines. An open exit stops the countdown, so the bar then stands still.
  barTarget =
      static_cast<int>(static_cast<std::int32_t>(duration - barTime) * PlayfieldHeight / duration);
  DrawBarLines(barDrawn, barTarget);
  barDrawn = barTarget;
}

void BarExpiry() {
  barTime = BarDurationFrames();
  int extra = RoomExtraBalls(RoomInfoBytes());
  for (int n = 0; n < extra; ++n) PlaceBall();
  // Rises by the full number even if PlaceBall found no room; EatCheck places another ball
  // whenever none is left. The raised roomQuota also holds when the room is tried again after a
  // death.
  ballsToEat += extra;
  roomQuota += extra;
  ResetBars();
  barTarget = 0;
}

void ResetBallsState() {
  balls = {};
  barDrawn = 0;
  barTarget = 0;
}
