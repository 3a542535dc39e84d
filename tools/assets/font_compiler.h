// The font compiler: a glyph source (assets/font/kfont-*.txt) to a KFONT.VGA / KFONT.EGA file.
#pragma once

#include <cstdint>
#include <vector>

#include "assets/source.h"

namespace assets {

inline constexpr int kFontMapSize = 256;

// Glyph record size for a glyph height: two layers, two bytes per row.
constexpr int FontGlyphBytes(int height) {
  return 4 * height;
}

// Compiles the source; the font file is the 256-byte map followed by the glyph records
// in source order. height receives the glyph height (16 or 11).
bool CompileFont(const Source& source, std::vector<std::uint8_t>& font, int& height,
                 Failure& failure);

}  // namespace assets
