// Numbers as the screens and the status line write them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// value in decimal, padded with blanks on the left to width characters (longer numbers
// in full).
inline std::string RightAligned(std::int64_t value, int width) {
  std::string text = std::to_string(value);
  if (static_cast<int>(text.size()) < width)
    text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  return text;
}

// value in decimal with a leading zero below 10.
inline std::string TwoDigits(std::int64_t value) {
  std::string text = std::to_string(value);
  if (text.size() < 2) text.insert(0, 1, '0');
  return text;
}
