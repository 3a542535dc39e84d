// PNG pictures of the screen (shots, F12 screenshots, test comparisons).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host::png {

// Writes width x height RGB pixels; false when the file cannot be written.
bool Write(const std::string& path, const std::vector<std::uint8_t>& rgb, int width, int height);
// Reads a PNG as RGB pixels; false when it cannot be read.
bool Read(const std::string& path, std::vector<std::uint8_t>& rgb, int& width, int& height);

}  // namespace host::png
