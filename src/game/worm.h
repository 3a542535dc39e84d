// The worm: a chain of cells that steps once a frame, grows every 25 steps, wraps at open
// edges and dies on walls, wrong-way fields, closed edges and its own body; it is drawn
// incrementally (head, neck and tail only) and keeps special fields visible under it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

// Headings: turning right adds 1 modulo 4, turning left adds 3.
inline constexpr int HeadingRight = 0;
inline constexpr int HeadingDown = 1;
inline constexpr int HeadingLeft = 2;
inline constexpr int HeadingUp = 3;

// Moves (column, row) one cell in the given heading (anything not right, down or left goes up).
inline void NextCell(int direction, int& column, int& row) {
  switch (direction) {
    case HeadingRight:
      ++column;
      break;
    case HeadingDown:
      ++row;
      break;
    case HeadingLeft:
      --column;
      break;
    default:
      --row;
      break;
  }
}

// Segment slots 0..512; index 0 is the head. Slots beyond the worm hold (127, 127).
inline constexpr int SegmentSlots = 513;
inline constexpr int MaxTailIndex = 512;
inline constexpr int EmptySlot = 127;
inline constexpr int StartTailIndex = 10;
inline constexpr int ShortTailIndex = 4;  // what a shortening field leaves
inline constexpr int GrowthPeriod = 25;

// The worm's cells as signed bytes: the columns in slots 0..512 and, SegmentSlots further,
// the rows, so that the table searches see one table of pairs.
extern std::array<std::uint8_t, 2 * SegmentSlots> segmentCells;
int SegmentColumn(int i);
int SegmentRow(int i);
void SetSegment(int i, int column, int row);

extern int tailIndex;  // the worm occupies segments 0..tailIndex
extern int heading;
extern int previousHeading;
extern int growthCounter;
extern int growthStep;
extern int growthPeriod;
// Special fields (elements other than walls, 1-based positions) the head has entered and
// the tail has not left yet, in the order they were entered.
extern std::vector<int> coveredFields;

// The worm at its start: 11 cells at (34, 39) with the head one row up, heading up;
// growth counter 0, step 1, period 25. Nothing is drawn.
void ResetWorm();

void Grow();
void StepWorm();
void FollowTail();
void EraseTail();
void DrawHeadAndNeck();
void CheckHead();
void Teleport(int i);
void DeathAnimation();

// The target element of teleporter i, 0 when it lies outside the element list or off the
// playfield (such a teleporter does not jump).
int TeleportTarget(int i);

// Puts the module back in its state at program start (for tests that run in any order).
void ResetWormState();
