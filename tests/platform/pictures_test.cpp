/*
 * Builds small picture files in memory, has LoadPictures read them from a scratch directory and
 * checks the pixels that the drawing functions leave on the screen. The built pictures carry their
 * own number as a bit pattern, so a test can tell which picture landed in which cell. AdapterKind
 * has to be set before LoadPictures, because it selects both the file and the tile height: 1 means
 * KPICT.VGA with 8 lines, 2 means KPICT.EGA with 6. The loader tests at the end compare exit codes
 * and console text for damaged, missing and oversized files.
 */
#include "platform/pictures.h"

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

// Must differ from the colours the tests draw with and from 0, otherwise a drawn pixel would pass
// for an untouched one.
constexpr std::uint8_t kBackground = 7;

struct Picture {
  std::vector<std::uint8_t> shape, shade;  // one byte a line; shade unused for patterns
};

// Lays out a file as the loader reads it: four count bytes for worm, ball, wall and pattern
// pictures, then the pictures group by group. A picture is its shape lines followed by its shade
// lines, but a pattern has shape lines alone. With 8 lines a worm picture takes 16 bytes and a
// pattern 8. Lines that a picture lacks are written as 0.
std::vector<std::uint8_t> PictureFile(int lines,
                                      const std::array<std::vector<Picture>, 4>& groups) {
  std::vector<std::uint8_t> bytes;
  for (const auto& group : groups) bytes.push_back(static_cast<std::uint8_t>(group.size()));
  for (std::size_t g = 0; g < 4; ++g) {
    for (const Picture& picture : groups[g]) {
      for (int line = 0; line < lines; ++line)
        bytes.push_back(line < static_cast<int>(picture.shape.size()) ? picture.shape[line] : 0);
      if (g == 3) continue;
      for (int line = 0; line < lines; ++line)
        bytes.push_back(line < static_cast<int>(picture.shade.size()) ? picture.shade[line] : 0);
    }
  }
  return bytes;
}

// Line 0 holds the four layer combinations in pixels 0..3; line 1 tells the picture by
// its number; the last line lights pixel 7.
Picture Numbered(int lines, int number) {
  Picture picture{std::vector<std::uint8_t>(lines, 0), std::vector<std::uint8_t>(lines, 0)};
  // 0xC0 is 1100 and 0xA0 is 1010 in the upper four bits, so pixel 0 has both layers, pixel 1 the
  // shape, pixel 2 the shade and pixel 3 neither.
  picture.shape[0] = 0xC0;
  picture.shade[0] = 0xA0;
  // The number has to be 1 to 255: it must fit a byte, and 0 would look like an empty cell to
  // NumberIn.
  picture.shape[1] = static_cast<std::uint8_t>(number);
  picture.shape[lines - 1] |= 0x01;
  return picture;
}

// Counts from 1, as the drawing functions do, so the number read from the screen equals the one
// passed to them.
std::vector<Picture> Group(int lines, int count) {
  std::vector<Picture> group;
  for (int i = 1; i <= count; ++i) group.push_back(Numbered(lines, i));
  return group;
}

// Load has to run before the cell helpers are used, since it sets lines_ and the playfield's
// origin. A test may call it again to change the adapter.
class PicturesTest : public ::testing::Test {
 protected:
  void Load(std::uint8_t adapter, std::array<int, 4> counts = {6, 3, 24, 4}) {
    AdapterKind = adapter;
    lines_ = adapter == 1 ? 8 : 6;
    WriteBytes(scratch_.path() / (adapter == 1 ? "KPICT.VGA" : "KPICT.EGA"),
               PictureFile(lines_, {Group(lines_, counts[0]), Group(lines_, counts[1]),
                                    Group(lines_, counts[2]), Group(lines_, counts[3])}));
    // -1 means that LoadPictures returned instead of ending the program. A failed ASSERT leaves
    // Load but not the test that called it.
    ASSERT_EQ(host::testing::ExitCodeOf(LoadPictures), -1) << host::testing::ConsoleText();
    SetVideoMode(adapter == 1 ? 0x12 : 0x10);
    FillBox(0, 0, 639, host::ScreenHeight() - 1, kBackground);
    // PlayfieldX counts columns of 8 pixels, PlayfieldY counts pixels. Column -1 therefore starts
    // at x = 8 * (5 - 1) = 32, which leaves room for the negative columns the tests draw in.
    PlayfieldX = 5;
    PlayfieldY = 40;
  }
  int CellX(int column) const { return 8 * (PlayfieldX + column); }
  int CellY(int row) const { return PlayfieldY + row * lines_; }
  // The number a picture carries in its line 1, or -1 when the cell shows none.
  int NumberIn(int column, int row) const {
    int number = 0;
    for (int p = 0; p < 8; ++p) {
      std::uint8_t pixel = GetPixel(CellX(column) + p, CellY(row) + 1);
      // The leftmost pixel is the highest bit, so picture 2 lights pixel 6. Both 0 and the
      // background count as unlit, because opaque drawing writes 0 where transparent drawing
      // leaves the background.
      if (pixel != 0 && pixel != kBackground) number |= 0x80 >> p;
    }
    return number == 0 ? -1 : number;
  }
  std::array<std::uint8_t, 4> Line0(int column, int row) const {
    std::array<std::uint8_t, 4> pixels{};
    for (int p = 0; p < 4; ++p) pixels[p] = GetPixel(CellX(column) + p, CellY(row));
    return pixels;
  }
  int ChangedPixels() const {
    int changed = 0;
    for (int y = 0; y < host::ScreenHeight(); ++y)
      for (int x = 0; x < host::kScreenWidth; ++x) changed += GetPixel(x, y) != kBackground;
    return changed;
  }

  ScratchDirectory scratch_;
  int lines_ = 8;
};

TEST_F(PicturesTest, DrawingModes) {
  using Draw = void (*)(int, int, int, std::uint8_t);
  struct Case {
    const char* name;
    Draw draw;
    std::array<std::uint8_t, 4> line0;  // shape+shade, shape, shade, neither
    std::uint8_t cellRest;              // the cell's pixels outside the picture
  };
  // Colour 0x13 is cut to 3. The shade layer adds 8, which gives 11 with the shape and 8 alone;
  // without either layer the background stays. A pattern has no shade and overwrites its whole
  // cell, so its unlit pixels become 0.
  const std::vector<Case> cases = {
      {"worm", DrawWormPicture, {11, 3, 8, kBackground}, kBackground},
      {"ball", DrawBallPicture, {11, 3, 8, kBackground}, kBackground},
      {"wall", DrawWallPicture, {11, 3, 8, kBackground}, kBackground},
      {"pattern", DrawPattern, {3, 3, 0, 0}, 0},
  };
  for (std::uint8_t adapter : {std::uint8_t{1}, std::uint8_t{2}}) {
    Load(adapter);
    EXPECT_EQ(TileHeight, lines_);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << " adapter " << int{adapter});
      // Transparent pictures keep what lies beneath them, so the cell must be background again
      // before the next case.
      FillBox(0, 0, 639, 100, kBackground);
      c.draw(-2, 3, 2, 0x13);
      EXPECT_EQ(Line0(-2, 3), c.line0);
      EXPECT_EQ(NumberIn(-2, 3), 2);
      EXPECT_EQ(GetPixel(CellX(-2) + 7, CellY(3) + lines_ - 1), 3);
      EXPECT_EQ(GetPixel(CellX(-2) + 6, CellY(3) + lines_ - 1), c.cellRest);
      EXPECT_EQ(GetPixel(CellX(-2) + 5, CellY(3) + 2), c.cellRest);
      // Nothing outside the cell.
      EXPECT_EQ(GetPixel(CellX(-2) + 8, CellY(3)), kBackground);
      EXPECT_EQ(GetPixel(CellX(-2), CellY(3) + lines_), kBackground);
    }
  }
}

TEST_F(PicturesTest, PictureNumbersOutsideTheGroupDrawNothing) {
  Load(1, {6, 3, 24, 4});
  using Draw = void (*)(int, int, int, std::uint8_t);
  const std::vector<std::pair<Draw, int>> groups = {
      {DrawWormPicture, 6}, {DrawBallPicture, 3}, {DrawWallPicture, 24}, {DrawPattern, 4}};
  EXPECT_EQ(WormPictureCount, 6);
  EXPECT_EQ(BallPictureCount, 3);
  EXPECT_EQ(WallPictureCount, 24);
  EXPECT_EQ(PatternCount, 4);
  for (auto [draw, count] : groups) {
    SCOPED_TRACE(count);
    // 256 has a low byte of 0, and count + 1 is the first number past the group. The draw with
    // count below shows that the last picture is still accepted.
    for (int picture : {0, -1, -300, count + 1, 256}) draw(0, 0, picture, 2);
    FillPattern(0, 0, 3, 3, 0, 2);
    FillPattern(0, 0, 3, 3, 5, 2);
    EXPECT_EQ(ChangedPixels(), 0);
    draw(0, 0, count, 2);
    EXPECT_EQ(NumberIn(0, 0), count);
    FillBox(0, 0, 639, 479, kBackground);
  }
}

TEST_F(PicturesTest, FillPatternCoversItsBlockOfCells) {
  Load(1);
  FillPattern(0, 0, 0, 0, 1, 2);
  EXPECT_EQ(ChangedPixels(), 8 * 8);
  EXPECT_EQ(NumberIn(0, 0), 1);
  FillBox(0, 0, 639, 479, kBackground);
  // The third and fourth arguments are the block's extent less one: 2 and 1 cover columns -1 to 1
  // and rows 2 to 3. Patterns are opaque, so all 64 pixels of a cell change.
  FillPattern(-1, 2, 2, 1, 3, 2);  // 3 x 2 cells
  EXPECT_EQ(ChangedPixels(), 6 * 8 * 8);
  for (int row = 2; row <= 3; ++row)
    for (int column = -1; column <= 1; ++column) EXPECT_EQ(NumberIn(column, row), 3);
}

TEST_F(PicturesTest, DrawFrameAroundThePlayfield) {
  for (std::uint8_t adapter : {std::uint8_t{1}, std::uint8_t{2}}) {
    SCOPED_TRACE(int{adapter});
    Load(adapter);
    PlayfieldY = adapter == 1 ? 40 : 21;
    DrawFrame(-1, -1, 70, 40, 3);
    // Pictures 3 to 6 are the corners, 2 the horizontal and 1 the vertical edges.
    EXPECT_EQ(NumberIn(-1, -1), 3);
    EXPECT_EQ(NumberIn(70, -1), 4);
    EXPECT_EQ(NumberIn(-1, 40), 5);
    EXPECT_EQ(NumberIn(70, 40), 6);
    for (int column = 0; column < 70; ++column) {
      ASSERT_EQ(NumberIn(column, -1), 2) << column;
      ASSERT_EQ(NumberIn(column, 40), 2) << column;
    }
    for (int row = 0; row < 40; ++row) {
      ASSERT_EQ(NumberIn(-1, row), 1) << row;
      ASSERT_EQ(NumberIn(70, row), 1) << row;
    }
    // Corners are transparent, edges opaque.
    EXPECT_EQ(Line0(-1, -1), (std::array<std::uint8_t, 4>{11, 3, 8, kBackground}));
    EXPECT_EQ(Line0(5, -1), (std::array<std::uint8_t, 4>{11, 3, 8, 0}));
    EXPECT_EQ(Line0(70, 17), (std::array<std::uint8_t, 4>{11, 3, 8, 0}));
    // Inside the frame nothing changed.
    EXPECT_EQ(GetPixel(CellX(0), CellY(0)), kBackground);
    EXPECT_EQ(GetPixel(CellX(70) - 1, CellY(40) - 1), kBackground);
    // These two cells lie just right of the lower right corner and just below the lower left one.
    EXPECT_EQ(GetPixel(CellX(71), CellY(40)), kBackground);
    EXPECT_EQ(GetPixel(CellX(-1), CellY(41)), kBackground);
  }
}

TEST_F(PicturesTest, DrawBarSliceIsOneShadedLine) {
  Load(2);
  DrawBarSlice(-1, 17, 0x1A);
  // The slice's second argument is a pixel line below PlayfieldY, not a cell row: 40 + 17 = 57.
  // Colour 0x1A is cut to 10; the left pixel is 8 and the right one 2, which is 10 without its 8.
  const int x = CellX(-1), y = PlayfieldY + 17;
  const std::array<std::uint8_t, 8> expected = {8, 10, 10, 10, 10, 10, 10, 2};
  for (int p = 0; p < 8; ++p) EXPECT_EQ(GetPixel(x + p, y), expected[p]) << p;
  EXPECT_EQ(ChangedPixels(), 8);
}

class PictureLoaderTest : public ::testing::Test {
 protected:
  ScratchDirectory scratch_;
};

TEST_F(PictureLoaderTest, RefusesFilesWithTheMessageOrTheRunTimeError) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> file;  // empty with missing: no file at all
    bool missing;
    int exitCode;
    std::string console;
  };
  const std::string prefix = std::string("Fehler beim Laden der Bilder-Datei !!! "_cp);
  std::vector<std::uint8_t> shortLast = PictureFile(8, {{Group(8, 1), {}, {}, Group(8, 2)}});
  shortLast.pop_back();
  std::vector<std::uint8_t> shortFirst = PictureFile(8, {{Group(8, 2), {}, {}, Group(8, 1)}});
  // Leaves the counts and 20 of the group's 32 bytes: the first picture is whole, the second ends
  // after 4 of its 8 shape lines.
  shortFirst.resize(4 + 20);
  // With fewer than three count bytes the program ends in run-time error 100 itself; with three,
  // the same number appears in the loader's own message. Pictures cut short and a pattern count of
  // 0 are both reported as [0]. A file of 65536 bytes gets the memory message, which has no
  // prefix.
  const std::vector<Case> cases = {
      {"missing", {}, true, 1, prefix + "- Datei nicht gefunden.\n"},
      {"empty", {}, false, 100, "Runtime error 100 at 0000:0000.\n"},
      {"two counts", {1, 1}, false, 100, "Runtime error 100 at 0000:0000.\n"},
      {"three counts", {0, 0, 0}, false, 1, prefix + "[100]\n"},
      {"no patterns", PictureFile(8, {{Group(8, 6), {}, {}, {}}}), false, 1, prefix + "[0]\n"},
      {"short last pattern", shortLast, false, 1, prefix + "[0]\n"},
      {"short first picture", shortFirst, false, 1, prefix + "[0]\n"},
      {"too large", std::vector<std::uint8_t>(0x10000, 1), false, 1,
       std::string("Zu wenig Speicher verfügbar !!!\n"_cp)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::testing::StartHeadless();
    // Clears the file of the case before, so that a missing file is really missing wherever its
    // case stands in the table.
    std::filesystem::remove_all(scratch_.path() / "KPICT.VGA");
    if (!c.missing) WriteBytes(scratch_.path() / "KPICT.VGA", c.file);
    AdapterKind = 1;
    EXPECT_EQ(host::testing::ExitCodeOf(LoadPictures), c.exitCode);
    EXPECT_EQ(host::testing::ConsoleText(), c.console);
  }

  host::testing::StartHeadless();
  // A directory of that name exists but cannot be opened as a file, so the message carries error 5
  // instead of the words for a file not found.
  std::filesystem::create_directory(scratch_.path() / "KPICT.EGA");
  AdapterKind = 2;
  EXPECT_EQ(host::testing::ExitCodeOf(LoadPictures), 1);
  EXPECT_EQ(host::testing::ConsoleText(), prefix + "[5]\n");
}

TEST_F(PictureLoaderTest, AcceptsAFileWithExtraBytesAndEmptyGroupsFromTheDataDirectory) {
  std::vector<std::uint8_t> file = PictureFile(6, {{{}, {}, Group(6, 1), Group(6, 1)}});
  file.push_back(0x55);
  // The loader asks for KPICT.EGA, so finding this file also needs a search that ignores case.
  WriteBytes(scratch_.data() / "kpict.ega", file);  // found in the data directory
  AdapterKind = 2;
  EXPECT_EQ(host::testing::ExitCodeOf(LoadPictures), -1);
  EXPECT_EQ(TileHeight, 6);
  EXPECT_EQ(WormPictureCount, 0);
  EXPECT_EQ(WallPictureCount, 1);
  EXPECT_EQ(PatternCount, 1);
}

}  // namespace
