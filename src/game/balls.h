// The balls the worm eats and the bar, the room's timer that adds balls when it runs out.
#pragma once

#include <array>
#include <cstdint>

// One ball as the cell searches see it: column and row first.
struct Ball {
  std::int8_t column;
  std::int8_t row;
  // bits 0-3 the kind, 4-7 the look (ball picture look + 1), 8-11 the colour given at placing
  std::uint16_t kindWord;
  // by kind: PingPong countdown (12-15), pace (8-11), directions (bit 0 right, bit 1 down);
  // Teleporter 8 * pace in the high byte; Pulsierende countdown, pace, bit 0 looking
  // upward; Blinker countdown, pace, current colour (0-3).
  std::uint16_t motion;
};
static_assert(sizeof(Ball) == 6);

inline constexpr int MaxBalls = 50;

extern std::array<Ball, MaxBalls> balls;  // balls 1..ballCount are balls[0..ballCount-1]
// Lines of the bars filled on the screen and to be filled.
extern int barDrawn;
extern int barTarget;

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
