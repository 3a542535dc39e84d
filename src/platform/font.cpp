/*
 * Reads a glyph file into memory and plots its 16-pixel-wide characters on a movable text grid;
 * the small characters come from SmallGlyphBytes and need no file. LoadFont picks file, glyph
 * height and row height together from AdapterKind, so the adapter must be known before it runs.
 * Until a font is loaded GlyphOf finds no glyph and DrawChar leaves the screen alone.
 */
#include "platform/font.h"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "host/cp437.h"
#include "host/host.h"
#include "host/texts.h"
#include "platform/data_file.h"
#include "platform/layout_hooks.h"
#include "platform/mini_font.h"
#include "platform/screen_pixels.h"
#include "platform/video.h"
#include "program/program.h"

int TextOriginX = 0;
int TextOriginY = 0;
int TextRowHeight = 20;

namespace {

constexpr std::size_t kGlyphMapSize = 256;

// The font file as read: the glyph map, then the glyph records.
std::vector<std::uint8_t> fontFile;
int glyphHeight = 16;  // 16 lines on VGA, 11 on EGA

[[noreturn]] void StopForFont(int result) {
  std::string line(texts::T("console.font_error"));
  if (result == host::kFileNotFound) {
    line += texts::T("console.not_found");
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
  // Glyph numbers count from 1, since 0 in the map means no glyph. A record holds two bytes per
  // line for the shape and two for the shade: with 16 lines it takes 64 bytes, so glyph 3 starts
  // at 256 + 2 * 64 = 384.
  const std::size_t offset = kGlyphMapSize + (glyph - 1) * recordSize;
  if (offset + recordSize > fontFile.size()) return nullptr;
  return fontFile.data() + offset;
}

}  // namespace

void LoadFont() {
  std::string_view name;
  if (AdapterKind == 1) {
    // Row height and glyph height change as a pair; both adapters keep four free lines between
    // rows (20 - 16 and 15 - 11).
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
  // Cutting the block to what arrived lets the bounds checks in GlyphOf reject glyphs the file did
  // not deliver. A failed read counts as 0 bytes and leaves an empty font.
  fontFile.resize(got < fontFile.size() ? got : fontFile.size());
  host::FileClose(handle);
}

void DrawChar(int column, int row, std::uint8_t colour, std::uint8_t ch) {
  const std::uint8_t* glyph = GlyphOf(ch);
  if (glyph == nullptr) return;
  const ScreenPixels screen = VisibleScreen();
  // A text column spans two 8-pixel units: with TextOriginX 1, column 3 starts at 8 * (1 + 6) =
  // 56.
  const int left = 8 * (TextOriginX + 2 * column);
  const int top = TextOriginY + row * TextRowHeight;
  const std::uint8_t* shade = glyph + 2 * glyphHeight;
  for (int r = 0; r < glyphHeight; ++r) {
    const unsigned shapeBits = (glyph[2 * r] << 8) | glyph[2 * r + 1];
    const unsigned shadeBits = (shade[2 * r] << 8) | shade[2 * r + 1];
    for (int p = 0; p < 16; ++p) {
      const unsigned bit = 0x8000u >> p;
      std::uint8_t pixel = (shapeBits & bit) != 0 ? colour & 0x0F : 0;
      // Pixels outside the shape are written as 0, so the cell's old content is erased. Shade
      // flips the brightness bit of either: colour 9 becomes 1, background 0 becomes 8.
      if ((shadeBits & bit) != 0) pixel ^= 0x08;
      screen.Set(left + p, top + r, pixel);
    }
  }
}

void DrawText(int column, int row, std::uint8_t colour, std::string_view text) {
  if (layout::TextDrawn != nullptr && !text.empty()) {
    const int left = 8 * (TextOriginX + 2 * column), top = TextOriginY + row * TextRowHeight;
    // The rectangle covers glyph lines only, not the gap below: three characters from x 56 reach
    // 56 + 48 - 1 = 103.
    layout::TextDrawn(
        {left, top, left + 16 * static_cast<int>(text.size()) - 1, top + glyphHeight - 1}, text);
  }
  for (std::size_t i = 0; i < text.size(); ++i)
    DrawChar(column + static_cast<int>(i), row, colour, static_cast<std::uint8_t>(text[i]));
}

void DrawSmallChar(int x, int y, std::uint8_t colour, std::uint8_t ch) {
  const ScreenPixels screen = VisibleScreen();
  const std::span<const std::uint8_t> glyph = SmallGlyphBytes(ch, AdapterKind == 1);
  for (std::size_t i = 0; i < glyph.size(); ++i) {
    const int line = y + 2 * static_cast<int>(i);
    for (int j = 0; j < 4; ++j) {
      // One byte holds two lines, the upper four bits first and the leftmost pixel highest: 0x96
      // gives 1001 above 0110. Clear bits are skipped, so the background shows through.
      if ((glyph[i] >> (7 - j)) & 1) screen.Set(x + j, line, colour);
      if ((glyph[i] >> (3 - j)) & 1) screen.Set(x + j, line + 1, colour);
    }
  }
}

void DrawSmallText(int x, int y, std::uint8_t colour, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i)
    DrawSmallChar(x + 5 * static_cast<int>(i), y, colour, static_cast<std::uint8_t>(text[i]));
}

void ResetFontState() {
  TextOriginX = 0;
  TextOriginY = 0;
  TextRowHeight = 20;
  std::vector<std::uint8_t>().swap(fontFile);
  glyphHeight = 16;
}
