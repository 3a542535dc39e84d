// The page's canvas as the machine's window: pictures go to the canvas, the page's key,
// pointer and focus events come back as the machine's input, with the same key words as
// in the window (the named keys through keys.h, typed characters through the German
// keyboard's table).
#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "host/cp437.h"
#include "host/input.h"
#include "host/keys.h"
#include "host/machine_state.h"
#include "host/video.h"
#include "host/web/page.h"
#include "host/window.h"

namespace host::window {
namespace {

bool open = false;
// Set by the page when it has queued input (see kelvo_page_open); 1 at first, so that
// what arrived before the canvas opened is taken too.
std::int32_t inputsWaiting = 1;

void UpdateShiftFlags(std::int32_t flags) {
  std::uint8_t bits = 0;
  if (flags & kPageShift) bits |= kLeftShift;
  if ((flags & kPageCtrl) && !(flags & kPageAltGraph)) bits |= kCtrl;
  if ((flags & kPageAlt) && !(flags & kPageAltGraph)) bits |= kAlt;
  if (flags & kPageNumLock) bits |= kNumLock;
  if (flags & kPageCapsLock) bits |= kCapsLock;
  machine::SetHeldKeyFlags(bits);
}

// The one character a key types, in code page 437; 0 for none (a name such as "Shift" or
// "Dead", or a character the code page has not).
std::uint8_t TypedChar(std::string_view key) {
  std::size_t at = 0;
  const char32_t point = cp437::DecodeUtf8(key, at);
  if (at != key.size()) return 0;
  const int ch = cp437::FromCodePoint(point);
  return ch > 0 && ch < 256 ? static_cast<std::uint8_t>(ch) : 0;
}

void KeyDown(const PageInput& e) {
  const std::string_view code = e.code, key = e.key;
  const bool repeat = e.flags & kPageRepeat;
  UpdateShiftFlags(e.flags);
  if (!repeat) {
    if (code == "ScrollLock") machine::ToggleKeyFlag(kScrollLock);
    if (code == "Insert") machine::ToggleKeyFlag(kInsert);
  }
  std::uint8_t modifiers = 0;
  if (e.flags & kPageShift) modifiers |= keys::kShift;
  // AltGr types characters; only Ctrl and Alt without it make combinations.
  const bool altGr = e.flags & kPageAltGraph;
  if ((e.flags & kPageCtrl) && !altGr) modifiers |= keys::kCtrl;
  if ((e.flags & kPageAlt) && !altGr) modifiers |= keys::kAlt;
  const keys::Named named = keys::ForCode(code);
  const bool keypadDigit = named >= keys::Named::Kp0 && named <= keys::Named::KpDot;
  if (keypadDigit && !(modifiers & (keys::kCtrl | keys::kAlt))) {
    // The page tells what the key typed: a digit means Num Lock is on.
    const std::uint8_t ch = TypedChar(key);
    const bool digit = (ch >= '0' && ch <= '9') || ch == '.' || ch == ',';
    const std::uint16_t word = keys::ForNamed(named, digit ? keys::kNumLock : 0);
    if (word != 0) machine::PressKey(word);
    return;
  }
  if (named != keys::Named::None) {
    const std::uint8_t flags = machine::Machine().flags;
    const std::uint16_t word =
        keys::ForNamed(named, static_cast<std::uint8_t>(modifiers | (flags & kNumLock)));
    if (word != 0) machine::PressKey(word);
    return;
  }
  const std::uint8_t ch = TypedChar(key);
  if (ch == 0) return;
  if (modifiers & (keys::kCtrl | keys::kAlt)) {
    if (ch < 0x80) {
      const std::uint16_t word = keys::ForModified(ch, modifiers);
      if (word != 0) machine::PressKey(word);
    }
    return;
  }
  machine::PressKey(keys::ForChar(ch));
}

// Focus lost: no key and no button is held any more, and a running game pauses.
void Blur() {
  machine::FocusGone();
  machine::State& m = machine::Machine();
  m.flags = static_cast<std::uint8_t>(m.flags & ~(kLeftShift | kRightShift | kCtrl | kAlt));
  for (int b = 0; b < machine::kMouseButtonCount; ++b)
    if (m.mouse.buttons & (1 << b)) machine::MouseButton(b, false);
}

void Take(const PageInput& e) {
  switch (e.kind) {
    case kPageKeyDown:
      KeyDown(e);
      break;
    case kPageKeyUp:
      UpdateShiftFlags(e.flags);
      break;
    case kPageMove:
      machine::MouseMoveTo(std::floor(e.x), std::floor(e.y), e.dx, e.dy);
      break;
    case kPageButtonDown:
    case kPageButtonUp:
      machine::MouseMoveTo(std::floor(e.x), std::floor(e.y), e.dx, e.dy);
      if (e.button >= 0 && e.button < machine::kMouseButtonCount)
        machine::MouseButton(e.button, e.kind == kPageButtonDown);
      break;
    case kPageBlur:
      Blur();
      break;
    default:
      break;
  }
}

}  // namespace

bool DisplayAvailable() {
  return true;
}

bool Open(const Settings&) {
  open = true;
  kelvo_page_open(machine::ShownHeight(), &inputsWaiting);
  return true;
}

bool IsOpen() {
  return open;
}

void Close() {
  open = false;
}

void Pump() {
  if (inputsWaiting == 0) return;
  PageInput e{};
  while (kelvo_page_next_input(&e) != 0) {
    e.code[sizeof e.code - 1] = 0;
    e.key[sizeof e.key - 1] = 0;
    Take(e);
    e = PageInput{};
  }
}

bool WaitForEvents(int ms) {
  kelvo_page_wait(ms);
  return true;
}

void Present(const std::uint8_t* indices, int height, const std::array<Rgb, 16>& colours, int first,
             int last) {
  std::array<std::uint8_t, 48> rgb{};
  for (std::size_t i = 0; i < colours.size(); ++i) {
    rgb[3 * i] = colours[i].r;
    rgb[3 * i + 1] = colours[i].g;
    rgb[3 * i + 2] = colours[i].b;
  }
  const machine::State& m = machine::Machine();
  kelvo_page_present(indices, height, rgb.data(), std::clamp(first, 0, height - 1),
                     std::clamp(last, 0, height - 1), m.options.mouse && m.mouse.level >= 0);
}

// The page's pointer stays where the player holds it.
void WarpPointer(int, int) {}

// The page locks the pointer itself while a game is steered by the mouse.
void UpdateMouseHold() {}

}  // namespace host::window
