// Writes an indexed 16-colour image as a PNG with the default EGA/VGA palette.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "assets/source.h"

namespace assets {

struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // colour indices 0..15, row after row
};

// Deterministic output: no time stamp, no text chunks.
bool WritePng(const std::string& fileName, const IndexedImage& image, Failure& failure);

}  // namespace assets
