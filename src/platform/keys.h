// The one vocabulary of keys: scan codes of a German keyboard and the key words (scan
// code * 256 + code page 437 character) the keyboard delivers. Screens, the game and the
// buttons' codes all take their keys from here. Commands compare scan codes, so letter
// keys act alike in upper and lower case.
#pragma once

#include <cstdint>

namespace Scan {
inline constexpr std::uint8_t kEscape = 0x01, kDigit1 = 0x02, kDigit2 = 0x03, kDigit3 = 0x04,
                              kDigit4 = 0x05, kDigit5 = 0x06, kDigit6 = 0x07, kDigit7 = 0x08,
                              kDigit8 = 0x09, kDigit9 = 0x0A, kDigit0 = 0x0B, kBackspace = 0x0E,
                              kTab = 0x0F, kQ = 0x10, kW = 0x11, kE = 0x12, kR = 0x13, kT = 0x14,
                              kZ = 0x15, kU = 0x16, kI = 0x17, kO = 0x18, kP = 0x19, kReturn = 0x1C,
                              kA = 0x1E, kS = 0x1F, kD = 0x20, kF = 0x21, kG = 0x22, kH = 0x23,
                              kJ = 0x24, kK = 0x25, kL = 0x26, kY = 0x2C, kX = 0x2D, kC = 0x2E,
                              kV = 0x2F, kB = 0x30, kN = 0x31, kM = 0x32, kSpace = 0x39, kF1 = 0x3B,
                              kF2 = 0x3C, kF3 = 0x3D, kF4 = 0x3E, kF5 = 0x3F, kF6 = 0x40,
                              kF7 = 0x41, kF8 = 0x42, kF9 = 0x43, kF10 = 0x44, kHome = 0x47,
                              kUp = 0x48, kPageUp = 0x49, kKeypadMinus = 0x4A, kLeft = 0x4B,
                              kKeypad5 = 0x4C, kRight = 0x4D, kKeypadPlus = 0x4E, kEnd = 0x4F,
                              kDown = 0x50, kPageDown = 0x51, kInsert = 0x52, kDelete = 0x53;
}  // namespace Scan

// No key and no button (the key word -1).
inline constexpr std::uint16_t NoCode = 0xFFFF;

namespace Key {
constexpr std::uint16_t Word(std::uint8_t scan, std::uint8_t ch) {
  return static_cast<std::uint16_t>(scan << 8 | ch);
}
constexpr std::uint8_t Scan(std::uint16_t key) {
  return static_cast<std::uint8_t>(key >> 8);
}
constexpr std::uint8_t Char(std::uint16_t key) {
  return static_cast<std::uint8_t>(key);
}

inline constexpr std::uint16_t kEscape = 0x011B, kBackspace = 0x0E08, kTab = 0x0F09,
                               kShiftTab = 0x0F00, kReturn = 0x1C0D, kSpace = 0x3920, kF1 = 0x3B00,
                               kHome = 0x4700, kUp = 0x4800, kPageUp = 0x4900, kLeft = 0x4B00,
                               kRight = 0x4D00, kEnd = 0x4F00, kDown = 0x5000, kPageDown = 0x5100,
                               kInsert = 0x5200, kDelete = 0x5300, kKeypadMinus = 0x4A2D,
                               kKeypadPlus = 0x4E2B;
// Words only buttons give: the letter keys' lower-case words and the backspace of the
// on-screen keyboard, which carries no scan code.
inline constexpr std::uint16_t kLowerA = 0x1E61, kLowerC = 0x2E63, kLowerD = 0x2064,
                               kLowerE = 0x1265, kLowerF = 0x2166, kLowerH = 0x2368,
                               kLowerJ = 0x246A, kLowerL = 0x266C, kLowerN = 0x316E,
                               kLowerO = 0x186F, kLowerS = 0x1F73, kLowerV = 0x2F76,
                               kLowerZ = 0x157A, kButtonBackspace = 0x0008;
// The answers of the yes/no question's buttons "Ja" and "Nein".
inline constexpr std::uint16_t kYes = kLowerJ, kNo = kLowerN;
}  // namespace Key

// Characters of key words that commands compare by character.
namespace Ascii {
inline constexpr std::uint8_t kBackspace = 0x08, kReturn = 0x0D, kEscape = 0x1B;
}  // namespace Ascii
