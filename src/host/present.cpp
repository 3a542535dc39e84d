// Presentation of the shown picture in the window. The lines the program wrote since the
// last look (ScreenLinesWritten), and those the pointer covered or covers now, are
// composed again and compared with what was presented; only the lines that differ go to
// the window. The palette, the display start or the mode changing presents everything.
#include "host/present.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <utility>

#include "host/ega_palette.h"
#include "host/machine_state.h"
#include "host/video.h"
#include "host/window.h"

namespace host::machine {
namespace {

double lastPresentMs = -1e9;

struct Pointer {
  bool shown = false;
  int x = 0, y = 0, hotX = 0, hotY = 0;
  std::array<std::uint16_t, 32> masks{};
  bool operator==(const Pointer&) const = default;
};

struct Presented {
  bool valid = false;
  int height = 0;
  std::array<std::uint8_t, 16> palette{};
  std::uint16_t displayStart = 0;
  Pointer pointer;
  std::array<std::uint8_t, kScreenWidth * kMaxScreenHeight> shown{};  // colour indices
};
Presented presented;

Pointer PointerNow() {
  const State& m = Machine();
  Pointer p;
  p.shown = m.options.mouse && m.mouse.level >= 0 && ScreenHeight() > 0;
  if (!p.shown) return p;
  p.x = m.mouse.x;
  p.y = m.mouse.y;
  p.hotX = m.mouse.hotX;
  p.hotY = m.mouse.hotY;
  p.masks = m.mouse.masks;
  return p;
}

// Everything changed: the whole picture is presented anew.
bool WholeChanged() {
  const State& m = Machine();
  return !presented.valid || presented.height != ShownHeight() || presented.palette != m.palette ||
         presented.displayStart != m.displayStart;
}

// Marks the shown lines to look at again: those showing written memory lines and those
// under the pointer, before and now.
void LinesToLookAt(std::array<bool, kMaxScreenHeight>& look) {
  const State& m = Machine();
  const int height = presented.height;
  const std::size_t start = static_cast<std::size_t>(m.displayStart) * 8;
  for (std::size_t line = 0; line < m.linesWritten.size(); ++line) {
    if (!m.linesWritten[line]) continue;
    // Memory line `line` covers bytes [line * 640, line * 640 + 640) of the screen, which
    // show on at most two lines of the picture.
    const std::size_t first = line * kScreenWidth, last = first + kScreenWidth - 1;
    if (last < start) continue;
    const std::size_t from = first > start ? (first - start) / kScreenWidth : 0;
    const std::size_t to = (last - start) / kScreenWidth;
    for (std::size_t y = from; y <= to && y < static_cast<std::size_t>(height); ++y) look[y] = true;
  }
  const Pointer now = PointerNow();
  if (now == presented.pointer) return;
  for (const Pointer& p : {presented.pointer, now}) {
    if (!p.shown) continue;
    for (int y = std::max(p.y - p.hotY, 0); y < std::min(p.y - p.hotY + 16, height); ++y)
      look[static_cast<std::size_t>(y)] = true;
  }
}

bool AnyLineWritten() {
  const State& m = Machine();
  return std::memchr(m.linesWritten.data(), 1, m.linesWritten.size()) != nullptr;
}

// Composes the lines to look at again and compares them with what was presented; with
// take, the presented picture takes those that differ. The first and last line that
// differ (first > last: none does).
std::pair<int, int> CompareLookedAt(bool take) {
  std::array<bool, kMaxScreenHeight> look{};
  LinesToLookAt(look);
  std::array<std::uint8_t, kScreenWidth> line{};
  int first = presented.height, last = -1;
  for (int y = 0; y < presented.height; ++y) {
    if (!look[static_cast<std::size_t>(y)]) continue;
    ShownLine(y, line.data());
    std::uint8_t* shown = presented.shown.data() + static_cast<std::size_t>(y) * kScreenWidth;
    if (std::memcmp(shown, line.data(), line.size()) == 0) continue;
    if (take) std::memcpy(shown, line.data(), line.size());
    first = std::min(first, y);
    last = y;
  }
  return {first, last};
}

void PresentNow() {
  State& m = Machine();
  const bool whole = WholeChanged();
  presented.height = ShownHeight();
  int first = presented.height, last = -1;
  if (whole) {
    for (int y = 0; y < presented.height; ++y)
      ShownLine(y, presented.shown.data() + static_cast<std::size_t>(y) * kScreenWidth);
    first = 0;
    last = presented.height - 1;
  } else {
    std::tie(first, last) = CompareLookedAt(true);
  }
  presented.valid = true;
  presented.palette = m.palette;
  presented.displayStart = m.displayStart;
  presented.pointer = PointerNow();
  m.linesWritten.fill(0);
  if (last < first) return;  // written again as it was
  std::array<Rgb, 16> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = EgaColour(m.palette[i]);
  window::Present(presented.shown.data(), presented.height, colours, first, last);
}

}  // namespace

void ResetPresentation() {
  lastPresentMs = -1e9;
  presented.valid = false;
  presented.pointer = Pointer{};
}

double LastPresentMs() {
  return lastPresentMs;
}

bool PictureChanged() {
  return WholeChanged() || AnyLineWritten() || !(PointerNow() == presented.pointer);
}

void ForgetRewrites() {
  if (WholeChanged() || !(PointerNow() == presented.pointer) || !AnyLineWritten()) return;
  const auto [first, last] = CompareLookedAt(false);
  if (last < first) Machine().linesWritten.fill(0);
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
