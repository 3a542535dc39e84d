// Codes of the program's font and of the mini font that show signs instead of letters.
#pragma once

namespace FontCode {
// The program's font.
inline constexpr char kArrowRight = '\x87', kArrowUp = '\x88', kArrowLeft = '\x89',
                      kArrowDown = '\x8A', kCentreMark = '\x8C';
// The mini font of the button captions.
inline constexpr char kSmallArrowRight = '\x00', kSmallArrowUp = '\x01', kSmallArrowLeft = '\x02',
                      kSmallArrowDown = '\x03';
}  // namespace FontCode
