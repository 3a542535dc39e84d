// BIOS video services and the picture as it is shown.
#include "host/video.h"

#include <algorithm>

#include "host/ega_palette.h"
#include "host/files/safe_writer.h"
#include "host/machine_state.h"
#include "host/png.h"

namespace host {

using machine::Machine;

// The display is asked for first, so without one the answer is 0 whatever adapter the options
// name.
std::uint8_t ProbeAdapter() {
  machine::State& m = Machine();
  if (!m.backend->displayFound()) return 0;
  return m.options.adapter;
}

// The mode is stored before ScreenHeight is asked, since that reads it back. All lines count as
// written because the whole screen was cleared. Only modes 0x10 and 0x12 reach enterGraphics; any
// other mode leaves the backend alone.
void SetVideoMode(std::uint8_t mode) {
  machine::State& m = Machine();
  m.mode = mode;
  m.screen.fill(0);
  m.linesWritten.fill(1);
  m.palette = kDefaultPalette;
  m.displayStart = 0;
  if (ScreenHeight() > 0) m.backend->enterGraphics();
}

std::uint8_t GetVideoMode() {
  return Machine().mode;
}

int ScreenHeight() {
  switch (Machine().mode) {
    case 0x12:
      return 480;
    case 0x10:
      return 350;
    default:
      return 0;
  }
}

std::uint8_t* Screen() {
  return Machine().screen.data();
}

std::uint8_t* ScreenLinesWritten() {
  return Machine().linesWritten.data();
}

// Registers outside 0 to 15 are ignored, and only the low six bits are kept: 0xFF is stored as
// 0x3F.
void SetPaletteRegister(int reg, std::uint8_t egaValue) {
  if (reg >= 0 && reg < 16) Machine().palette[reg] = egaValue & 0x3F;
}

std::uint8_t GetPaletteRegister(int reg) {
  return reg >= 0 && reg < 16 ? Machine().palette[reg] : 0;
}

void SetDisplayStart(std::uint16_t address) {
  Machine().displayStart = address;
}
std::uint16_t GetDisplayStart() {
  return Machine().displayStart;
}

}  // namespace host

namespace host::machine {

// A mode without graphics still gets a full-height picture, all colour 0, so callers never handle
// an empty one; png::Write refuses a height of 0.
int ShownHeight() {
  int h = ScreenHeight();
  return h > 0 ? h : kMaxScreenHeight;
}

// out must hold kScreenWidth bytes; it is cleared first, so every early return leaves a defined
// line.
void ShownLine(int y, std::uint8_t* out) {
  const State& m = Machine();
  std::fill_n(out, kScreenWidth, std::uint8_t{0});
  if (ScreenHeight() == 0 || y < 0 || y >= ShownHeight()) return;  // text mode: nothing shown
  // The picture starts displayStart bytes (8 pixels each) into screen memory; memory
  // beyond the 640 x 480 screen shows as colour 0.
  const std::size_t start =
      static_cast<std::size_t>(m.displayStart) * 8 + static_cast<std::size_t>(y) * kScreenWidth;
  const std::size_t size = m.screen.size();
  if (start < size) {
    const std::size_t n = std::min(static_cast<std::size_t>(kScreenWidth), size - start);
    const std::uint8_t* from = m.screen.data() + start;
    for (std::size_t i = 0; i < n; ++i) out[i] = from[i] & 0x0F;
  }
  const Mouse& mouse = m.mouse;
  const int row = y - (mouse.y - mouse.hotY);
  if (!m.options.mouse || mouse.level < 0 || row < 0 || row >= 16) return;
  for (int col = 0; col < 16; ++col) {
    const int x = mouse.x - mouse.hotX + col;
    if (x < 0 || x >= kScreenWidth) continue;
    // The highest bit is the leftmost pixel.
    const auto bit = static_cast<std::uint16_t>(0x8000 >> col);
    const std::uint8_t andMask = (mouse.masks[static_cast<std::size_t>(row)] & bit) ? 0x0F : 0x00;
    const std::uint8_t xorMask =
        (mouse.masks[16 + static_cast<std::size_t>(row)] & bit) ? 0x0F : 0x00;
    // AND bit 1 keeps the picture and 0 blacks it out; XOR bit 1 then inverts the result, so
    // colour 5 under 1 and 1 becomes 10.
    out[x] = static_cast<std::uint8_t>((out[x] & andMask) ^ xorMask);
  }
}

std::vector<std::uint8_t> ShownIndices() {
  const int height = ShownHeight();
  std::vector<std::uint8_t> out(static_cast<std::size_t>(kScreenWidth) * height, 0);
  for (int y = 0; y < height; ++y)
    ShownLine(y, out.data() + static_cast<std::size_t>(y) * kScreenWidth);
  return out;
}

std::vector<std::uint8_t> ShownRgb() {
  const State& m = Machine();
  std::array<Rgb, 16> colours{};
  for (int i = 0; i < 16; ++i) colours[i] = EgaColour(m.palette[i]);
  std::vector<std::uint8_t> indices = ShownIndices();
  std::vector<std::uint8_t> rgb(indices.size() * 3);
  for (std::size_t i = 0; i < indices.size(); ++i) {
    // The index stays below 16 because ShownLine masks both the picture and the pointer to four
    // bits.
    const Rgb& c = colours[indices[i]];
    rgb[3 * i] = c.r;
    rgb[3 * i + 1] = c.g;
    rgb[3 * i + 2] = c.b;
  }
  return rgb;
}

// Written as every file of the program is (files/safe_writer.h); in the browser the picture
// goes to the page.
bool WriteShot(const std::string& path) {
#ifdef __EMSCRIPTEN__
  return png::Write(path, ShownRgb(), kScreenWidth, ShownHeight());
#else
  std::vector<std::uint8_t> bytes;
  // A failed encoding returns false before anything is written to path.
  return png::Encode(ShownRgb(), kScreenWidth, ShownHeight(), bytes) &&
         files::WriteWholeFile(path, bytes);
#endif
}

}  // namespace host::machine
