// Codes of the program's font and of the mini font that show signs instead of letters.
#pragma once

namespace FontCode {
// The program's font.
inline constexpr char ArrowRight = '\x87', ArrowUp = '\x88', ArrowLeft = '\x89', ArrowDown = '\x8A',
                      CentreMark = '\x8C';
// The mini font of the button captions.
inline constexpr char SmallArrowRight = '\x00', SmallArrowUp = '\x01', SmallArrowLeft = '\x02',
                      SmallArrowDown = '\x03';
}  // namespace FontCode
