// Presentation of the shown picture in the window.
#include "host/present.h"

#include <array>
#include <cstdint>

#include "host/machine.h"
#include "host/window.h"

namespace host::machine {
namespace {

double lastPresentMs = -1e9;
struct Presented {
  bool valid = false;
  std::uint8_t mode = 0;
  std::array<std::uint8_t, kScreenWidth * kMaxScreenHeight> screen{};
  std::array<std::uint8_t, 16> palette{};
  std::uint16_t displayStart = 0;
  bool pointerShown = false;
  int x = 0, y = 0, hotX = 0, hotY = 0;
  std::array<std::uint16_t, 32> masks{};
};
Presented presented;

bool PointerShown() {
  const State& m = Machine();
  return m.options.mouse && m.mouse.level >= 0 && ScreenHeight() > 0;
}

void PresentNow() {
  const State& m = Machine();
  presented.valid = true;
  presented.mode = m.mode;
  presented.screen = m.screen;
  presented.palette = m.palette;
  presented.displayStart = m.displayStart;
  presented.pointerShown = PointerShown();
  presented.x = m.mouse.x;
  presented.y = m.mouse.y;
  presented.hotX = m.mouse.hotX;
  presented.hotY = m.mouse.hotY;
  presented.masks = m.mouse.masks;
  window::Present(ShownRgb(), ShownHeight());
}

}  // namespace

void ResetPresentation() {
  lastPresentMs = -1e9;
  presented.valid = false;
}

double LastPresentMs() {
  return lastPresentMs;
}

bool PictureChanged() {
  const State& m = Machine();
  bool shown = PointerShown();
  if (!presented.valid || presented.mode != m.mode || presented.palette != m.palette ||
      presented.displayStart != m.displayStart || presented.pointerShown != shown)
    return true;
  if (shown &&
      (presented.x != m.mouse.x || presented.y != m.mouse.y || presented.hotX != m.mouse.hotX ||
       presented.hotY != m.mouse.hotY || presented.masks != m.mouse.masks))
    return true;
  return presented.screen != m.screen;
}

void PresentInSlot(double now) {
  lastPresentMs = now;  // one look per frame slot, whether or not it changed
  if (PictureChanged()) PresentNow();
}

void PresentIfDue(double now) {
  if (!window::IsOpen() || now - lastPresentMs < kFrameMs) return;
  PresentInSlot(now);
}

void PresentIfChanged() {
  if (window::IsOpen() && PictureChanged()) PresentNow();
}

}  // namespace host::machine
