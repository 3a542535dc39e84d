// The picture compiler: a cell-picture source (assets/pictures/kpict-*.txt) to a
// KPICT.VGA / KPICT.EGA file.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "assets/source.h"

namespace assets {

inline constexpr int kPictureGroups = 4;
// Group names as the source writes them, in file order.
inline constexpr std::array<std::string_view, kPictureGroups> kGroupNames = {"worm", "ball", "wall",
                                                                             "pattern"};
// What the game draws at the least: the 14 worm pieces, the 24 wall and field pictures,
// one ball and one pattern.
inline constexpr std::array<int, kPictureGroups> kGroupMinimum = {14, 1, 24, 1};

// Bytes of one picture of a group in the file for a cell height.
constexpr int PictureBytes(int group, int height) {
  return group == 3 ? height : 2 * height;
}

// The compiled file: four counts, then every group's pictures (shape lines, then shade
// lines; patterns only shape lines). height receives the cell height (8 or 6).
bool CompilePictures(const Source& source, std::vector<std::uint8_t>& pictures, int& height,
                     Failure& failure);

// The counts and picture offsets of a compiled picture file; false when its size does
// not fit its counts for either cell height.
struct PictureFileLayout {
  int height = 0;
  std::array<int, kPictureGroups> count{};
  std::array<std::size_t, kPictureGroups> offset{};
};
bool ReadPictureLayout(const std::vector<std::uint8_t>& file, PictureFileLayout& layout);

}  // namespace assets
