// Key words as BIOS keyboard service 00h delivers them on a German keyboard: scan code *
// 256 + code page 437 character. Both backends and the script turn keys into words here.
#pragma once

#include <cstdint>
#include <string_view>

namespace host::keys {

// Keys that are told by what they are rather than by the character they type.
enum class Named : std::uint8_t {
  None,
  Enter,
  Esc,
  Space,
  Tab,
  Backspace,
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  PgUp,
  PgDn,
  Ins,
  Del,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Kp0,
  Kp1,
  Kp2,
  Kp3,
  Kp4,
  Kp5,
  Kp6,
  Kp7,
  Kp8,
  Kp9,
  KpDot,
  KpPlus,
  KpMinus,
  KpStar,
  KpSlash,
  KpEnter
};

// Modifier bits for the functions below (the keyboard flags' own bits).
inline constexpr std::uint8_t kShift = 0x02, kCtrl = 0x04, kAlt = 0x08, kNumLock = 0x20;

// The word of a typed character: the scan code of the German key that types it; scan
// code 0 for a character no key types (as when it is entered with Alt and the keypad).
std::uint16_t ForChar(std::uint8_t ch);

// The word of a named key with the modifiers held and the Num Lock state in modifiers;
// 0 when service 00h gives nothing for the combination (F11, F12, keypad 5 as a cursor
// key, Ctrl with Up or Down, ...).
std::uint16_t ForNamed(Named key, std::uint8_t modifiers);

// The word of a letter or digit key held with Ctrl or Alt (Ctrl+A 1E01h, Alt+A 1E00h,
// Alt+1 7800h); 0 when the combination gives nothing.
std::uint16_t ForModified(std::uint8_t ch, std::uint8_t modifiers);

// The character the key that types ch types with Shift (ch itself when no key types ch
// unshifted): 'a' gives 'A', '3' gives the paragraph sign, 0x84 (a umlaut) gives 0x8E.
std::uint8_t Shifted(std::uint8_t ch);

// The named key at a USB usage (the window's scan codes) or of a browser's key code name
// ("ArrowUp", "Numpad5"); None for any other key.
Named ForUsage(int usage);
Named ForCode(std::string_view code);

// The key of a script name (Enter, Esc, ..., F1..F12, Kp0..Kp9; case ignored).
Named FromName(std::string_view name);

}  // namespace host::keys
