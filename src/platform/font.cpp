#include "platform/font.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "frame/program.h"
#include "host/cp437.h"
#include "host/host.h"
#include "platform/data_file.h"
#include "platform/screen_pixels.h"
#include "platform/video.h"

int TextOriginX = 0;
int TextOriginY = 0;
int TextRowHeight = 20;

namespace {

constexpr std::size_t kGlyphMapSize = 256;

// The font file as read: the glyph map, then the glyph records.
std::vector<std::uint8_t> fontFile;
int glyphHeight = 16;  // 16 lines on VGA, 11 on EGA

[[noreturn]] void StopForFont(int result) {
  std::string line(std::string_view("Fehler beim Laden der Font-Datei !!! "_cp));
  if (result == host::kFileNotFound) {
    line += "- Datei nicht gefunden.";
  } else {
    line += "[" + std::to_string(result) + "]";
  }
  FatalStop(line, false);
}

// The record of the glyph for ch, or nullptr when ch has none or the file does not hold
// all of it.
const std::uint8_t* GlyphOf(std::uint8_t ch) {
  if (ch >= fontFile.size()) return nullptr;
  const std::size_t glyph = fontFile[ch];
  if (glyph == 0) return nullptr;
  const std::size_t recordSize = 4 * static_cast<std::size_t>(glyphHeight);
  const std::size_t offset = kGlyphMapSize + (glyph - 1) * recordSize;
  if (offset + recordSize > fontFile.size()) return nullptr;
  return fontFile.data() + offset;
}

}  // namespace

void LoadFont() {
  std::string_view name;
  if (AdapterKind == 1) {
    TextRowHeight = 20;
    glyphHeight = 16;
    name = "KFONT.VGA";
  } else {
    TextRowHeight = 15;
    glyphHeight = 11;
    name = "KFONT.EGA";
  }
  int handle = 0;
  int result = OpenDataFile(name, handle);
  if (result != host::kOk) StopForFont(result);
  std::uint32_t size = 0;
  host::FileSize(handle, size);
  if (size > kLargestFreeBlock) {
    host::FileClose(handle);
    StopForMemory();
  }
  // Errors while reading or closing are not reported; what was read is kept.
  fontFile.assign(size, 0);
  std::size_t got = 0;
  if (host::FileRead(handle, fontFile, got) != host::kOk) got = 0;
  fontFile.resize(got < fontFile.size() ? got : fontFile.size());
  host::FileClose(handle);
}

void DrawChar(int column, int row, std::uint8_t colour, std::uint8_t ch) {
  const std::uint8_t* glyph = GlyphOf(ch);
  if (glyph == nullptr) return;
  const ScreenPixels screen = VisibleScreen();
  const int left = 8 * (TextOriginX + 2 * column);
  const int top = TextOriginY + row * TextRowHeight;
  const std::uint8_t* shade = glyph + 2 * glyphHeight;
  for (int r = 0; r < glyphHeight; ++r) {
    const unsigned shapeBits = (glyph[2 * r] << 8) | glyph[2 * r + 1];
    const unsigned shadeBits = (shade[2 * r] << 8) | shade[2 * r + 1];
    for (int p = 0; p < 16; ++p) {
      const unsigned bit = 0x8000u >> p;
      std::uint8_t pixel = (shapeBits & bit) != 0 ? colour & 0x0F : 0;
      if ((shadeBits & bit) != 0) pixel ^= 0x08;
      screen.Set(left + p, top + r, pixel);
    }
  }
}

void DrawText(int column, int row, std::uint8_t colour, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i)
    DrawChar(column + static_cast<int>(i), row, colour, static_cast<std::uint8_t>(text[i]));
}

namespace {

// The mini font: 48 glyphs of 4 x 8 pixels (VGA) or 4 x 6 (EGA); each byte holds two
// lines, the upper in the high nibble, the leftmost pixel in a nibble's top bit.
using SmallGlyphVga = std::array<std::uint8_t, 4>;
using SmallGlyphEga = std::array<std::uint8_t, 3>;

constexpr std::array<SmallGlyphVga, 48> kSmallFontVga = {{
    {0xEA, 0xAA, 0xEA, 0xA0}, {0xF5, 0x57, 0x55, 0xF0}, {0xE8, 0x88, 0x88, 0xE0},  // A B C
    {0xF5, 0x55, 0x55, 0xF0}, {0xE8, 0x8E, 0x88, 0xE0}, {0xE8, 0x8C, 0x88, 0x80},  // D E F
    {0xE8, 0x8A, 0xAA, 0xE0}, {0xAA, 0xAE, 0xAA, 0xA0}, {0xE4, 0x44, 0x44, 0xE0},  // G H I
    {0xE2, 0x2A, 0xAA, 0xE0}, {0xAA, 0xAC, 0xAA, 0xA0}, {0x88, 0x88, 0x88, 0xE0},  // J K L
    {0xAE, 0xEA, 0xAA, 0xA0}, {0x9D, 0xDB, 0xB9, 0x90}, {0xEA, 0xAA, 0xAA, 0xE0},  // M N O
    {0xEA, 0xAE, 0x88, 0x80}, {0xEA, 0xAA, 0xAA, 0xF0}, {0xEA, 0xAE, 0xCA, 0xA0},  // P Q R
    {0xE8, 0x8E, 0x22, 0xE0}, {0xE4, 0x44, 0x44, 0x40}, {0xAA, 0xAA, 0xAA, 0xE0},  // S T U
    {0xAA, 0xAA, 0xAA, 0x40}, {0xAA, 0xAA, 0xAE, 0xA0}, {0xAA, 0xA4, 0xAA, 0xA0},  // V W X
    {0xAA, 0xA4, 0x44, 0x40}, {0xE2, 0x24, 0x88, 0xE0},                            // Y Z
    {0x00, 0x2F, 0x20, 0x00}, {0x4E, 0x44, 0x44, 0x40},  // arrows right, up
    {0x00, 0x4F, 0x40, 0x00}, {0x44, 0x44, 0x4E, 0x40},  // arrows left, down
    {0x24, 0x44, 0x44, 0x20}, {0x42, 0x22, 0x22, 0x40},  // ( )
    {0x00, 0x0F, 0x00, 0x00}, {0x00, 0x00, 0x00, 0x40},  // - .
    {0x44, 0x44, 0x40, 0x40}, {0x00, 0x00, 0x04, 0x48},  // ! ,
    {0x22, 0x44, 0x48, 0x80}, {0x00, 0x00, 0x00, 0x00},  // / blank
    {0xEA, 0xAA, 0xAA, 0xE0}, {0x4C, 0x44, 0x44, 0x40}, {0x69, 0x12, 0x24, 0xF0},  // 0 1 2
    {0xE2, 0x26, 0x22, 0xE0}, {0x8A, 0xAF, 0x22, 0x20}, {0xE8, 0x8C, 0x22, 0xC0},  // 3 4 5
    {0xE8, 0x8E, 0xAA, 0xE0}, {0xE2, 0x22, 0x44, 0x40}, {0xEA, 0xAE, 0xAA, 0xE0},  // 6 7 8
    {0xEA, 0xAE, 0x22, 0xE0},                                                      // 9
}};

constexpr std::array<SmallGlyphEga, 48> kSmallFontEga = {{
    {0xEA, 0xEA, 0xA0}, {0xF5, 0x75, 0xF0}, {0xE8, 0x88, 0xE0}, {0xF5, 0x55, 0xF0},  // A-D
    {0xE8, 0xE8, 0xE0}, {0xE8, 0xC8, 0x80}, {0xE8, 0xAA, 0xE0}, {0xAA, 0xEA, 0xA0},  // E-H
    {0xE4, 0x44, 0xE0}, {0xE2, 0xAA, 0xE0}, {0xAA, 0xCA, 0xA0}, {0x88, 0x88, 0xE0},  // I-L
    {0xAE, 0xAA, 0xA0}, {0x9D, 0xB9, 0x90}, {0xEA, 0xAA, 0xE0}, {0xEA, 0xE8, 0x80},  // M-P
    {0xEA, 0xAA, 0xF0}, {0xEA, 0xEC, 0xA0}, {0xE8, 0xE2, 0xE0}, {0xE4, 0x44, 0x40},  // Q-T
    {0xAA, 0xAA, 0xE0}, {0xAA, 0xAA, 0x40}, {0xAA, 0xAE, 0xA0}, {0xAA, 0x4A, 0xA0},  // U-X
    {0xAA, 0x44, 0x40}, {0xE2, 0x48, 0xE0},                                          // Y Z
    {0x02, 0xF2, 0x00}, {0x4E, 0x44, 0x40}, {0x04, 0xF4, 0x00}, {0x44, 0x4E, 0x40},  // arrows
    {0x24, 0x44, 0x20}, {0x42, 0x22, 0x40}, {0x00, 0xF0, 0x00}, {0x00, 0x00, 0x40},  // ( ) - .
    {0x44, 0x40, 0x40}, {0x00, 0x00, 0x48}, {0x12, 0x44, 0x80}, {0x00, 0x00, 0x00},  // ! , / blank
    {0xEA, 0xAA, 0xE0}, {0x4C, 0x44, 0x40}, {0x69, 0x24, 0xF0}, {0xE2, 0xE2, 0xE0},  // 0-3
    {0x8A, 0xF2, 0x20}, {0xE8, 0xC2, 0xC0}, {0xE8, 0xEA, 0xE0}, {0xE2, 0x24, 0x40},  // 4-7
    {0xEA, 0xEA, 0xE0}, {0xEA, 0xE2, 0xE0},                                          // 8 9
}};

// The mini-font glyph of a character code, or -1 when it has none.
constexpr int SmallGlyphIndex(std::uint8_t ch) {
  if (ch >= 'a' && ch <= 'z') ch = static_cast<std::uint8_t>(ch - 'a' + 'A');
  if (ch >= 'A' && ch <= 'Z') return ch - 'A';
  if (ch >= '0' && ch <= '9') return 38 + (ch - '0');
  if (ch <= 11) return 26 + ch;  // codes 0..11: arrows, brackets, signs, blank
  switch (ch) {
    case '(':
    case '[':
    case '{':
      return 30;
    case ')':
    case ']':
    case '}':
      return 31;
    case '-':
    case '=':
      return 32;
    case '.':
      return 33;
    case '!':
      return 34;
    case ',':
      return 35;
    case '/':
    case '\\':
      return 36;
    default:
      return -1;
  }
}

}  // namespace

void DrawSmallChar(int x, int y, std::uint8_t colour, std::uint8_t ch) {
  const int index = SmallGlyphIndex(ch);
  if (index < 0) return;
  const ScreenPixels screen = VisibleScreen();
  auto draw = [&](const auto& glyph) {
    for (std::size_t i = 0; i < glyph.size(); ++i) {
      const int line = y + 2 * static_cast<int>(i);
      for (int j = 0; j < 4; ++j) {
        if ((glyph[i] >> (7 - j)) & 1) screen.Set(x + j, line, colour);
        if ((glyph[i] >> (3 - j)) & 1) screen.Set(x + j, line + 1, colour);
      }
    }
  };
  if (AdapterKind == 1) {
    draw(kSmallFontVga[static_cast<std::size_t>(index)]);
  } else {
    draw(kSmallFontEga[static_cast<std::size_t>(index)]);
  }
}

void DrawSmallText(int x, int y, std::uint8_t colour, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i)
    DrawSmallChar(x + 5 * static_cast<int>(i), y, colour, static_cast<std::uint8_t>(text[i]));
}
