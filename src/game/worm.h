// The worm: a chain of cells that steps once a frame, grows every 25 steps, wraps at open
// edges and dies on walls, wrong-way fields, closed edges and its own body; it is drawn
// incrementally (head, neck and tail only) and keeps special fields visible under it.
#pragma once

#include "game/game_state.h"

// Moves (column, row) one cell in the given heading (anything not right, down or left goes up).
inline void NextCell(int direction, int& column, int& row) {
  switch (direction) {
    case kHeadingRight:
      ++column;
      break;
    case kHeadingDown:
      ++row;
      break;
    case kHeadingLeft:
      --column;
      break;
    default:
      --row;
      break;
  }
}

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
