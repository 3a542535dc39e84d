// BIOS video services and the picture as it is shown.
#include <algorithm>

#include "host/ega_palette.h"
#include "host/machine.h"
#include "host/png.h"

namespace host {

using machine::Machine;

std::uint8_t ProbeAdapter() {
  machine::State& m = Machine();
  if (!m.backend->displayFound()) return 0;
  return m.options.adapter;
}

void SetVideoMode(std::uint8_t mode) {
  machine::State& m = Machine();
  m.mode = mode;
  m.screen.fill(0);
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

int ShownHeight() {
  int h = ScreenHeight();
  return h > 0 ? h : kMaxScreenHeight;
}

std::vector<std::uint8_t> ShownIndices() {
  const State& m = Machine();
  const int height = ShownHeight();
  std::vector<std::uint8_t> out(static_cast<std::size_t>(kScreenWidth) * height, 0);
  if (ScreenHeight() == 0) return out;  // text mode: nothing of ours to show
  // The picture starts displayStart bytes (8 pixels each) into screen memory; memory
  // beyond the 640 x 480 screen shows as colour 0.
  const std::size_t start = static_cast<std::size_t>(m.displayStart) * 8;
  const std::size_t size = m.screen.size();
  if (start < size) {
    std::size_t n = std::min(out.size(), size - start);
    std::copy_n(m.screen.begin() + static_cast<std::ptrdiff_t>(start), n, out.begin());
  }
  for (auto& p : out) p &= 0x0F;
  const Mouse& mouse = m.mouse;
  if (m.options.mouse && mouse.level >= 0) {
    for (int row = 0; row < 16; ++row) {
      int y = mouse.y - mouse.hotY + row;
      if (y < 0 || y >= height) continue;
      for (int col = 0; col < 16; ++col) {
        int x = mouse.x - mouse.hotX + col;
        if (x < 0 || x >= kScreenWidth) continue;
        std::uint16_t bit = static_cast<std::uint16_t>(0x8000 >> col);
        std::uint8_t andMask = (mouse.masks[row] & bit) ? 0x0F : 0x00;
        std::uint8_t xorMask = (mouse.masks[16 + row] & bit) ? 0x0F : 0x00;
        std::uint8_t& p = out[static_cast<std::size_t>(y) * kScreenWidth + x];
        p = static_cast<std::uint8_t>((p & andMask) ^ xorMask);
      }
    }
  }
  return out;
}

std::vector<std::uint8_t> ShownRgb() {
  const State& m = Machine();
  std::array<Rgb, 16> colours{};
  for (int i = 0; i < 16; ++i) colours[i] = EgaColour(m.palette[i]);
  std::vector<std::uint8_t> indices = ShownIndices();
  std::vector<std::uint8_t> rgb(indices.size() * 3);
  for (std::size_t i = 0; i < indices.size(); ++i) {
    const Rgb& c = colours[indices[i]];
    rgb[3 * i] = c.r;
    rgb[3 * i + 1] = c.g;
    rgb[3 * i + 2] = c.b;
  }
  return rgb;
}

bool WriteShot(const std::string& path) {
  return png::Write(path, ShownRgb(), kScreenWidth, ShownHeight());
}

}  // namespace host::machine
