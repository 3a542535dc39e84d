/*
 * Turns the text source of cell pictures into the packed byte file and finds the picture offsets
 * in such a file again. CompilePictures walks the directives once, in the fixed order of
 * kGroupNames, and gathers the bytes of each group in a buffer of its own, because the four count
 * bytes in front are known only when the source ends. ReadPictureLayout goes the other way and
 * works out the cell height from the counts and the file size. Both rest on the sizes PictureBytes
 * gives.
 */
#include "assets/picture_compiler.h"

#include "assets/grid.h"

namespace assets {

bool CompilePictures(const Source& source, std::vector<std::uint8_t>& pictures, int& height,
                     Failure& failure) {
  GridReader reader{&source};
  if (!ReadHeight(reader, {8, 6}, height, failure)) return false;

  std::array<int, kPictureGroups> count{};
  std::array<std::vector<std::uint8_t>, kPictureGroups> data;
  std::array<int, kPictureGroups> groupLine{};
  int group = -1;
  std::vector<GridRow> rows;
  const SourceLine* line = nullptr;
  std::string_view text;
  // Called when the next "group" line or the end of the source closes a group; the failure names
  // the line that opened it.
  auto checkMinimum = [&](int g) {
    if (count[g] >= kGroupMinimum[g]) return true;
    failure = {source.fileName, groupLine[g],
               "group " + std::string(kGroupNames[g]) + " has " + std::to_string(count[g]) +
                   " pictures, the game needs at least " + std::to_string(kGroupMinimum[g])};
    return false;
  };
  while (reader.NextDirective(line, text)) {
    auto words = Words(text);
    if (words[0] == "group") {
      // group starts at -1, so the first group expected is 0. The range test must come before
      // kGroupNames[expected] is read.
      const int expected = group + 1;
      if (expected >= kPictureGroups) {
        failure = {source.fileName, line->number, "all four groups are already given"};
        return false;
      }
      if (words.size() != 2 || words[1] != kGroupNames[expected]) {
        failure = {source.fileName, line->number,
                   "expected \"group " + std::string(kGroupNames[expected]) +
                       "\" (groups come in the order worm, ball, wall, pattern)"};
        return false;
      }
      if (group >= 0 && !checkMinimum(group)) return false;
      group = expected;
      groupLine[group] = line->number;
      continue;
    }
    if (words[0] != "picture") {
      failure = {source.fileName, line->number,
                 "expected \"group NAME\" or \"picture NUMBER [label]\", found \"" +
                     std::string(words[0]) + "\""};
      return false;
    }
    if (group < 0) {
      failure = {source.fileName, line->number, "picture before the first \"group worm\""};
      return false;
    }
    // Numbers run without gaps from 1: after two pictures only "picture 3" passes, so a repeated
    // and a skipped number fail alike.
    const int expected = count[group] + 1;
    auto number = words.size() >= 2 ? ParseNumber(words[1]) : std::nullopt;
    if (!number || *number != expected) {
      failure = {source.fileName, line->number,
                 "expected \"picture " + std::to_string(expected) + "\" (pictures of group " +
                     std::string(kGroupNames[group]) + " are numbered 1, 2, 3, ...)"};
      return false;
    }
    // The count goes into one byte; 256 would be stored as 0.
    if (expected > 255) {
      failure = {source.fileName, line->number,
                 "group " + std::string(kGroupNames[group]) + " has more than 255 pictures"};
      return false;
    }
    const bool pattern = group == 3;
    if (!reader.ReadGrid(height, 8, pattern, *line, rows, failure)) return false;
    for (const GridRow& row : rows) data[group].push_back(static_cast<std::uint8_t>(row.shape));
    if (!pattern)
      for (const GridRow& row : rows) data[group].push_back(static_cast<std::uint8_t>(row.shade));
    ++count[group];
  }
  // With only worm and ball given, group is 1 and the message names "wall"; an empty source names
  // "worm".
  if (group < kPictureGroups - 1) {
    failure = {source.fileName, 0,
               "missing \"group " + std::string(kGroupNames[group + 1]) +
                   "\" (all four groups are needed)"};
    return false;
  }
  if (!checkMinimum(group)) return false;

  std::vector<std::uint8_t> out;
  for (int g = 0; g < kPictureGroups; ++g) out.push_back(static_cast<std::uint8_t>(count[g]));
  for (const auto& bytes : data) out.insert(out.end(), bytes.begin(), bytes.end());
  pictures = std::move(out);
  return true;
}

// With counts 14, 1, 24, 1 the size is 4 + 39 * 16 + 8 = 636 for height 8 and 4 + 39 * 12 + 6 =
// 478 for height 6. Four zero counts fit both, and 8 wins. On false, layout stays unchanged.
bool ReadPictureLayout(const std::vector<std::uint8_t>& file, PictureFileLayout& layout) {
  if (file.size() < 4) return false;
  for (int height : {8, 6}) {
    std::size_t offset = 4;
    PictureFileLayout candidate;
    candidate.height = height;
    for (int g = 0; g < kPictureGroups; ++g) {
      candidate.count[g] = file[static_cast<std::size_t>(g)];
      candidate.offset[g] = offset;
      offset += static_cast<std::size_t>(candidate.count[g] * PictureBytes(g, height));
    }
    if (offset == file.size()) {
      layout = candidate;
      return true;
    }
  }
  return false;
}

}  // namespace assets
