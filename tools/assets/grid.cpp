/*
 * Turns the lines of a text source into directives and rows of bits by moving one cursor, next,
 * forward through source->lines. Directives and grids are taken from that same cursor, so ReadGrid
 * has to be called straight after the directive that announces the grid, and no line is read
 * twice. The first problem fills failure with a file name and line number and ends the call with
 * false.
 */
#include "assets/grid.h"

namespace assets {

// line points into source->lines, so it is valid only while that list stays unchanged. At the end
// of the source both outputs keep their old values.
bool GridReader::NextDirective(const SourceLine*& line, std::string_view& text) {
  while (next < source->lines.size()) {
    const SourceLine& candidate = source->lines[next++];
    if (IsBlankOrComment(candidate.text)) continue;
    line = &candidate;
    text = StripComment(candidate.text);
    return true;
  }
  return false;
}

bool GridReader::ReadGrid(int height, int width, bool onlyShape, const SourceLine& directive,
                          std::vector<GridRow>& rows, Failure& failure) {
  rows.clear();
  while (static_cast<int>(rows.size()) < height) {
    if (next >= source->lines.size()) {
      // No unread line is left to point at, so the failure names the directive that began the
      // grid.
      failure = {source->fileName, directive.number,
                 "the grid ends after " + std::to_string(rows.size()) + " of " +
                     std::to_string(height) + " rows"};
      return false;
    }
    const SourceLine& line = source->lines[next++];
    std::string_view text = Trim(line.text);
    if (!text.empty() && text.front() == ';') continue;
    if (text.empty()) {
      failure = {source->fileName, line.number,
                 "blank line inside the grid: " + std::to_string(rows.size()) + " of " +
                     std::to_string(height) + " rows"};
      return false;
    }
    GridRow row;
    // Characters are checked before the length, so a bad character beyond width is reported by its
    // column rather than as a row that is too long.
    for (std::size_t x = 0; x < text.size(); ++x) {
      bool shape = false, shade = false;
      if (!GridPixel(text[x], shape, shade)) {
        failure = {source->fileName, line.number,
                   "column " + std::to_string(x + 1) + ": '" + std::string(1, text[x]) +
                       "' is not a grid character (. # % :)"};
        return false;
      }
      if (onlyShape && shade) {
        failure = {source->fileName, line.number,
                   "column " + std::to_string(x + 1) +
                       ": patterns have one layer, only '.' and '#' are allowed"};
        return false;
      }
      // Columns beyond width are skipped because their shift count would be negative. With width
      // 8, column 0 sets bit 7 (0x80) and column 7 sets bit 0; a row holds at most 32 columns.
      if (static_cast<int>(x) < width) {
        const std::uint32_t bit = std::uint32_t{1} << (width - 1 - static_cast<int>(x));
        if (shape) row.shape |= bit;
        if (shade) row.shade |= bit;
      }
    }
    if (static_cast<int>(text.size()) != width) {
      failure = {source->fileName, line.number,
                 "grid row has " + std::to_string(text.size()) + " characters, expected " +
                     std::to_string(width)};
      return false;
    }
    rows.push_back(row);
  }
  return true;
}

// height is written only on success. The directive is consumed even when it is refused.
bool ReadHeight(GridReader& reader, std::initializer_list<int> allowed, int& height,
                Failure& failure) {
  const SourceLine* line = nullptr;
  std::string_view text;
  std::string choices;
  // Joins the heights for the messages: 8 and 16 become "8 or 16".
  for (int h : allowed) choices += (choices.empty() ? "" : " or ") + std::to_string(h);
  if (!reader.NextDirective(line, text)) {
    failure = {reader.source->fileName, 0, "empty source: expected \"height " + choices + "\""};
    return false;
  }
  auto words = Words(text);
  if (words.size() != 2 || words[0] != "height") {
    failure = {reader.source->fileName, line->number,
               "expected \"height " + choices + "\" before anything else"};
    return false;
  }
  auto value = ParseNumber(words[1]);
  for (int h : allowed)
    if (value && *value == h) {
      height = h;
      return true;
    }
  failure = {reader.source->fileName, line->number,
             "height must be " + choices + ", not " + std::string(words[1])};
  return false;
}

}  // namespace assets
