// The 16-colour palette: default register values and the colours of EGA colour values.
#pragma once

#include <array>
#include <cstdint>

namespace host {

// Palette registers after every mode set: 0-5 and 7 as they are, brown at 6 (value 14h),
// the bright colours at 8-15 (38h-3Fh).
inline constexpr std::array<std::uint8_t, 16> kDefaultPalette = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};

struct Rgb {
  std::uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};

// A 6-bit EGA colour value: bits 0-2 blue, green, red at two thirds, bits 3-5 the same
// at one third.
constexpr Rgb EgaColour(std::uint8_t value) {
  auto level = [value](int primary, int secondary) {
    return static_cast<std::uint8_t>(((value >> primary) & 1) * 0xAA +
                                     ((value >> secondary) & 1) * 0x55);
  };
  return {level(2, 5), level(1, 4), level(0, 3)};
}

// The colour of index c (0..15) with the default palette.
constexpr Rgb DefaultColour(int c) {
  return EgaColour(kDefaultPalette[c & 15]);
}

}  // namespace host
