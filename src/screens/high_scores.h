// The high-score list area of the main menu (text columns 1..38, rows 3..15) and the entry
// of the player's name after a game that reached the list.
#pragma once

#include <cstdint>

// Line 0 the heading, 1..10 the places (the game's place in colour 4), 11 the points of a
// game that missed the list, 12 the date of the last clearing.
void DrawScoreLine(int line);
// For a place of 1..10: opens the place, enters the result with the current date, lets the
// player type the name into the new line, raises the best result ever when the result is
// strictly better, and writes the list back into the scenery file. Otherwise nothing.
void EnterHighScoreName(std::int32_t resultPoints, int resultPlace);
