// PNG pictures: the screen (shots, F12 screenshots, test comparisons) and the asset tool's
// galleries. Built as its own small library (kelvo_png, libpng only).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "host/ega_palette.h"

namespace host::png {

// Writes width x height RGB pixels (3 bytes each, row after row) as an 8-bit RGB picture.
// The file is written under a temporary name and renamed into place, so a failed write
// leaves no half picture; false when it cannot be written.
bool Write(const std::string& path, const std::vector<std::uint8_t>& rgb, int width, int height);
// The same picture as the bytes of a PNG file, for a writer of one's own.
bool Encode(const std::vector<std::uint8_t>& rgb, int width, int height,
            std::vector<std::uint8_t>& bytes);
// The same for colour indices 0..15 (one byte each), as a 4-bit picture with palette.
// No time stamp and no text: the same pixels always give the same bytes.
bool WriteIndexed(const std::string& path, const std::vector<std::uint8_t>& indices, int width,
                  int height, const std::array<Rgb, 16>& palette);
// Reads a PNG as RGB pixels; false when it cannot be read.
bool Read(const std::string& path, std::vector<std::uint8_t>& rgb, int& width, int& height);

}  // namespace host::png
