// Keyboard, delays and the timer tick.
#pragma once

#include <cstdint>

// Key words as the keyboard delivers them: scan code * 256 + code page 437 character.
namespace Key {
inline constexpr std::uint16_t Escape = 0x011B, Backspace = 0x0E08, Tab = 0x0F09, ShiftTab = 0x0F00,
                               Return = 0x1C0D, Space = 0x3920, F1 = 0x3B00, Home = 0x4700,
                               Up = 0x4800, PageUp = 0x4900, Left = 0x4B00, Right = 0x4D00,
                               End = 0x4F00, Down = 0x5000, PageDown = 0x5100, Insert = 0x5200,
                               Delete = 0x5300;
constexpr std::uint8_t Scan(std::uint16_t key) {
  return static_cast<std::uint8_t>(key >> 8);
}
constexpr std::uint8_t Char(std::uint16_t key) {
  return static_cast<std::uint8_t>(key);
}
}  // namespace Key

extern int LoopsPerMs;

bool KeyPressed();
std::uint16_t ReadKey();
void FlushKeyboard();
void CalibrateDelay();
int MeasureLoopsPerMs();
void Delay(int ms);

// The BIOS tick count (about 18.2 per second) and the keyboard flags byte.
std::uint32_t BiosTicks();
std::uint8_t KeyboardFlags();
void SetKeyboardFlags(std::uint8_t flags);
