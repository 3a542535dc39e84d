/*
 * Writes small hand-made font files into a scratch directory, loads them through LoadFont and
 * compares single pixels after drawing. AdapterKind is a global that picks the file name and the
 * glyph height, so it has to be set before the load. FontTest first fills the screen with a colour
 * other than 0, to tell cleared pixels from untouched ones. The small font is tested without a
 * file, and the last group covers the file lookup and failed loads.
 */
#include "platform/font.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "host/cp437.h"
#include "host/host.h"
#include "host/testing.h"
#include "platform/video.h"
#include "scratch.h"

namespace {

constexpr std::uint8_t kBackground = 7;

struct Glyph {
  std::vector<std::uint16_t> shape, shade;  // one word a row, bit 15 the leftmost pixel
};

// A font file: the map, then the glyphs of height lines each.
std::vector<std::uint8_t> FontFile(int height, const std::vector<std::pair<std::uint8_t, int>>& map,
                                   const std::vector<Glyph>& glyphs) {
  // Map entries count glyphs from 1, so the 0 filled in here means that a code has no glyph.
  std::vector<std::uint8_t> bytes(256, 0);
  for (auto [ch, glyph] : map) bytes[ch] = static_cast<std::uint8_t>(glyph);
  for (const Glyph& glyph : glyphs) {
    // A glyph is stored as its shape rows and then its shade rows, two bytes a row with the high
    // byte first: 64 bytes at height 16, 44 at height 11.
    for (const auto* layer : {&glyph.shape, &glyph.shade}) {
      for (int r = 0; r < height; ++r) {
        std::uint16_t bits = r < static_cast<int>(layer->size()) ? (*layer)[r] : 0;
        bytes.push_back(static_cast<std::uint8_t>(bits >> 8));
        bytes.push_back(static_cast<std::uint8_t>(bits));
      }
    }
  }
  return bytes;
}

// Glyph rows: row 0 has the four layer combinations in pixels 0..3, the last row a shape
// pixel at 15; the glyph's other pixels are plain background.
Glyph TestGlyph(int height) {
  // The single pixel in the last column of the last row makes a test fail if a line or the low
  // byte of a row gets lost.
  Glyph glyph{std::vector<std::uint16_t>(height, 0), std::vector<std::uint16_t>(height, 0)};
  glyph.shape[0] = 0xC000;  // pixels 0 and 1
  glyph.shade[0] = 0xA000;  // pixels 0 and 2
  glyph.shape[height - 1] = 0x0001;
  return glyph;
}

class FontTest : public ::testing::Test {
 protected:
  // The adapter must be set before LoadFont, and the fill must follow SetVideoMode, which blanks
  // the screen. A normal return of LoadFont shows as -1. A failed ASSERT leaves this helper but
  // not the calling test.
  void Load(std::uint8_t adapter, const std::vector<std::uint8_t>& file) {
    AdapterKind = adapter;
    WriteBytes(scratch_.path() / (adapter == 1 ? "KFONT.VGA" : "KFONT.EGA"), file);
    ASSERT_EQ(host::testing::ExitCodeOf(LoadFont), -1) << host::testing::ConsoleText();
    SetVideoMode(adapter == 1 ? 0x12 : 0x10);
    for (int y = 0; y < host::ScreenHeight(); ++y)
      for (int x = 0; x < host::kScreenWidth; ++x) PutPixel(x, y, kBackground);
    TextOriginX = 0;
    TextOriginY = 0;
  }
  bool Untouched(int x1, int y1, int x2, int y2) {
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x)
        if (GetPixel(x, y) != kBackground) return false;
    return true;
  }

  ScratchDirectory scratch_;
};

TEST_F(FontTest, DrawCharReplacesTheCellThenShades) {
  struct Case {
    std::uint8_t colour;
    std::array<std::uint8_t, 4> row0;  // shape+shade, shape, shade, neither
  };
  // The shade flips bit 3 of what lies under it, after the colour is cut to 4 bits: 2 becomes 10,
  // 8 becomes 0, and 0x1C is 12 and becomes 4.
  const std::vector<Case> cases = {
      {2, {10, 2, 8, 0}}, {0, {8, 0, 8, 0}}, {8, {0, 8, 8, 0}}, {0x1C, {4, 12, 8, 0}}};
  for (std::uint8_t adapter : {std::uint8_t{1}, std::uint8_t{2}}) {
    const int height = adapter == 1 ? 16 : 11;
    Load(adapter, FontFile(height, {{'A', 1}}, {TestGlyph(height)}));
    EXPECT_EQ(TextRowHeight, adapter == 1 ? 20 : 15);
    // The screen is not refilled between colours, so from the second case on the cell has to
    // replace the previous glyph as well.
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "adapter " << int{adapter} << " colour " << int{c.colour});
      TextOriginX = 18;
      TextOriginY = 120;
      DrawChar(1, 2, c.colour, 'A');
      // TextOriginX counts units of 8 pixels, two to a column, while TextOriginY counts pixels.
      // Column 1 starts at 8 * 20 = 160; row 2 starts at 120 + 2 * 20 = 160 on adapter 1 and at
      // 150 on adapter 2.
      const int left = 8 * (18 + 2), top = 120 + 2 * TextRowHeight;
      for (int p = 0; p < 4; ++p) EXPECT_EQ(GetPixel(left + p, top), c.row0[p]) << "pixel " << p;
      EXPECT_EQ(GetPixel(left + 15, top + height - 1), c.colour & 15);
      for (int y = top; y < top + height; ++y)  // the rest of the block is cleared
        for (int x = left + 4; x < left + 15; ++x) ASSERT_EQ(GetPixel(x, y), 0) << x << "," << y;
      // The row's lines below the glyph and the cells beside it are not touched.
      EXPECT_TRUE(Untouched(left, top + height, left + 15, top + TextRowHeight - 1));
      EXPECT_TRUE(Untouched(left - 1, top, left - 1, top + height));
      EXPECT_TRUE(Untouched(left + 16, top, left + 16, top + height));
    }
  }
}

TEST_F(FontTest, CharactersWithoutGlyphKeepTheirCell) {
  Load(1, FontFile(16, {{'A', 1}, {0x84, 1}}, {TestGlyph(16)}));
  DrawText(0, 0, 2, ""_cp);
  EXPECT_TRUE(Untouched(0, 0, 639, 19));
  // The space has no map entry, so its cell from 16 to 31 stays as it was but still takes up room.
  // _cp turns ä into the single byte 0x84.
  DrawText(0, 0, 2, "A Aä"_cp);
  EXPECT_EQ(GetPixel(1, 0), 2);
  EXPECT_TRUE(Untouched(16, 0, 31, 19));
  EXPECT_EQ(GetPixel(32 + 1, 0), 2);
  EXPECT_EQ(GetPixel(48 + 1, 0), 2);
  EXPECT_TRUE(Untouched(64, 0, 639, 19));
}

TEST_F(FontTest, DamagedFontsDrawNothingForGlyphsTheyLack) {
  // 'B' names glyph 2, which is not there; 'C' names glyph 255.
  std::vector<std::uint8_t> file = FontFile(16, {{'A', 1}, {'B', 2}, {'C', 255}}, {TestGlyph(16)});
  Load(1, file);
  // B and C still move on by a cell each, which puts A at 32 and its plain shape pixel at 33.
  DrawText(0, 0, 2, "BCA");
  EXPECT_TRUE(Untouched(0, 0, 31, 19));
  EXPECT_EQ(GetPixel(33, 0), 2);

  // The file ends inside glyph 1.
  file.resize(256 + 40);
  Load(1, file);
  DrawChar(0, 0, 2, 'A');
  EXPECT_TRUE(Untouched(0, 0, 15, 19));

  // Shorter than its map: codes past the end have no glyph.
  Load(1, std::vector<std::uint8_t>(66, 1));
  for (int ch = 0; ch < 256; ++ch) DrawChar(0, 0, 2, static_cast<std::uint8_t>(ch));
  EXPECT_TRUE(Untouched(0, 0, 15, 19));
  Load(1, {});
  DrawText(0, 0, 2, "A");
  EXPECT_TRUE(Untouched(0, 0, 15, 19));
}

struct SmallCase {
  std::uint8_t adapter;
  std::uint8_t ch;
  std::vector<std::string> art;  // '#' colour, '.' left as it was
};

TEST(SmallFont, GlyphsArePixelExact) {
  const std::vector<SmallCase> cases = {
      {1, 'A', {"###.", "#.#.", "#.#.", "#.#.", "###.", "#.#.", "#.#.", "...."}},
      {1, 'a', {"###.", "#.#.", "#.#.", "#.#.", "###.", "#.#.", "#.#.", "...."}},
      {1, 'N', {"#..#", "##.#", "##.#", "#.##", "#.##", "#..#", "#..#", "...."}},
      {1, '1', {".#..", "##..", ".#..", ".#..", ".#..", ".#..", ".#..", "...."}},
      {1, 0, {"....", "....", "..#.", "####", "..#.", "....", "....", "...."}},
      {1, ',', {"....", "....", "....", "....", "....", ".#..", ".#..", "#..."}},
      {1, '9', {"###.", "#.#.", "#.#.", "###.", "..#.", "..#.", "###.", "...."}},
      {2, 'A', {"###.", "#.#.", "###.", "#.#.", "#.#.", "...."}},
      {2, '1', {".#..", "##..", ".#..", ".#..", ".#..", "...."}},
      {2, '/', {"...#", "..#.", ".#..", ".#..", "#...", "...."}},
      {2, '\\', {"...#", "..#.", ".#..", ".#..", "#...", "...."}},
      {2, 3, {".#..", ".#..", ".#..", "###.", ".#..", "...."}},
      {2, 'z', {"###.", "..#.", ".#..", "#...", "###.", "...."}},
  };
  for (const SmallCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "adapter " << int{c.adapter} << " code " << int{c.ch});
    AdapterKind = c.adapter;
    SetVideoMode(0x12);
    // Unlike DrawChar, the small font leaves the pixels around its strokes alone, which a black
    // screen would not show.
    FillBox(0, 0, 20, 20, kBackground);
    DrawSmallChar(3, 2, 11, c.ch);
    for (int line = 0; line < 10; ++line) {
      std::string drawn;
      for (int j = -1; j <= 4; ++j) {
        std::uint8_t pixel = GetPixel(3 + j, 2 + line - 1);
        drawn += pixel == 11 ? '#' : pixel == kBackground ? '.' : '?';
      }
      std::string expected = "......";
      if (line >= 1 && line <= static_cast<int>(c.art.size()))
        expected = "." + c.art[line - 1] + ".";
      EXPECT_EQ(drawn, expected) << "line " << line - 1;
    }
  }
}

TEST(SmallFont, TextStepsFivePixelsAndSkipsCodesWithoutGlyph) {
  AdapterKind = 1;
  SetVideoMode(0x12);
  DrawSmallText(10, 20, 4, "a1");
  // The top lines of A and 1: "###." at x = 10 and ".#.." at x = 15.
  for (int x = 10; x < 20; ++x) EXPECT_EQ(GetPixel(x, 20), (x <= 12 || x == 16) ? 4 : 0) << x;
  EXPECT_EQ(GetPixel(15, 21), 4);

  SetVideoMode(0x12);
  DrawSmallText(10, 20, 4, " ä@\x0C"_cp);
  for (int y = 18; y < 30; ++y)
    for (int x = 8; x < 32; ++x) ASSERT_EQ(GetPixel(x, y), 0) << x << "," << y;
}

class FontLoaderTest : public ::testing::Test {
 protected:
  ScratchDirectory scratch_;
};

TEST_F(FontLoaderTest, LooksUpTheAdaptersFileInAnyCase) {
  AdapterKind = 2;
  WriteBytes(scratch_.path() / "kfont.ega", FontFile(11, {{'A', 1}}, {TestGlyph(11)}));
  // An empty decoy: it would load without an error but draw no A, so the pixel check below tells
  // which file was taken.
  WriteBytes(scratch_.path() / "KFONT.VGA", {});
  EXPECT_EQ(host::testing::ExitCodeOf(LoadFont), -1);
  EXPECT_EQ(TextRowHeight, 15);
  SetVideoMode(0x10);
  DrawChar(0, 0, 2, 'A');
  EXPECT_EQ(GetPixel(1, 0), 2);
}

TEST_F(FontLoaderTest, FallsBackOnTheDataDirectory) {
  AdapterKind = 1;
  WriteBytes(scratch_.data() / "KFONT.VGA", FontFile(16, {{'A', 1}}, {TestGlyph(16)}));
  EXPECT_EQ(host::testing::ExitCodeOf(LoadFont), -1);
  SetVideoMode(0x12);
  DrawChar(0, 0, 2, 'A');
  EXPECT_EQ(GetPixel(1, 0), 2);

  // The current directory's file comes first, even when it cannot be read.
  std::filesystem::create_directory(scratch_.path() / "KFONT.VGA");
  EXPECT_EQ(host::testing::ExitCodeOf(LoadFont), 1);
  EXPECT_EQ(host::testing::ConsoleText(), "Fehler beim Laden der Font-Datei !!! [5]\n");
}

TEST_F(FontLoaderTest, StopsWithTheFontMessage) {
  struct Case {
    const char* name;
    void (*prepare)(const std::filesystem::path& directory);
    std::string console;
  };
  const std::string prefix = std::string("Fehler beim Laden der Font-Datei !!! "_cp);
  const std::vector<Case> cases = {
      {"missing", [](const std::filesystem::path&) {}, prefix + "- Datei nicht gefunden.\n"},
      {"not a file",
       [](const std::filesystem::path& dir) {
         std::filesystem::create_directory(dir / "KFONT.VGA");
       },
       prefix + "[5]\n"},
      {"too large",
       [](const std::filesystem::path& dir) {
         // 65536 bytes, one more than a 16-bit size can hold, ends with the memory message and not
         // the font one.
         WriteBytes(dir / "KFONT.VGA", std::vector<std::uint8_t>(0x10000, 0));
       },
       std::string("Zu wenig Speicher verfügbar !!!\n"_cp)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::testing::StartHeadless();
    // The case before may have left a directory of this name, which would block writing a file
    // there.
    std::filesystem::remove_all(scratch_.path() / "KFONT.VGA");
    c.prepare(scratch_.path());
    AdapterKind = 1;
    EXPECT_EQ(host::testing::ExitCodeOf(LoadFont), 1);
    EXPECT_EQ(host::testing::ConsoleText(), c.console);
    // A failed load must end in text mode, where the message can be read.
    EXPECT_EQ(GetVideoMode(), host::kTextMode);
  }
}

}  // namespace
