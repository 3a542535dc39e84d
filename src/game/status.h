// The status line of a game: points, balls still to eat, lives, room, place, the list's
// best score, the level, the steering cross, the product line and the logo, and the time
// and date in the top line; the worth of a ball and the place the score takes.
#pragma once

#include <cstdint>
#include <string>

#include "scenery/format.h"

// redrawFlags: which fields UpdateStatus draws next.
inline constexpr int RedrawPoints = 0x01;
inline constexpr int RedrawBallsToEat = 0x02;
inline constexpr int RedrawTime = 0x04;
inline constexpr int RedrawDate = 0x08;
inline constexpr int RedrawPlace = 0x10;
inline constexpr int AllRedrawFlags = 0xFFFF;
extern int redrawFlags;
// The date and time drawn last; 0 after a room start.
extern PackedDateTime lastShownTime;

// The fixed parts: product line, labels, the list's best score and the logo.
void DrawStatusFrame();
// Draws the fields whose redraw flag is set, the time in the first two seconds of every
// minute, and the steering cross when the request changed.
void UpdateStatus();
// The points a ball is worth: room * (level + 2).
std::int32_t BallValue();
// Moves place up past every list entry the score has reached (a tie takes the place above).
void UpdatePlace();
// The steering cross with nothing lit: five glyphs, three with relative steering.
void DrawSteeringCross();

// Puts the module back in its state at program start (for tests that run in any order).
void ResetStatusState();
