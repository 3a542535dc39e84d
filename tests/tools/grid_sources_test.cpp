// The font and picture compilers: our sources compile to the files the build delivers, the
// files have the layout the loaders read, the worm pieces join seamlessly, and broken
// sources are refused with a message that names the line.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "assets/font_compiler.h"
#include "assets/picture_compiler.h"
#include "tools_support.h"

namespace {

using assets::Failure;

// One display variant. The name picks the source, such as kfont-vga.txt, and in capitals the
// extension of the delivered file, KFONT.VGA. The heights are pixel rows of a font glyph and of a
// picture.
struct Adapter {
  const char* name;
  int glyphHeight;
  int tileHeight;
};
constexpr std::array<Adapter, 2> kAdapters = {{{"vga", 16, 8}, {"ega", 11, 6}}};

std::string Upper(std::string text) {
  // toupper is undefined for negative values, which a plain char may hold, hence the cast to
  // unsigned char.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// A compiled font starts with a table of 256 bytes that gives each character code its glyph
// number, counted from 1, with 0 for no glyph. Records of equal size follow, one per glyph. The
// test compares the delivered file byte by byte and then checks that the table and the records
// agree.
TEST(FontSources, CompileToTheDeliveredFilesWithEveryNeededGlyph) {
  if (!KELVO_HAVE_FONT) GTEST_SKIP() << "the font sources are not there yet";
  for (const Adapter& adapter : kAdapters) {
    SCOPED_TRACE(adapter.name);
    const assets::Source source =
        SourceFile("assets/font/kfont-" + std::string(adapter.name) + ".txt");
    ASSERT_FALSE(source.fileName.empty());
    std::vector<std::uint8_t> font;
    int height = 0;
    Failure failure;
    ASSERT_TRUE(assets::CompileFont(source, font, height, failure)) << Describe(failure);
    EXPECT_EQ(height, adapter.glyphHeight);
    EXPECT_EQ(font, FileBytes(DataPath("KFONT." + Upper(adapter.name))));

    // The checks below need this to hold: with a shorter file the unsigned subtraction would wrap
    // around and the table reads would run past the end.
    ASSERT_GE(font.size(), 256u);
    const std::size_t record = static_cast<std::size_t>(assets::FontGlyphBytes(height));
    ASSERT_EQ((font.size() - 256) % record, 0u);
    const std::size_t glyphs = (font.size() - 256) / record;
    EXPECT_LT(font.size(), 65536u);
    std::vector<int> needed;
    // Printable ASCII without the space, which may therefore go without a glyph.
    for (int c = 0x21; c <= 0x7E; ++c) needed.push_back(c);
    for (int c : {0x84, 0x94, 0x81, 0x8E, 0x99, 0x9A, 0xE1, 0x87, 0x88, 0x89, 0x8A, 0x8C})
      needed.push_back(c);
    for (int c : needed) {
      const int g = font[static_cast<std::size_t>(c)];
      EXPECT_NE(g, 0) << "no glyph for " << std::hex << c;
      // Numbers count from 1, so the last valid one equals the number of records.
      EXPECT_LE(static_cast<std::size_t>(g), glyphs);
    }
    // Codes that are not needed may have no glyph, but they must not point past the last record
    // either.
    for (int c = 0; c < 256; ++c)
      EXPECT_LE(static_cast<std::size_t>(font[static_cast<std::size_t>(c)]), glyphs) << c;
  }
}

// The compiled pictures of one adapter, with access to single pixels.
struct Pictures {
  std::vector<std::uint8_t> file;
  assets::PictureFileLayout layout;
  // shape (layer 0) or shade (layer 1) bit of pixel (x, y) of picture number of group.
  bool Bit(int group, int number, int layer, int x, int y) const {
    const int h = layout.height;
    // Skips the pictures before this one, then the shape layer if the shade is wanted, then the
    // rows above y. In a two-layer group of height 6, row 3 of the shade of picture 2 lies 12 + 6
    // + 3 = 21 bytes behind the group's offset.
    const std::size_t at =
        layout.offset[static_cast<std::size_t>(group)] +
        static_cast<std::size_t>((number - 1) * assets::PictureBytes(group, h) + layer * h + y);
    // The leftmost pixel is the highest bit, so x = 0 reads bit 7.
    return (file[at] >> (7 - x)) & 1;
  }
};

Pictures CompiledPictures(const Adapter& adapter) {
  Pictures pictures;
  int height = 0;
  Failure failure;
  const assets::Source source =
      SourceFile("assets/pictures/kpict-" + std::string(adapter.name) + ".txt");
  // The fatal ASSERT macros work only in functions returning void, so this one uses EXPECT and the
  // caller goes on after a failure.
  EXPECT_TRUE(assets::CompilePictures(source, pictures.file, height, failure)) << Describe(failure);
  EXPECT_EQ(height, adapter.tileHeight);
  EXPECT_TRUE(assets::ReadPictureLayout(pictures.file, pictures.layout));
  return pictures;
}

TEST(PictureSources, CompileToTheDeliveredFilesWithTheGroupsTheGameDraws) {
  for (const Adapter& adapter : kAdapters) {
    SCOPED_TRACE(adapter.name);
    const Pictures p = CompiledPictures(adapter);
    EXPECT_EQ(p.file, FileBytes(DataPath("KPICT." + Upper(adapter.name))));
    EXPECT_EQ(p.layout.height, adapter.tileHeight);
    EXPECT_EQ(p.layout.count[0], 14);
    EXPECT_GE(p.layout.count[1], 8);
    EXPECT_EQ(p.layout.count[2], 24);
    EXPECT_GE(p.layout.count[3], 16);
    const int h = adapter.tileHeight;
    // Four count bytes come first, then two layers of h bytes per picture in the first three
    // groups and one layer in the pattern group. With height 6 and counts 14, 8, 24 and 16 that is
    // 4 + 46 * 12 + 16 * 6 = 652 bytes.
    EXPECT_EQ(p.file.size(),
              static_cast<std::size_t>(
                  4 + (p.layout.count[0] + p.layout.count[1] + p.layout.count[2]) * 2 * h +
                  p.layout.count[3] * h));
    // Every picture shows something, and pattern 1 (boxes are cleared with it) stays quiet.
    for (int g = 0; g < 4; ++g)
      for (int k = 1; k <= p.layout.count[static_cast<std::size_t>(g)]; ++k) {
        // Counts pixels of the shape layer alone; a picture with nothing but shade would fail.
        int set = 0;
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < 8; ++x) set += p.Bit(g, k, 0, x, y);
        EXPECT_GT(set, 0) << "group " << g + 1 << " picture " << k;
        if (g == 3) {
          // Pattern 1 may set two pixels, the others about a third of the cell: 21 of 64 at height
          // 8, 16 of 48 at height 6.
          EXPECT_LE(set, k == 1 ? 2 : 8 * h / 3) << "pattern " << k;
        }
      }
  }
}

// Pieces meet their neighbours where they join: the cell edge towards a joined side is
// the edge of the straight piece that runs that way, in both layers. This is what makes
// frames (corners are drawn over straight edges) and the worm's body seamless.
TEST(PictureSources, WormAndFramePiecesJoinSeamlessly) {
  enum Side { Up, Down, Left, Right };
  // Picture -> the sides it joins (heads and tails join only their neck).
  const std::vector<std::pair<int, std::vector<Side>>> joins = {
      {1, {Up, Down}}, {2, {Left, Right}}, {3, {Right, Down}}, {4, {Left, Down}}, {5, {Up, Right}},
      {6, {Up, Left}}, {7, {Up}},          {8, {Down}},        {9, {Right}},      {10, {Left}},
      {11, {Up}},      {12, {Down}},       {13, {Right}},      {14, {Left}}};
  for (const Adapter& adapter : kAdapters) {
    SCOPED_TRACE(adapter.name);
    const Pictures p = CompiledPictures(adapter);
    const int h = adapter.tileHeight;
    for (const auto& [picture, sides] : joins)
      for (Side side : sides) {
        // A join at the top or bottom is a row of 8 pixels, one at the left or right a column of h
        // pixels.
        const bool vertical = side == Up || side == Down;
        const int straight = vertical ? 1 : 2;
        for (int layer = 0; layer < 2; ++layer)
          for (int i = 0; i < (vertical ? 8 : h); ++i) {
            // One coordinate stays on the joined edge while i runs along it: for Right at height
            // 6, x is 7 and y goes from 0 to 5.
            const int x = vertical ? i : (side == Left ? 0 : 7);
            const int y = vertical ? (side == Up ? 0 : h - 1) : i;
            // Pictures 1 and 2 are compared with themselves here, which proves nothing about them;
            // the loops below check them.
            EXPECT_EQ(p.Bit(0, picture, layer, x, y), p.Bit(0, straight, layer, x, y))
                << "picture " << picture << " side " << side << " layer " << layer << " at " << x
                << "," << y;
          }
      }
    // The straight pieces continue into themselves.
    for (int layer = 0; layer < 2; ++layer) {
      // This completes the argument. A piece joined upwards has the top edge of picture 1, and the
      // neighbour above has its bottom edge; they meet without a seam because those two edges are
      // equal. The same holds sideways for picture 2.
      for (int x = 0; x < 8; ++x) EXPECT_EQ(p.Bit(0, 1, layer, x, 0), p.Bit(0, 1, layer, x, h - 1));
      for (int y = 0; y < h; ++y) EXPECT_EQ(p.Bit(0, 2, layer, 0, y), p.Bit(0, 2, layer, 7, y));
    }
  }
}

std::string Grid(int rows, const std::string& row) {
  std::string text;
  for (int i = 0; i < rows; ++i) text += row + "\n";
  return text;
}

// A complete picture source with the given change spliced in before the patterns.
std::string PictureSource(int worm, int walls, const std::string& extra = "") {
  // Groups come in the fixed order worm, ball, wall, pattern. Each picture takes 7 lines, its
  // heading and 6 rows, which the line numbers expected by the tests depend on.
  std::string text = "height 6\ngroup worm\n";
  for (int i = 1; i <= worm; ++i)
    text += "picture " + std::to_string(i) + "\n" + Grid(6, "#%:.#%:.");
  text += "group ball\npicture 1\n" + Grid(6, "..##....") + "group wall\n";
  for (int i = 1; i <= walls; ++i)
    text += "picture " + std::to_string(i) + "\n" + Grid(6, "########");
  return text + extra + "group pattern\npicture 1\n" + Grid(6, "#.......");
}

TEST(PictureSources, SmallestCompleteSourceCompilesToItsBytes) {
  std::vector<std::uint8_t> out;
  int height = 0;
  Failure failure;
  ASSERT_TRUE(assets::CompilePictures(assets::SourceFromText("p.txt", PictureSource(14, 24)), out,
                                      height, failure))
      << Describe(failure);
  // The 39 pictures of the first three groups take 12 bytes each and the one pattern 6, so the
  // file has 4 + 468 + 6 = 478 bytes.
  ASSERT_EQ(out.size(), 4u + (14 + 1 + 24) * 12 + 6);
  EXPECT_EQ((std::vector<std::uint8_t>{out.begin(), out.begin() + 4}),
            (std::vector<std::uint8_t>{14, 1, 24, 1}));
  // "#%:.#%:." : shape 11001100, shade 01100110; shape lines first, then shade lines.
  EXPECT_EQ(out[4], 0xCC);
  // The first shade line follows the six shape lines of the same picture.
  EXPECT_EQ(out[4 + 6], 0x66);
  // The last row of the pattern sets just its leftmost pixel, the highest bit.
  EXPECT_EQ(out.back(), 0x80);
}

TEST(GridSources, BadSourcesAreRefusedNamingTheLine) {
  const std::string glyph = Grid(11, "..##..##..##..##");
  const std::vector<BadSource> fonts = {
      {"no height", "glyph 41\n" + glyph, 1, "expected \"height 16 or 11\""},
      {"odd height", "height 12\n", 1, "height must be 16 or 11, not 12"},
      {"no glyphs", "height 11\n; nothing\n", 0, "no glyphs"},
      {"bad code", "height 11\nglyph 4G A\n" + glyph, 2, "hexadecimal 00..FF"},
      {"code too big", "height 11\nglyph 100\n" + glyph, 2, "hexadecimal 00..FF"},
      {"twice", "height 11\nglyph 41 A\n" + glyph + "\nglyph 41 A again\n" + glyph, 15,
       "already has a glyph (line 2)"},
      {"short row", "height 11\nglyph 41\n..##\n", 3, "4 characters, expected 16"},
      {"bad char", "height 11\nglyph 41\n..##..##..x#..##\n", 3, "column 11: 'x'"},
      {"blank in grid", "height 11\nglyph 41\n" + Grid(3, "################") + "\n", 6,
       "blank line inside the grid: 3 of 11 rows"},
      {"grid cut short", "height 11\nglyph 41\n" + Grid(3, "################"), 2,
       "the grid ends after 3 of 11 rows"},
      {"stray word", "height 11\npicture 1\n", 2, "expected \"glyph CODE [label]\""},
  };
  for (const BadSource& bad : fonts) {
    std::vector<std::uint8_t> out;
    int height = 0;
    Failure failure;
    EXPECT_FALSE(
        assets::CompileFont(assets::SourceFromText("f.txt", bad.text), out, height, failure))
        << bad.what;
    EXPECT_EQ(failure.line, bad.line) << bad.what << ": " << Describe(failure);
    EXPECT_NE(failure.message.find(bad.message), std::string::npos)
        << bad.what << ": " << Describe(failure);
    EXPECT_EQ(failure.fileName, "f.txt");
  }
  const std::string cell = Grid(6, "########");
  const std::vector<BadSource> pictures = {
      {"odd height", "height 16\n", 1, "height must be 8 or 6"},
      {"picture first", "height 6\npicture 1\n" + cell, 2, "before the first \"group worm\""},
      {"groups out of order", "height 6\ngroup ball\n", 2, "expected \"group worm\""},
      {"number skipped", "height 6\ngroup worm\npicture 2\n" + cell, 3, "expected \"picture 1\""},
      {"too few worm pieces", PictureSource(13, 24), 2,
       "group worm has 13 pictures, the game needs at least 14"},
      {"too few walls", PictureSource(14, 23), 109, "group wall has 23 pictures"},
      {"shade in a pattern",
       PictureSource(14, 24).substr(0, PictureSource(14, 24).size() - 9) + "#:......\n", 0,
       "patterns have one layer"},
      {"missing group", "height 6\ngroup worm\n", 0, "missing \"group ball\""},
      {"fifth group", PictureSource(14, 24) + "group worm\n", 0,
       "all four groups are already given"},
  };
  for (const BadSource& bad : pictures) {
    std::vector<std::uint8_t> out;
    int height = 0;
    Failure failure;
    EXPECT_FALSE(
        assets::CompilePictures(assets::SourceFromText("p.txt", bad.text), out, height, failure))
        << bad.what;
    // Here 0 means that the line is not compared, while in the font cases it is itself the
    // expected value.
    if (bad.line != 0) {
      EXPECT_EQ(failure.line, bad.line) << bad.what << ": " << Describe(failure);
    }
    EXPECT_NE(failure.message.find(bad.message), std::string::npos)
        << bad.what << ": " << Describe(failure);
  }
}

}  // namespace
