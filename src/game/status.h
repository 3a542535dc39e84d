// The status line of a game: points, balls still to eat, lives, room, place, the list's
// best score, the level, the steering cross, the product line and the logo, and the time
// and date in the top line; the worth of a ball and the place the score takes.
#pragma once

#include <cstdint>
#include <string>

#include "game/game_state.h"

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
// The label "Stufe:" and the name of the level.
void DrawLevelName();
// "Anfänger", "Normal", "Experte"; above 2 "Experte" and one up arrow per level above 2
// (no more than fit on the status line).
std::string LevelName(int level);

// Puts the module back in its state at program start (for tests that run in any order).
void ResetStatusState();
