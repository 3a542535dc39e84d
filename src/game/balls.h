// The balls the worm eats and the bar, the room's timer that adds balls when it runs out.
#pragma once

#include "game/game_state.h"

constexpr int BallKindOf(const Ball& b) {
  return b.kindWord & 0x0F;
}
constexpr int BallLook(const Ball& b) {
  return (b.kindWord >> 4) & 0x0F;
}
constexpr int BallColour(const Ball& b) {
  return (b.kindWord >> 8) & 0x0F;
}

// The cell holds no element, none of balls 1..ballCount-1 (withBalls), no worm segment,
// and lies on the playfield; the open exit cell is always free.
bool CellFree(int column, int row, bool withBalls);
// Adds one ball on a free cell (nothing when 50 are out or no cell is free).
void PlaceBall();
// One frame of every ball's motion.
void MoveBalls();
// Eats the ball under the head, if there is one.
void EatCheck();
// Empties both bars.
void ResetBars();
// One frame of the bar.
void AdvanceBar();
// The bar ran out: more balls, a higher quota, empty bars.
void BarExpiry();

// Puts the module back in its state at program start (for tests that run in any order).
void ResetBallsState();
