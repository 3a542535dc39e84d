// Where the drawing calls put texts, frames and filled areas, for the checks that every text
// stays inside its frame: each hook, when set, is called with the pixel rectangle
// (inclusive) as the call draws it. Nothing in the program sets them.
#pragma once

#include <string_view>

namespace layout {

struct Rect {
  int x1, y1, x2, y2;
};

// A text of the big font (its cells from the first to the last character).
inline void (*TextDrawn)(const Rect& cells, std::string_view text) = nullptr;
// A frame: its inner area, inside the frame's pictures.
inline void (*FrameDrawn)(const Rect& inner) = nullptr;
// An area filled with a pattern or a colour, and a new screen mode (the whole screen).
inline void (*AreaFilled)(const Rect& area) = nullptr;
// A button about to be registered (its face and edges).
inline void (*ButtonDrawn)(const Rect& button) = nullptr;

}  // namespace layout
