// The one vocabulary of keys: scan codes of a German keyboard and the key words (scan
// code * 256 + code page 437 character) the keyboard delivers. Screens, the game and the
// buttons' codes all take their keys from here. Commands compare scan codes, so letter
// keys act alike in upper and lower case.
#pragma once

#include <cstdint>

namespace Scan {
inline constexpr std::uint8_t Escape = 0x01, Digit1 = 0x02, Digit2 = 0x03, Digit3 = 0x04,
                              Digit4 = 0x05, Digit5 = 0x06, Digit6 = 0x07, Digit7 = 0x08,
                              Digit8 = 0x09, Digit9 = 0x0A, Digit0 = 0x0B, Backspace = 0x0E,
                              Tab = 0x0F, Q = 0x10, W = 0x11, E = 0x12, R = 0x13, T = 0x14,
                              Z = 0x15, U = 0x16, I = 0x17, O = 0x18, P = 0x19, Return = 0x1C,
                              A = 0x1E, S = 0x1F, D = 0x20, F = 0x21, G = 0x22, H = 0x23, J = 0x24,
                              K = 0x25, L = 0x26, Y = 0x2C, X = 0x2D, C = 0x2E, V = 0x2F, B = 0x30,
                              N = 0x31, M = 0x32, Space = 0x39, F1 = 0x3B, F2 = 0x3C, F3 = 0x3D,
                              F4 = 0x3E, F5 = 0x3F, F6 = 0x40, F7 = 0x41, F8 = 0x42, F9 = 0x43,
                              F10 = 0x44, Home = 0x47, Up = 0x48, PageUp = 0x49, KeypadMinus = 0x4A,
                              Left = 0x4B, Keypad5 = 0x4C, Right = 0x4D, KeypadPlus = 0x4E,
                              End = 0x4F, Down = 0x50, PageDown = 0x51, Insert = 0x52,
                              Delete = 0x53;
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

inline constexpr std::uint16_t Escape = 0x011B, Backspace = 0x0E08, Tab = 0x0F09, ShiftTab = 0x0F00,
                               Return = 0x1C0D, Space = 0x3920, F1 = 0x3B00, Home = 0x4700,
                               Up = 0x4800, PageUp = 0x4900, Left = 0x4B00, Right = 0x4D00,
                               End = 0x4F00, Down = 0x5000, PageDown = 0x5100, Insert = 0x5200,
                               Delete = 0x5300, KeypadMinus = 0x4A2D, KeypadPlus = 0x4E2B;
// Words only buttons give: the letter keys' lower-case words and the backspace of the
// on-screen keyboard, which carries no scan code.
inline constexpr std::uint16_t LowerA = 0x1E61, LowerC = 0x2E63, LowerD = 0x2064, LowerE = 0x1265,
                               LowerF = 0x2166, LowerH = 0x2368, LowerJ = 0x246A, LowerL = 0x266C,
                               LowerN = 0x316E, LowerO = 0x186F, LowerS = 0x1F73, LowerV = 0x2F76,
                               LowerZ = 0x157A, ButtonBackspace = 0x0008;
// The answers of the yes/no question's buttons "Ja" and "Nein".
inline constexpr std::uint16_t Yes = LowerJ, No = LowerN;
}  // namespace Key

// Characters of key words that commands compare by character.
namespace Ascii {
inline constexpr std::uint8_t Backspace = 0x08, Return = 0x0D, Escape = 0x1B;
}  // namespace Ascii
