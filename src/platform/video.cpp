/*
 * Draws pixels, lines and boxes straight into the host's screen memory, one byte per pixel, and
 * passes mode, palette and start address on to the host. The drawing calls take a fresh view from
 * VisibleScreen; spans and vertical lines clip to it and mark the touched lines in written, while
 * single pixels and slanted lines leave that to ScreenPixels::Set. DetectAdapter sets AdapterKind
 * from a switch or a probe, and may end the program.
 */
#include "platform/video.h"

#include <algorithm>
#include <cstdlib>

#include "host/cp437.h"
#include "host/host.h"
#include "host/texts.h"
#include "platform/layout_hooks.h"
#include "platform/screen_pixels.h"
#include "program/program.h"

std::uint8_t AdapterKind = 0;
std::uint8_t VideoMode = 0x12;

// A height of 0 or less, or above the maximum, becomes the maximum, as the clipping below relies
// on a usable height.
ScreenPixels VisibleScreen() {
  int height = host::ScreenHeight();
  if (height <= 0 || height > host::kMaxScreenHeight) height = host::kMaxScreenHeight;
  return {host::Screen(), height, host::ScreenLinesWritten()};
}

// V wins over E when both are given, and either one skips the probe.
void DetectAdapter() {
  if (HasSwitch('V')) {
    AdapterKind = 1;
  } else if (HasSwitch('E')) {
    AdapterKind = 2;
  } else {
    AdapterKind = ProbeAdapter();
  }
  if (AdapterKind != 0) return;
  if (HasSwitch('?') || HasSwitch('H')) return;
  host::ConsoleWriteLine(texts::T("console.no_adapter"));
  FatalStop(texts::T("console.ask_help"), false);
}

std::uint8_t ProbeAdapter() {
  std::uint8_t kind = host::ProbeAdapter();
  return kind == 1 || kind == 2 ? kind : 0;
}

void SetVideoMode(std::uint8_t mode) {
  host::SetVideoMode(mode);
  // The reported area is the same for every mode, also one with fewer lines.
  if (layout::AreaFilled != nullptr) layout::AreaFilled({0, 0, 639, 479});
}

std::uint8_t GetVideoMode() {
  return host::GetVideoMode();
}

void SetPaletteRegister(std::uint8_t reg, std::uint8_t value) {
  // Registers above 15 are the adapter's mode and overscan registers, not colours.
  if (reg > 15) return;
  host::SetPaletteRegister(reg, value & 0x3F);
}

void SetDisplayStart(std::uint16_t address) {
  host::SetDisplayStart(address);
}

void PutPixel(int x, int y, std::uint8_t colour) {
  VisibleScreen().Set(x, y, colour);
}

// Outside the screen the answer is 0, which a caller cannot tell from a pixel of colour 0.
std::uint8_t GetPixel(int x, int y) {
  ScreenPixels screen = VisibleScreen();
  if (!screen.Inside(x, y)) return 0;
  return screen.pixels[y * host::kScreenWidth + x];
}

namespace {

// Sets the pixels x1..x2 (x1 <= x2) of line y, the part on the screen.
void Span(const ScreenPixels& screen, int x1, int x2, int y, std::uint8_t colour) {
  if (y < 0 || y >= screen.height) return;
  x1 = std::max(x1, 0);
  x2 = std::min(x2, host::kScreenWidth - 1);
  // A span wholly off one side ends up reversed (-9..-3 becomes 0..-3) and must not reach
  // std::fill.
  if (x1 > x2) return;
  std::uint8_t* line = screen.pixels + y * host::kScreenWidth;
  std::fill(line + x1, line + x2 + 1, static_cast<std::uint8_t>(colour & 0x0F));
  screen.written[y] = 1;
}

}  // namespace

void VLine(int x, int y1, int y2, std::uint8_t colour) {
  ScreenPixels screen = VisibleScreen();
  if (x < 0 || x >= host::kScreenWidth) return;
  int top = std::max(std::min(y1, y2), 0);
  int bottom = std::min(std::max(y1, y2), screen.height - 1);
  // Clamping can leave top below bottom on the screen (500 and 479 at 480 lines); then the loop
  // draws nothing.
  for (int y = top; y <= bottom; ++y) {
    screen.pixels[y * host::kScreenWidth + x] = colour & 0x0F;
    screen.written[y] = 1;
  }
}

void HLine(int x1, int y, int x2, std::uint8_t colour) {
  Span(VisibleScreen(), std::min(x1, x2), std::max(x1, x2), y, colour);
}

void FillBox(int x1, int y1, int x2, int y2, std::uint8_t colour) {
  // The hook gets the corners as passed, unclipped and unsorted, even for a box that draws
  // nothing.
  if (layout::AreaFilled != nullptr) layout::AreaFilled({x1, y1, x2, y2});
  // A box one pixel wide draws nothing; one-pixel bars are drawn with VLine.
  if (x1 == x2) return;
  ScreenPixels screen = VisibleScreen();
  int top = std::max(std::min(y1, y2), 0);
  int bottom = std::min(std::max(y1, y2), screen.height - 1);
  for (int y = top; y <= bottom; ++y) Span(screen, std::min(x1, x2), std::max(x1, x2), y, colour);
}

void DrawBox(int x1, int y1, int x2, int y2, std::uint8_t colour) {
  HLine(x1, y1, x2, colour);
  HLine(x1, y2, x2, colour);
  VLine(x1, y1, y2, colour);
  VLine(x2, y1, y2, colour);
}

// Walks from end to end with an error term that starts at minus half of dx. From (0,0) to (4,2)
// err starts at -2 and the pixels are (0,0), (1,1), (2,1), (3,2), (4,2). With dx 0 err never turns
// negative, so x stays put.
void DrawLine(int x1, int y1, int x2, int y2, std::uint8_t colour) {
  ScreenPixels screen = VisibleScreen();
  const int dx = std::abs(x2 - x1);
  const int dy = std::abs(y2 - y1);
  // Minus half of dx, halves rounded away from zero.
  int err = dx == 0 ? 0 : -((dx + 1) / 2);
  const int sx = x2 > x1 ? 1 : -1;
  const int sy = y2 > y1 ? 1 : -1;
  int x = x1;
  int y = y1;
  screen.Set(x, y, colour);
  while (x != x2 || y != y2) {
    if (err < 0) {
      x += sx;
      err += dy;
    }
    if (err >= 0 && y != y2) {
      y += sy;
      err -= dx;
    }
    screen.Set(x, y, colour);
  }
}

void ResetVideoState() {
  AdapterKind = 0;
  VideoMode = 0x12;
}
