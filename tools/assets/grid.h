// Walks a font or picture source: directive lines ("height 16", "glyph 41 A", ...) and the
// character grids that follow "glyph" and "picture" lines.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "assets/source.h"

namespace assets {

// One grid row as bits: shape and shade, bit (width - 1 - x) is pixel x.
struct GridRow {
  std::uint32_t shape = 0;
  std::uint32_t shade = 0;
};

struct GridReader {
  const Source* source;
  std::size_t next = 0;  // index of the next unread line

  // The next line that is neither blank nor a comment, with its comment stripped;
  // false at the end of the source.
  bool NextDirective(const SourceLine*& line, std::string_view& text);
  // Exactly height rows of exactly width grid characters right after the directive.
  // Comment lines may sit between the rows; a blank line ends the grid too early.
  // onlyShape refuses ':' and '%'.
  bool ReadGrid(int height, int width, bool onlyShape, const SourceLine& directive,
                std::vector<GridRow>& rows, Failure& failure);
};

// Reads a "height N" directive that must come first; allowed lists the heights.
bool ReadHeight(GridReader& reader, std::initializer_list<int> allowed, int& height,
                Failure& failure);

}  // namespace assets
