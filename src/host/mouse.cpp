// The mouse driver: interrupt 33h services with the driver's own semantics. The hand's
// motion and buttons enter through input.cpp.
#include <algorithm>
#include <cmath>

#include "host/machine.h"
#include "host/window.h"

namespace host::machine {
namespace {

// The driver's default pointer: an arrow with its tip at the hot spot (0, 0).
constexpr std::array<std::uint16_t, 32> kDefaultArrow = {
    0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F, 0x003F, 0x001F, 0x01FF,
    0x10FF, 0x30FF, 0xF87F, 0xF87F, 0xFC7F, 0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00,
    0x7E00, 0x7F00, 0x7F80, 0x7C00, 0x6C00, 0x4600, 0x0600, 0x0300, 0x0300, 0x0000};

}  // namespace

// Replaces the whole Mouse, so visibility, ranges, release counts, ratios and collected motion go
// back to their defaults; the motion stamp in State lies outside it and survives. With a 200-line
// screen, or none (height 0), maxY is 199 and the pointer starts at (320, 100).
void ResetMouseDriver() {
  Mouse& mouse = Machine().mouse;
  const int buttons = mouse.buttons;  // what the hand holds stays held
  mouse = Mouse{};
  mouse.buttons = buttons;
  mouse.masks = kDefaultArrow;
  int height = ScreenHeight();
  mouse.maxY = (height > 0 ? height : 200) - 1;
  mouse.x = (mouse.minX + mouse.maxX + 1) / 2;
  mouse.y = (mouse.minY + mouse.maxY + 1) / 2;
}

}  // namespace host::machine

namespace host {

using machine::Machine;

bool MouseDriverInstalled() {
  return Machine().options.mouse;
}

int MouseReset() {
  if (!Machine().options.mouse) return 0;
  machine::ResetMouseDriver();
  return machine::kMouseButtonCount;
}

// The level stops at 0, so surplus shows are not saved up, while each hide above the floor needs a
// show of its own: after a reset (-1) and one hide (-2), two shows bring the pointer back.
void MouseShow() {
  int& level = Machine().mouse.level;
  if (level < 0) ++level;
}

void MouseHide() {
  int& level = Machine().mouse.level;
  if (level > -0x7FFF) --level;
}

void MouseGetState(int& x, int& y, int& buttons) {
  // Polling first lets in the events that are due, so the answer is current.
  machine::Poll(false);
  // A press held longer than that has gone by unseen: the query shows it let go.
  machine::ReleaseHeldButtons(true);
  const machine::Mouse& mouse = Machine().mouse;
  x = mouse.x;
  y = mouse.y;
  buttons = mouse.buttons;
  // Only after the buttons are copied out does the press count as seen. The call below then lets
  // held releases through, so a click shorter than the gap between two queries reads as down now
  // and up in the next one.
  Machine().pressesUnseen = 0;
  machine::ReleaseHeldButtons(false);
}

void MouseSetPosition(int x, int y) {
  machine::Mouse& mouse = Machine().mouse;
  mouse.x = std::clamp(x, mouse.minX, mouse.maxX);
  mouse.y = std::clamp(y, mouse.minY, mouse.maxY);
  if (window::IsOpen()) window::WarpPointer(mouse.x, mouse.y);
}

// Reading empties the button's count but leaves its release position standing. An unknown button
// number yields the pointer's position and a count of 0. Unlike MouseGetState, this query does not
// mark presses as seen.
void MouseGetRelease(int button, int& x, int& y, int& count) {
  machine::Poll(false);
  machine::ReleaseHeldButtons(true);
  machine::Mouse& mouse = Machine().mouse;
  if (button < 0 || button >= machine::kMouseButtonCount) {
    x = mouse.x;
    y = mouse.y;
    count = 0;
    return;
  }
  x = mouse.releaseX[button];
  y = mouse.releaseY[button];
  count = mouse.releaseCount[button];
  mouse.releaseCount[button] = 0;
}

// Takes the bounds in either order, which keeps minX <= maxX as std::clamp requires: (400, 100)
// becomes 100 to 400, and a pointer at 50 moves to 100.
void MouseSetXRange(int min, int max) {
  machine::Mouse& mouse = Machine().mouse;
  mouse.minX = std::min(min, max);
  mouse.maxX = std::max(min, max);
  mouse.x = std::clamp(mouse.x, mouse.minX, mouse.maxX);
}

void MouseSetYRange(int min, int max) {
  machine::Mouse& mouse = Machine().mouse;
  mouse.minY = std::min(min, max);
  mouse.maxY = std::max(min, max);
  mouse.y = std::clamp(mouse.y, mouse.minY, mouse.maxY);
}

void MouseSetPointer(int hotX, int hotY, const std::array<std::uint16_t, 32>& masks) {
  machine::Mouse& mouse = Machine().mouse;
  mouse.hotX = std::clamp(hotX, -128, 127);
  mouse.hotY = std::clamp(hotY, -128, 127);
  mouse.masks = masks;
}

void MouseGetMotion(int& dx, int& dy) {
  machine::Poll(false);
  Machine().motionReadMs = machine::NowMs();
  window::UpdateMouseHold();
  machine::Mouse& mouse = Machine().mouse;
  mouse.motionReadMs = machine::NowMs();
  // Only whole mickeys are handed out and the fraction waits for the next read, so slow motion is
  // not lost: 3.75 gives 3 and keeps 0.75, -2.5 gives -2 and keeps -0.5.
  double wholeX = std::trunc(mouse.mickeyX), wholeY = std::trunc(mouse.mickeyY);
  mouse.mickeyX -= wholeX;
  mouse.mickeyY -= wholeY;
  dx = static_cast<int>(std::clamp(wholeX, -32768.0, 32767.0));
  dy = static_cast<int>(std::clamp(wholeY, -32768.0, 32767.0));
}

void MouseSetRatio(int horizontal, int vertical) {
  machine::Mouse& mouse = Machine().mouse;
  // The lower bound keeps both ratios positive: 0 or a negative value becomes 1.
  mouse.ratioX = std::clamp(horizontal, 1, 0x7FFF);
  mouse.ratioY = std::clamp(vertical, 1, 0x7FFF);
}

}  // namespace host
