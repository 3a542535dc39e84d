/*
 * Turns a glyph source into the font file in one pass: the height comes first, then each glyph
 * directive is checked, its grid read, and its record appended behind a 256-byte map. The result
 * is built in a local buffer and handed over at the end, so a failed run leaves the caller's font
 * as it was, although height may already be set.
 */
#include "assets/font_compiler.h"

#include <array>
#include <cstdio>

#include "assets/grid.h"

namespace assets {

namespace {

std::string Hex2(int code) {
  char text[4];
  std::snprintf(text, sizeof text, "%02X", code & 0xFF);
  return text;
}

}  // namespace

bool CompileFont(const Source& source, std::vector<std::uint8_t>& font, int& height,
                 Failure& failure) {
  GridReader reader{&source};
  if (!ReadHeight(reader, {16, 11}, height, failure)) return false;

  std::array<int, kFontMapSize> definedAt{};  // line of each code's glyph, 0 = none yet
  std::vector<std::uint8_t> out(kFontMapSize, 0);
  std::vector<GridRow> rows;
  int glyphCount = 0;
  const SourceLine* line = nullptr;
  std::string_view text;
  while (reader.NextDirective(line, text)) {
    auto words = Words(text);
    if (words[0] != "glyph") {
      failure = {source.fileName, line->number,
                 "expected \"glyph CODE [label]\", found \"" + std::string(words[0]) + "\""};
      return false;
    }
    if (words.size() < 2) {
      failure = {source.fileName, line->number, "glyph without a character code"};
      return false;
    }
    auto code = ParseHex(words[1]);
    if (!code || *code > 0xFF) {
      failure = {source.fileName, line->number,
                 "character code must be hexadecimal 00..FF, not " + std::string(words[1])};
      return false;
    }
    const int c = static_cast<int>(*code);
    if (definedAt[c] != 0) {
      failure = {source.fileName, line->number,
                 "character " + Hex2(c) + " already has a glyph (line " +
                     std::to_string(definedAt[c]) + ")"};
      return false;
    }
    // A map entry is one byte and 0 means that the character has no glyph, which leaves the
    // numbers 1 to 255.
    if (glyphCount == 255) {
      failure = {source.fileName, line->number, "more than 255 glyphs"};
      return false;
    }
    if (!reader.ReadGrid(height, 16, false, *line, rows, failure)) return false;
    definedAt[c] = line->number;
    // The map stores the 1-based position of the record, so glyph 3 of a 16-line font starts at
    // 256 + 2 * 64 = 384.
    out[c] = static_cast<std::uint8_t>(++glyphCount);
    // The whole shape layer goes out before the shade layer, high byte first in both; DrawGlyph in
    // the gallery relies on this order.
    for (const GridRow& row : rows) {
      out.push_back(static_cast<std::uint8_t>(row.shape >> 8));
      out.push_back(static_cast<std::uint8_t>(row.shape));
    }
    for (const GridRow& row : rows) {
      out.push_back(static_cast<std::uint8_t>(row.shade >> 8));
      out.push_back(static_cast<std::uint8_t>(row.shade));
    }
  }
  if (glyphCount == 0) {
    failure = {source.fileName, 0, "the font has no glyphs"};
    return false;
  }
  font = std::move(out);
  return true;
}

}  // namespace assets
