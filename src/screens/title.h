// The title screen: the maker's logo, the worm emblem and the greeting.
#pragma once

#include <cstdint>

// The little worm heading for a ball, at the current picture origin (PlayfieldX,
// PlayfieldY): worm pictures in colour, the ball in colour 4.
void DrawWormEmblem(std::uint8_t colour);
// The title screen: draws it and waits for a key, a mouse button or 1000 ticks; the key
// that ended the wait is discarded.
void ShowTitleScreen();
