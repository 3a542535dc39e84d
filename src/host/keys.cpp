/*
 * Translates keys and characters into BIOS key words, with the scan code in the high byte and the
 * character, or 0, in the low byte. ForUsage, ForCode and FromName each turn a host's or script's
 * description of a key into a Named, which ForNamed combines with the keyboard flags to give the
 * word. Characters skip that step and go through ForChar or ForModified, which find the scan code
 * in the German key table. The tables are constant and searched from the front, so the first match
 * wins and no call depends on an earlier one. A word of 0 or Named::None means that the input has
 * no translation.
 */
#include "host/keys.h"

#include <array>
#include <cctype>
#include <string>
#include <utility>

namespace host::keys {
namespace {

// What each key of a German keyboard types: scan code, unshifted, shifted and AltGr
// characters (code page 437; 0 where the key types nothing the code page holds).
struct KeyCaps {
  std::uint8_t scan, plain, shifted, altGr;
};
constexpr std::array<KeyCaps, 48> kGermanKeys = {{
    {0x29, '^', 0xF8, 0},   {0x02, '1', '!', 0},   {0x03, '2', '"', 0xFD}, {0x04, '3', 0x15, 0},
    {0x05, '4', '$', 0},    {0x06, '5', '%', 0},   {0x07, '6', '&', 0},    {0x08, '7', '/', '{'},
    {0x09, '8', '(', '['},  {0x0A, '9', ')', ']'}, {0x0B, '0', '=', '}'},  {0x0C, 0xE1, '?', '\\'},
    {0x0D, 0, '`', 0},      {0x10, 'q', 'Q', '@'}, {0x11, 'w', 'W', 0},    {0x12, 'e', 'E', 0},
    {0x13, 'r', 'R', 0},    {0x14, 't', 'T', 0},   {0x15, 'z', 'Z', 0},    {0x16, 'u', 'U', 0},
    {0x17, 'i', 'I', 0},    {0x18, 'o', 'O', 0},   {0x19, 'p', 'P', 0},    {0x1A, 0x81, 0x9A, 0},
    {0x1B, '+', '*', '~'},  {0x1E, 'a', 'A', 0},   {0x1F, 's', 'S', 0},    {0x20, 'd', 'D', 0},
    {0x21, 'f', 'F', 0},    {0x22, 'g', 'G', 0},   {0x23, 'h', 'H', 0},    {0x24, 'j', 'J', 0},
    {0x25, 'k', 'K', 0},    {0x26, 'l', 'L', 0},   {0x27, 0x94, 0x99, 0},  {0x28, 0x84, 0x8E, 0},
    {0x2B, '#', '\'', 0},   {0x56, '<', '>', '|'}, {0x2C, 'y', 'Y', 0},    {0x2D, 'x', 'X', 0},
    {0x2E, 'c', 'C', 0},    {0x2F, 'v', 'V', 0},   {0x30, 'b', 'B', 0},    {0x31, 'n', 'N', 0},
    {0x32, 'm', 'M', 0xE6}, {0x33, ',', ';', 0},   {0x34, '.', ':', 0},    {0x35, '-', '_', 0},
}};

// Any of a key's three characters finds it: 'q', 'Q' and '@' all give 10h. The altGr column is
// tested for 0 because there it marks a key without a third character. Returns -1 when no key
// types ch.
int ScanOfChar(std::uint8_t ch) {
  for (const KeyCaps& k : kGermanKeys)
    if (k.plain == ch || k.shifted == ch || (k.altGr != 0 && k.altGr == ch)) return k.scan;
  return -1;
}

// ch must fit in a byte, or it would spill into the scan code. Word(0x1E, 'a') is 1E61h.
constexpr std::uint16_t Word(int scan, int ch) {
  return static_cast<std::uint16_t>((scan << 8) | ch);
}

// Scan codes of the keypad keys 0..9 and the decimal point.
constexpr std::array<std::uint8_t, 11> kKeypadScan = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C,
                                                      0x4D, 0x47, 0x48, 0x49, 0x53};

// A ctrlScan of 0 means that the key gives no word while Ctrl is held.
struct CursorKey {
  Named key;
  std::uint8_t scan, ctrlScan;
};
constexpr std::array<CursorKey, 10> kCursorKeys = {{{Named::Home, 0x47, 0x77},
                                                    {Named::Up, 0x48, 0},
                                                    {Named::PgUp, 0x49, 0x84},
                                                    {Named::Left, 0x4B, 0x73},
                                                    {Named::Right, 0x4D, 0x74},
                                                    {Named::End, 0x4F, 0x75},
                                                    {Named::Down, 0x50, 0},
                                                    {Named::PgDn, 0x51, 0x76},
                                                    {Named::Ins, 0x52, 0},
                                                    {Named::Del, 0x53, 0}}};

// The texts must be lower case, because FromName lowers its input before comparing. The keypad
// digits and function keys are missing here since FromName works them out from their number.
constexpr std::array<std::pair<std::string_view, Named>, 23> kNames = {{
    {"enter", Named::Enter},
    {"return", Named::Enter},
    {"esc", Named::Esc},
    {"escape", Named::Esc},
    {"space", Named::Space},
    {"tab", Named::Tab},
    {"backspace", Named::Backspace},
    {"up", Named::Up},
    {"down", Named::Down},
    {"left", Named::Left},
    {"right", Named::Right},
    {"home", Named::Home},
    {"end", Named::End},
    {"pgup", Named::PgUp},
    {"pgdn", Named::PgDn},
    {"ins", Named::Ins},
    {"del", Named::Del},
    {"kpenter", Named::KpEnter},
    {"kpdot", Named::KpDot},
    {"kpplus", Named::KpPlus},
    {"kpminus", Named::KpMinus},
    {"kpstar", Named::KpStar},
    {"kpslash", Named::KpSlash},
}};

// Where the named keys lie: each key's USB usage (the window's scan codes count the same
// way) and its code name in a browser's keyboard events. One table for both backends.
struct KeyPlace {
  Named key;
  std::uint16_t usage;
  std::string_view code;
};
// The decimal key has three rows, and the last has no code name, so it is reached through its
// usage alone. The array size must follow the number of rows: too large a size would compile and
// leave zero-filled rows at the end.
constexpr std::array<KeyPlace, 44> kKeyPlaces = {{
    {Named::Enter, 0x28, "Enter"},
    {Named::Esc, 0x29, "Escape"},
    {Named::Backspace, 0x2A, "Backspace"},
    {Named::Tab, 0x2B, "Tab"},
    {Named::F1, 0x3A, "F1"},
    {Named::F2, 0x3B, "F2"},
    {Named::F3, 0x3C, "F3"},
    {Named::F4, 0x3D, "F4"},
    {Named::F5, 0x3E, "F5"},
    {Named::F6, 0x3F, "F6"},
    {Named::F7, 0x40, "F7"},
    {Named::F8, 0x41, "F8"},
    {Named::F9, 0x42, "F9"},
    {Named::F10, 0x43, "F10"},
    {Named::F11, 0x44, "F11"},
    {Named::F12, 0x45, "F12"},
    {Named::Ins, 0x49, "Insert"},
    {Named::Home, 0x4A, "Home"},
    {Named::PgUp, 0x4B, "PageUp"},
    {Named::Del, 0x4C, "Delete"},
    {Named::End, 0x4D, "End"},
    {Named::PgDn, 0x4E, "PageDown"},
    {Named::Right, 0x4F, "ArrowRight"},
    {Named::Left, 0x50, "ArrowLeft"},
    {Named::Down, 0x51, "ArrowDown"},
    {Named::Up, 0x52, "ArrowUp"},
    {Named::KpSlash, 0x54, "NumpadDivide"},
    {Named::KpStar, 0x55, "NumpadMultiply"},
    {Named::KpMinus, 0x56, "NumpadSubtract"},
    {Named::KpPlus, 0x57, "NumpadAdd"},
    {Named::KpEnter, 0x58, "NumpadEnter"},
    {Named::Kp1, 0x59, "Numpad1"},
    {Named::Kp2, 0x5A, "Numpad2"},
    {Named::Kp3, 0x5B, "Numpad3"},
    {Named::Kp4, 0x5C, "Numpad4"},
    {Named::Kp5, 0x5D, "Numpad5"},
    {Named::Kp6, 0x5E, "Numpad6"},
    {Named::Kp7, 0x5F, "Numpad7"},
    {Named::Kp8, 0x60, "Numpad8"},
    {Named::Kp9, 0x61, "Numpad9"},
    {Named::Kp0, 0x62, "Numpad0"},
    {Named::KpDot, 0x63, "NumpadDecimal"},
    {Named::KpDot, 0x85, "NumpadComma"},
    {Named::KpDot, 0xDC, ""},
}};

}  // namespace

// The switch covers characters that have a key of their own outside kGermanKeys. For the others
// the shift level shows in the low byte alone: 'a' gives 1E61h and 'A' gives 1E41h.
std::uint16_t ForChar(std::uint8_t ch) {
  switch (ch) {
    case 0x0D:
      return 0x1C0D;
    case 0x1B:
      return 0x011B;
    case 0x08:
      return 0x0E08;
    case 0x09:
      return 0x0F09;
    case ' ':
      return 0x3920;
    default:
      break;
  }
  int scan = ScanOfChar(ch);
  // A character no key types still gets through, with scan code 0.
  return Word(scan < 0 ? 0 : scan, ch);
}

// Looks at the unshifted column only, so '7' becomes '/' while 'A' or a space comes back
// unchanged. The test for 0 keeps a key without an unshifted character from matching.
std::uint8_t Shifted(std::uint8_t ch) {
  for (const KeyCaps& k : kGermanKeys)
    if (k.plain == ch && ch != 0) return k.shifted;
  return ch;
}

// Alt is tested before Ctrl and so wins when both are held. Shift is not looked at: ch must
// already be the shifted character. Characters from 80h up, and those outside the key table such
// as the space, give 0 even without modifiers.
std::uint16_t ForModified(std::uint8_t ch, std::uint8_t modifiers) {
  int lower = std::tolower(ch);
  int scan = ch < 0x80 ? ScanOfChar(static_cast<std::uint8_t>(lower)) : -1;
  if (scan < 0) return 0;
  if (modifiers & kAlt) {
    // With Alt the digits leave their own scan codes for a separate run: '1' gives 7800h, '3'
    // gives 7A00h, '9' gives 8000h, and '0' follows at 8100h.
    if (lower >= '1' && lower <= '9') return Word(0x78 + (lower - '1'), 0);
    if (lower == '0') return Word(0x81, 0);
    if (lower >= 'a' && lower <= 'z') return Word(scan, 0);
    return 0;
  }
  if (modifiers & kCtrl) {
    // Ctrl turns letters into control codes 1 to 26 and keeps the scan code: Ctrl+C is 2E03h.
    if (lower >= 'a' && lower <= 'z') return Word(scan, lower - 'a' + 1);
    return 0;
  }
  // Passes the original ch rather than the lowered one, so that capitals keep their case.
  return ForChar(ch);
}

// Which modifier wins depends on the key: for Enter and Backspace Ctrl goes before Alt, for
// function and cursor keys Alt goes before Ctrl. Both range tests below need F1 to F12, and Kp0 to
// Kp9 followed by KpDot, to stay consecutive in Named.
std::uint16_t ForNamed(Named key, std::uint8_t modifiers) {
  const bool shift = modifiers & kShift, ctrl = modifiers & kCtrl, alt = modifiers & kAlt;
  switch (key) {
    case Named::None:
      return 0;
    case Named::Enter:
    case Named::KpEnter:
      return ctrl ? 0x1C0A : alt ? 0 : 0x1C0D;
    case Named::Esc:
      return 0x011B;
    case Named::Space:
      return 0x3920;
    case Named::Tab:
      return ctrl || alt ? 0 : shift ? 0x0F00 : 0x0F09;
    case Named::Backspace:
      return ctrl ? 0x0E7F : alt ? 0 : 0x0E08;
    case Named::KpPlus:
      return alt || ctrl ? 0 : 0x4E2B;
    case Named::KpMinus:
      return alt || ctrl ? 0 : 0x4A2D;
    case Named::KpStar:
      return alt || ctrl ? 0 : 0x372A;
    case Named::KpSlash:
      return alt || ctrl ? 0 : 0x352F;
    default:
      break;
  }
  if (key >= Named::F1 && key <= Named::F12) {
    int n = static_cast<int>(key) - static_cast<int>(Named::F1);
    if (n >= 10) return 0;  // F11 and F12 only exist for the enhanced service
    // Each modifier has its own run of ten scan codes: F3 is 3D00h, Shift+F3 is 5600h and Alt+F3
    // is 6A00h.
    int base = alt ? 0x68 : ctrl ? 0x5E : shift ? 0x54 : 0x3B;
    return Word(base + n, 0);
  }
  if (key >= Named::Kp0 && key <= Named::KpDot) {
    int n = static_cast<int>(key) - static_cast<int>(Named::Kp0);
    int scan = kKeypadScan[n];
    // Shift reverses Num Lock. With Num Lock on, keypad 7 gives 4737h; with Shift as well it gives
    // 4700h, the same word as Home.
    bool numeric = ((modifiers & kNumLock) != 0) != shift;
    if (alt || ctrl) return 0;
    // Index 10 is the decimal key, which types a comma as on a German keyboard.
    if (numeric) return Word(scan, n == 10 ? ',' : '0' + n);
    // The middle key has no cursor function, so it gives nothing when not numeric.
    if (n == 5) return 0;
    if (n == 10) return 0x5300;
    return Word(scan, 0);
  }
  for (const CursorKey& c : kCursorKeys) {
    if (c.key != key) continue;
    if (alt) return 0;
    if (ctrl) return c.ctrlScan == 0 ? 0 : Word(c.ctrlScan, 0);
    return Word(c.scan, 0);
  }
  return 0;
}

Named ForUsage(int usage) {
  for (const KeyPlace& k : kKeyPlaces)
    if (k.usage == usage) return k.key;
  return Named::None;
}

Named ForCode(std::string_view code) {
  // The test for an empty code keeps an event without a code name from matching the decimal key's
  // last row.
  for (const KeyPlace& k : kKeyPlaces)
    if (!k.code.empty() && k.code == code) return k.key;
  return Named::None;
}

Named FromName(std::string_view name) {
  std::string lower;
  for (char c : name)
    lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  for (const auto& [text, key] : kNames)
    if (lower == text) return key;
  // Gives the number after prefix, or -1 unless one or two digits and nothing else follow and the
  // number is at most max. The limit of two digits also keeps n from overflowing: "f12" gives 12,
  // "f123" gives -1.
  auto number = [&](std::string_view prefix, int max) {
    if (lower.size() <= prefix.size() || lower.compare(0, prefix.size(), prefix) != 0) return -1;
    int n = 0;
    for (std::size_t i = prefix.size(); i < lower.size(); ++i) {
      if (!std::isdigit(static_cast<unsigned char>(lower[i])) || i - prefix.size() > 1) return -1;
      n = n * 10 + (lower[i] - '0');
    }
    return n <= max ? n : -1;
  };
  // The length test allows a single digit only: "kp7" is accepted, "kp07" is not.
  if (int n = number("kp", 9); n >= 0 && lower.size() == 3)
    return static_cast<Named>(static_cast<int>(Named::Kp0) + n);
  // Starting at 1 turns "f0" away, which would otherwise name the enumerator before F1.
  if (int n = number("f", 12); n >= 1)
    return static_cast<Named>(static_cast<int>(Named::F1) + n - 1);
  return Named::None;
}

}  // namespace host::keys
