/*
 * Draws a font file and a picture file onto one tall palette image, and a small icon from the
 * pictures alone. RenderGallery checks both files before drawing, because the drawing helpers
 * index the raw bytes without further checks of the file size. It then calls the section functions
 * from top to bottom; they take the y where they start and return the y where the next one may
 * begin. They all write into one Canvas, whose lowest drawn line helps decide where the finished
 * image is cut.
 */
#include "assets/gallery.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "assets/font_compiler.h"
#include "assets/picture_compiler.h"
#include "platform/mini_font.h"

namespace assets {

namespace {

constexpr int kWidth = 640;
// Height of the working canvas, not of the result; RenderGallery cuts off the unused part. Drawing
// below it is dropped without an error.
constexpr int kMaxHeight = 4000;

struct Canvas {
  IndexedImage image;
  int used = 0;  // lowest line drawn so far + 1

  // Pixels outside the image are ignored, so callers may draw partly over an edge. A drawn pixel
  // counts towards used even when its colour is 0.
  void Put(int x, int y, std::uint8_t colour) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
    image.pixels[static_cast<std::size_t>(y * image.width + x)] = colour;
    used = std::max(used, y + 1);
  }
  // Leaves used alone: the callers put the same pixel before they XOR it, so the line is already
  // counted.
  void Xor(int x, int y, std::uint8_t value) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
    image.pixels[static_cast<std::size_t>(y * image.width + x)] ^= value;
  }
  // Both corners belong to the rectangle.
  void Fill(int x1, int y1, int x2, int y2, std::uint8_t colour) {
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) Put(x, y, colour);
  }
};

// The measures and file bytes shared by the drawing functions. The two pointers are borrowed, so
// the vectors must outlive the drawing. RenderIcon leaves font null, which is why glyph text
// cannot be drawn from there.
struct Art {
  int tileHeight = 0;   // 8 or 6
  int glyphHeight = 0;  // 16 or 11
  int rowPitch = 0;     // 20 or 15
  bool vga = true;
  const std::vector<std::uint8_t>* font = nullptr;
  const std::vector<std::uint8_t>* pictures = nullptr;
  PictureFileLayout layout;
};

// Text in the program's font, as the program draws it: the whole cell replaced, then
// the shade layer XORed with 8.
void DrawGlyph(Canvas& canvas, const Art& art, int x, int y, std::uint8_t colour, std::uint8_t ch) {
  const std::vector<std::uint8_t>& font = *art.font;
  const int glyph = font[ch];
  // A character without a glyph leaves its cell untouched, while DrawString still moves on by 16
  // pixels and so shows a gap.
  if (glyph == 0) return;
  // Map numbers start at 1: glyph 3 at height 16 begins at 256 + 2 * 64 = 384. RenderGallery has
  // checked that no map entry exceeds the number of records.
  const std::size_t record =
      kFontMapSize + static_cast<std::size_t>((glyph - 1) * FontGlyphBytes(art.glyphHeight));
  for (int r = 0; r < art.glyphHeight; ++r) {
    const std::size_t shape = record + static_cast<std::size_t>(2 * r);
    // The shade layer follows the complete shape layer, two bytes per row later: 32 bytes on at
    // height 16, 22 at height 11.
    const std::size_t shade = shape + static_cast<std::size_t>(2 * art.glyphHeight);
    const int shapeBits = font[shape] << 8 | font[shape + 1];
    const int shadeBits = font[shade] << 8 | font[shade + 1];
    for (int p = 0; p < 16; ++p) {
      const int bit = 0x8000 >> p;
      canvas.Put(x + p, y + r, (shapeBits & bit) ? colour : 0);
      // Must come after Put, which sets the value to be changed. With colour 2, a shaded shape
      // pixel becomes 10 and a shaded background pixel 8.
      if (shadeBits & bit) canvas.Xor(x + p, y + r, 8);
    }
  }
}

void DrawString(Canvas& canvas, const Art& art, int x, int y, std::uint8_t colour,
                std::string_view text) {
  for (char c : text) {
    DrawGlyph(canvas, art, x, y, colour, static_cast<std::uint8_t>(c));
    x += 16;
  }
}

// Draws mini-font text over whatever is there, setting no background pixels. One glyph byte holds
// two screen lines of four pixels, the upper line in the high half: 0xA5 sets pixels 0 and 2 of
// the first line and pixels 1 and 3 of the second.
void DrawSmall(Canvas& canvas, const Art& art, int x, int y, std::uint8_t colour,
               std::string_view text) {
  for (char c : text) {
    const std::span<const std::uint8_t> glyph =
        SmallGlyphBytes(static_cast<std::uint8_t>(c), art.vga);
    for (std::size_t i = 0; i < glyph.size(); ++i) {
      const int line = y + 2 * static_cast<int>(i);
      for (int j = 0; j < 4; ++j) {
        if (glyph[i] & (0x80 >> j)) canvas.Put(x + j, line, colour);
        if (glyph[i] & (0x08 >> j)) canvas.Put(x + j, line + 1, colour);
      }
    }
    // Four pixels of glyph and one of space.
    x += 5;
  }
}

enum class Mode { Transparent, Opaque, Pattern };

// Picture `number` (1-based) of group `group` (0..3) at pixel (x, y).
void DrawPicture(Canvas& canvas, const Art& art, int group, int number, int x, int y,
                 std::uint8_t colour, Mode mode) {
  // A number outside the group draws nothing. Sections can therefore ask for a pattern or ball the
  // file lacks without reading past its bytes.
  if (number < 1 || number > art.layout.count[group]) return;
  const std::vector<std::uint8_t>& file = *art.pictures;
  const int h = art.tileHeight;
  const std::size_t start =
      art.layout.offset[group] + static_cast<std::size_t>((number - 1) * PictureBytes(group, h));
  for (int r = 0; r < h; ++r) {
    const int shape = file[start + static_cast<std::size_t>(r)];
    // Pictures of group 3 have no shade layer; reading one would take bytes of the next picture or
    // run past the end of the file.
    const int shade = group == 3 ? 0 : file[start + static_cast<std::size_t>(h + r)];
    for (int p = 0; p < 8; ++p) {
      const int bit = 0x80 >> p;
      // In transparent mode a pixel set in neither layer keeps what was there. A pixel that is
      // only shaded is first cleared to 0, so that the XOR below gives 8 whatever the background
      // was. With colour 2, the results are 2 for shape, 10 for shape with shade and 8 for shade
      // alone. The other two modes replace the whole cell.
      if (mode == Mode::Transparent) {
        if (shade & bit) canvas.Put(x + p, y + r, 0);
        if (shape & bit) canvas.Put(x + p, y + r, colour);
      } else {
        canvas.Put(x + p, y + r, (shape & bit) ? colour : 0);
      }
      if (shade & bit) canvas.Xor(x + p, y + r, 8);
    }
  }
}

// A grid of cells with its origin at pixel (x, y), like the game's picture grid.
struct Grid {
  Canvas* canvas;
  const Art* art;
  int x, y;
  // Columns are 8 pixels wide and rows one tile high, and negative cells are allowed, as the
  // frames use them. Group 3 is drawn as a pattern whatever mode the caller passes.
  void Picture(int group, int number, int column, int row, std::uint8_t colour,
               Mode mode = Mode::Transparent) const {
    DrawPicture(*canvas, *art, group, number, x + 8 * column, y + art->tileHeight * row, colour,
                group == 3 ? Mode::Pattern : mode);
  }
  // lastDx and lastDy are the distances to the last cell, not sizes: 5 and 3 fill six columns and
  // four rows.
  void FillPattern(int column, int row, int lastDx, int lastDy, int pattern,
                   std::uint8_t colour) const {
    for (int r = row; r <= row + lastDy; ++r)
      for (int c = column; c <= column + lastDx; ++c) Picture(3, pattern, c, r, colour);
  }
  // The given cell is the top left corner of the border itself, and the inner size leaves the
  // border out. Frame(-1, -1, 34, 14) thus encloses columns 0 to 33 and rows 0 to 13, with its
  // lower right corner at (34, 14).
  void Frame(int column, int row, int innerWidth, int innerHeight, std::uint8_t colour) const {
    const int right = column + innerWidth + 1, bottom = row + innerHeight + 1;
    Picture(0, 3, column, row, colour);
    for (int c = column + 1; c <= column + innerWidth; ++c)
      Picture(0, 2, c, row, colour, Mode::Opaque);
    Picture(0, 4, right, row, colour);
    for (int r = row + 1; r <= row + innerHeight; ++r)
      Picture(0, 1, right, r, colour, Mode::Opaque);
    Picture(0, 6, right, bottom, colour);
    for (int c = column + 1; c <= column + innerWidth; ++c)
      Picture(0, 2, c, bottom, colour, Mode::Opaque);
    Picture(0, 5, column, bottom, colour);
    for (int r = row + 1; r <= row + innerHeight; ++r)
      Picture(0, 1, column, r, colour, Mode::Opaque);
  }
};

// Directions are 0 right, 1 down, 2 left and 3 up, with rows growing downwards. The cells must be
// neighbours: the tests run in order, so a diagonal step would count as right or down, and two
// equal cells as up.
int Heading(std::pair<int, int> from, std::pair<int, int> to) {
  if (to.first > from.first) return 0;
  if (to.second > from.second) return 1;
  if (to.first < from.first) return 2;
  return 3;
}

// A worm along a path of neighbouring cells, tail first, with the game's choice of pieces.
void DrawWorm(const Grid& grid, const std::vector<std::pair<int, int>>& path, std::uint8_t colour) {
  // The path needs at least two cells, since the tail looks at its successor and the head at its
  // predecessor. With exactly two, the loop below does not run.
  const std::size_t n = path.size();
  for (std::size_t i = 1; i + 1 < n; ++i) {
    const int p = Heading(path[i - 1], path[i]);
    const int h = Heading(path[i], path[i + 1]);
    // The default serves the two turns not listed below: right then up, and down then left. Both
    // join the left and upper sides of the cell, so they share one corner piece. For the same
    // reason the other corners have two pairs of headings each.
    int picture = 6;
    if (p == h)
      picture = (h == 1 || h == 3) ? 1 : 2;
    else if ((p == 3 && h == 0) || (p == 2 && h == 1))
      picture = 3;
    else if ((p == 3 && h == 2) || (p == 0 && h == 1))
      picture = 4;
    else if ((p == 1 && h == 0) || (p == 2 && h == 3))
      picture = 5;
    grid.Picture(0, picture, path[i].first, path[i].second, colour);
  }
  const auto tail = path[0], next = path[1];
  // The tail piece depends on which side the next cell lies: a tail to the left of its neighbour
  // takes picture 9.
  const int tailPicture = tail.first > next.first     ? 10
                          : tail.first < next.first   ? 9
                          : tail.second < next.second ? 8
                                                      : 7;
  grid.Picture(0, tailPicture, tail.first, tail.second, colour);
  // Indexed by heading, so the order is right, down, left, up.
  constexpr std::array<int, 4> kHeads = {14, 11, 13, 12};
  grid.Picture(0, kHeads[static_cast<std::size_t>(Heading(path[n - 2], path[n - 1]))],
               path[n - 1].first, path[n - 1].second, colour);
}

// Lists the cells from the start, which is included, so the path has one cell more than the sum of
// the steps. Start (0, 3) with moves {0, 2} and {3, 2} gives (0, 3), (1, 3), (2, 3), (2, 2), (2,
// 1).
std::vector<std::pair<int, int>> Path(std::pair<int, int> start,
                                      std::initializer_list<std::pair<int, int>> moves) {
  // moves: (heading, steps)
  std::vector<std::pair<int, int>> cells{start};
  for (auto [heading, steps] : moves)
    for (int s = 0; s < steps; ++s) {
      // A copy, because the vector may move its elements when the new cell is added.
      auto cell = cells.back();
      if (heading == 0) ++cell.first;
      if (heading == 1) ++cell.second;
      if (heading == 2) --cell.first;
      if (heading == 3) --cell.second;
      cells.push_back(cell);
    }
  return cells;
}

std::string Number(int n) {
  return std::to_string(n);
}

// Labels sit at the left of each section, 5-pixel mini-font characters in colour 15.
int Title(Canvas& canvas, const Art& art, int y, std::string_view title) {
  DrawSmall(canvas, art, 8, y, 15, title);
  return y + 12;
}

// Shows the character set in two colours, 32 codes to a row, and then the sample lines.
int DrawFontSection(Canvas& canvas, const Art& art, int y) {
  const std::vector<std::uint8_t>& font = *art.font;
  for (std::uint8_t colour : {std::uint8_t{2}, std::uint8_t{4}}) {
    y = Title(canvas, art, y, "FONT IN FARBE " + Number(colour));
    for (int block = 0; block < 8; ++block) {
      bool any = false;
      for (int i = 0; i < 32; ++i) any = any || font[static_cast<std::size_t>(block * 32 + i)];
      // A block of 32 codes without glyphs takes no row at all.
      if (!any) continue;
      static constexpr char kHex[] = "0123456789ABCDEF";
      // A block spans two hexadecimal rows of 16 codes, and the label names the first: block 3
      // starts at code 0x60 and is labelled 60.
      const std::string label = {kHex[block * 2], '0'};
      DrawSmall(canvas, art, 8, y + 2, 7, label);
      for (int i = 0; i < 32; ++i)
        DrawGlyph(canvas, art, 40 + 16 * (i % 32), y, colour,
                  static_cast<std::uint8_t>(block * 32 + i));
      y += art.rowPitch;
    }
    y += 4;
  }
  // A few lines as the program shows them (code page 437 bytes).
  const std::array<std::pair<std::uint8_t, std::string_view>, 4> samples = {{
      {3,
       "Oh wie \x94"
       "de DOS doch ist !!!"},
      {2, "Anf\x84nger  Normal  Experte\x88\x88"},
      {14, "\x8E\x99\x9A \x84\x94\x81 \xE1  \x89 \x8C \x87  \x88 \x8A  (0123456789)"},
      {7, "Verk\x81rzungsfeld  Wurmloch"},
  }};
  // The first sample's literal is split after \x94 because a hexadecimal escape takes in all hex
  // digits that follow, and the d and e of the next word would become part of it.
  for (const auto& [colour, text] : samples) {
    DrawString(canvas, art, 40, y, colour, text);
    y += art.rowPitch;
  }
  return y + 4;
}

int DrawMiniFontSection(Canvas& canvas, const Art& art, int y) {
  y = Title(canvas, art, y, "MINI-FONT");
  std::string all = "ABCDEFGHIJKLMNOPQRSTUVWXYZ ";
  // Codes 0 to 11 are glyphs here too. The 0 is an ordinary character in a std::string and does
  // not end the text.
  for (char c = 0; c <= 11; ++c) all += c;
  all += " 0123456789";
  // A box two pixels larger than the text on the left and two lines larger above and below. The 50
  // characters take 250 pixels, so it runs from x 38 to 292.
  canvas.Fill(38, y - 2, 42 + 5 * static_cast<int>(all.size()), y + 2 * (art.vga ? 4 : 3) + 1, 1);
  DrawSmall(canvas, art, 40, y, 15, all);
  y += 2 * (art.vga ? 4 : 3) + 6;
  // The 30 is a fixed width for the 29 characters drawn below; a longer text needs a larger
  // number.
  canvas.Fill(38, y - 2, 42 + 5 * 30, y + 2 * (art.vga ? 4 : 3) + 1, 7);
  using namespace std::string_view_literals;
  // The sv suffix keeps the length of the literal. Built from a plain pointer, the view would end
  // at the zero byte after \x02.
  DrawSmall(canvas, art, 40, y, 0, "VERSCHIEBE \x02\x00 (JA/NEIN) - OK!"sv);
  return y + 2 * (art.vga ? 4 : 3) + 10;
}

// Draws a whole group, 24 pictures to a line with an empty column between neighbours. A line takes
// two rows, one for pictures and one for their numbers: 30 pictures give 1 to 24 on row 0 and 25
// to 30 on row 2. A background of 0 means none; otherwise it is a pattern number.
int DrawPictureRow(Canvas& canvas, const Art& art, int y, int group, std::uint8_t colour,
                   int background) {
  const int count = art.layout.count[group];
  Grid grid{&canvas, &art, 40, y};
  int row = 0;
  for (int i = 1; i <= count; i += 24, row += 2) {
    const int last = std::min(count, i + 23);
    // Reaches one cell beyond the pictures on both sides, and must be drawn first because patterns
    // replace the whole cell.
    if (background > 0) grid.FillPattern(-1, row, 2 * (last - i) + 2, 0, background, 1);
    for (int k = i; k <= last; ++k) grid.Picture(group, k, 2 * (k - i), row, colour);
    for (int k = i; k <= last; k += 1)
      if (k % 2 == 1 || count <= 14)
        DrawSmall(canvas, art, 40 + 16 * (k - i), y + art.tileHeight * (row + 1) + 2, 7, Number(k));
  }
  return y + art.tileHeight * row + 10;
}

// Draws the same pieces on plain ground and on patterns 1 and 2, which shows what their
// transparent pixels let through.
int DrawWormSection(Canvas& canvas, const Art& art, int y) {
  y = Title(canvas, art, y, "WURM 1-" + Number(art.layout.count[0]) + " IN FARBE 2, 3, 14");
  y = DrawPictureRow(canvas, art, y, 0, 2, 0);
  y = DrawPictureRow(canvas, art, y, 0, 3, 1);
  y = DrawPictureRow(canvas, art, y, 0, 14, 2);
  return y;
}

int DrawBallSection(Canvas& canvas, const Art& art, int y) {
  y = Title(canvas, art, y, "KUGELN 1-" + Number(art.layout.count[1]) + " IN FARBE 2-7");
  Grid grid{&canvas, &art, 40, y};
  const int count = art.layout.count[1];
  // Colours 2 to 7 take the even rows 0 to 10, so row 12 below is the first free one and holds the
  // numbers. The balls of a colour stay on one line without wrapping; 38 fit into the 640 pixels.
  for (int colour = 2; colour <= 7; ++colour) {
    const int row = 2 * (colour - 2);
    grid.FillPattern(-1, row, 2 * count, 0, 1, 1);
    for (int k = 1; k <= count; ++k)
      grid.Picture(1, k, 2 * (k - 1), row, static_cast<std::uint8_t>(colour));
    DrawSmall(canvas, art, 8, y + art.tileHeight * row, 7, Number(colour));
  }
  for (int k = 1; k <= count; ++k)
    DrawSmall(canvas, art, 40 + 16 * (k - 1), y + art.tileHeight * 12, 7, Number(k));
  return y + art.tileHeight * 12 + 12;
}

int DrawWallSection(Canvas& canvas, const Art& art, int y) {
  y = Title(canvas, art, y, "MAUERN UND FELDER 1-" + Number(art.layout.count[2]) + " IN FARBE 7");
  y = DrawPictureRow(canvas, art, y, 2, 7, 1);
  // Each wall look as a block, to show how neighbouring walls join.
  Grid grid{&canvas, &art, 40, y};
  const int count = art.layout.count[2];
  int column = 0, row = 0;
  // A block is four by three cells with the lower right one left out, so that an inner corner
  // shows as well.
  for (int k = 9; k <= count; ++k) {
    grid.FillPattern(column - 1, row, 5, 3, 1, 1);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 4; ++c)
        if (!(r == 2 && c == 3)) grid.Picture(2, k, column + c, row + r, std::uint8_t{7});
    DrawSmall(canvas, art, 40 + 8 * column, y + art.tileHeight * (row + 3) + 1, 7, Number(k));
    column += 6;
    // Twelve blocks fit side by side: the last starts at column 66 and ends within 72. The five
    // rows hold three of wall, one for the number and one of space.
    if (column + 6 > 72) column = 0, row += 5;
  }
  // Counts a row that was begun but not filled; after a wrap on the last block, row has already
  // moved on.
  if (column != 0) row += 5;
  return y + art.tileHeight * row + 6;
}

int DrawPatternSection(Canvas& canvas, const Art& art, int y) {
  y = Title(canvas, art, y, "MUSTER 1-" + Number(art.layout.count[3]) + " IN FARBE 1");
  Grid grid{&canvas, &art, 40, y};
  const int count = art.layout.count[3];
  int column = 0, row = 0;
  // A sample covers six by five cells. With a step of 9 columns, eight of them fit on a line, from
  // column 0 to column 63.
  for (int k = 1; k <= count; ++k) {
    grid.FillPattern(column, row, 5, 4, k, 1);
    DrawSmall(canvas, art, 40 + 8 * column, y + art.tileHeight * (row + 5) + 2, 7, Number(k));
    column += 9;
    if (column + 6 > 72) column = 0, row += 7;
  }
  if (column != 0) row += 7;
  return y + art.tileHeight * row + 6;
}

// A small room as the game draws it: frame, pattern, elements, balls, a worm, the gate.
int DrawSceneSection(Canvas& canvas, const Art& art, int y) {
  y = Title(canvas, art, y, "SPIELFELD");
  const int patterns = art.layout.count[3];
  int column = 0;
  for (int scene = 0; scene < 2; ++scene) {
    // The origin leaves one cell to the left and one above for the frame, which starts at (-1,
    // -1). The second scene lies 37 columns to the right, so its origin is at x 344 and its frame
    // ends before x 624.
    Grid grid{&canvas, &art, 48 + 8 * column, y + art.tileHeight};
    const int width = 34, height = 14;
    grid.Frame(-1, -1, width, height, 3);
    // The second scene takes pattern 5, or the last one if the file has fewer.
    grid.FillPattern(0, 0, width - 1, height - 1, scene == 0 ? 1 : std::min(patterns, 5), 1);
    // The open gate in the top edge.
    const int gate = width / 2;
    // Patterns replace the whole cell, so this wipes three cells of the finished frame, columns 16
    // to 18. It has to follow Frame.
    for (int c = gate - 1; c <= gate + 1; ++c)
      grid.Picture(3, scene == 0 ? 1 : std::min(patterns, 5), c, -1, 1);
    // The tail pieces of the worm close the cut ends of the frame: 10 ends a line coming from the
    // left, 9 one coming from the right.
    grid.Picture(0, 10, gate - 1, -1, 3);
    grid.Picture(0, 9, gate + 1, -1, 3);
    // Walls in one look, fields, one-way fields, teleporters and a shortener.
    const int look = 9 + (scene == 0 ? 0 : 3);
    for (int c = 3; c <= 12; ++c) grid.Picture(2, look, c, 10, 7);
    for (int r = 4; r <= 9; ++r) grid.Picture(2, look, 12, r, 7);
    for (int c = 22; c <= 30; ++c) grid.Picture(2, look + 1, c, 4, 7);
    // The remainder cycles through pictures 3 to 6, starting with 4 at row 5.
    for (int r = 5; r <= 11; ++r) grid.Picture(2, 3 + (r % 4), 26, r, 7);
    grid.Picture(2, 1, 2, 2, 7);
    grid.Picture(2, 1, 30, 12, 7);
    grid.Picture(2, 7, 6, 6, 7);
    grid.Picture(2, 2, 20, 10, 7);
    grid.Picture(2, 8, 21, 10, 7);
    for (int k = 1; k <= art.layout.count[1]; ++k)
      grid.Picture(1, k, 1 + 3 * k, 1 + (k % 3), static_cast<std::uint8_t>(2 + k % 6));
    // The worm has 32 cells and ends at (18, 6) heading down. On its way up it passes column 13,
    // just beside the wall in column 12; changes to either must keep them apart.
    DrawWorm(grid, Path({2, 13}, {{0, 14}, {3, 5}, {2, 3}, {3, 3}, {0, 5}, {1, 1}}), 2);
    column += width + 3;
  }
  // Sixteen rows hold the frame and its inside, and one more separates the scene from what
  // follows.
  return y + art.tileHeight * 17 + 6;
}

}  // namespace

bool RenderGallery(const std::vector<std::uint8_t>& font, const std::string& fontName,
                   const std::vector<std::uint8_t>& pictures, const std::string& pictureName,
                   IndexedImage& image, Failure& failure) {
  Art art;
  if (!ReadPictureLayout(pictures, art.layout)) {
    failure = {pictureName, 0, "not a picture file: its size does not fit its four counts"};
    return false;
  }
  // DrawPicture skips missing numbers silently, so a file that is too small has to be refused
  // here. The worm's head pieces go up to 14.
  if (art.layout.count[0] < 14 || art.layout.count[2] < 24) {
    failure = {pictureName, 0, "the file has fewer than 14 worm or 24 wall pictures"};
    return false;
  }
  art.tileHeight = art.layout.height;
  // The picture height alone decides the adapter, and with it the glyph height the font must have.
  art.vga = art.tileHeight == 8;
  art.glyphHeight = art.vga ? 16 : 11;
  art.rowPitch = art.vga ? 20 : 15;
  const int glyphBytes = FontGlyphBytes(art.glyphHeight);
  // The first test guards the second: the subtraction is unsigned and would wrap around for a file
  // shorter than the map.
  if (font.size() < kFontMapSize || (font.size() - kFontMapSize) % glyphBytes != 0) {
    failure = {fontName, 0,
               "not a font file of " + Number(art.glyphHeight) + "-line glyphs (size " +
                   Number(static_cast<int>(font.size())) + ")"};
    return false;
  }
  const int glyphs = static_cast<int>((font.size() - kFontMapSize) / glyphBytes);
  // Makes sure that a map entry cannot send DrawGlyph past the end of the file. An entry of 0
  // passes, as it means no glyph.
  for (int c = 0; c < kFontMapSize; ++c)
    if (font[static_cast<std::size_t>(c)] > glyphs) {
      failure = {fontName, 0,
                 "character " + Number(c) + " names glyph " +
                     Number(font[static_cast<std::size_t>(c)]) + " of " + Number(glyphs)};
      return false;
    }
  art.font = &font;
  art.pictures = &pictures;

  Canvas canvas;
  canvas.image = {kWidth, kMaxHeight,
                  std::vector<std::uint8_t>(static_cast<std::size_t>(kWidth * kMaxHeight), 0)};
  int y = 6;
  y = Title(canvas, art, y,
            art.vga ? "KELVO - VGA (8 ZEILEN JE BILD, 16 JE ZEICHEN)"
                    : "KELVO - EGA (6 ZEILEN JE BILD, 11 JE ZEICHEN)");
  y = DrawFontSection(canvas, art, y + 4);
  y = DrawMiniFontSection(canvas, art, y);
  y = DrawWormSection(canvas, art, y);
  y = DrawBallSection(canvas, art, y);
  y = DrawWallSection(canvas, art, y);
  y = DrawPatternSection(canvas, art, y);
  y = DrawSceneSection(canvas, art, y);
  // Keeps four empty lines below the lower of the last section's end and the lowest drawn pixel,
  // without exceeding the canvas.
  canvas.image.height = std::min(kMaxHeight, std::max(y, canvas.used) + 4);
  // The pixels are stored row by row and the width stays the same, so shortening the vector
  // removes exactly the bottom lines.
  canvas.image.pixels.resize(static_cast<std::size_t>(canvas.image.width * canvas.image.height));
  image = std::move(canvas.image);
  return true;
}

bool RenderIcon(const std::vector<std::uint8_t>& pictures, const std::string& pictureName,
                IndexedImage& image, Failure& failure) {
  Art art;
  if (!ReadPictureLayout(pictures, art.layout)) {
    failure = {pictureName, 0, "not a picture file: its size does not fit its four counts"};
    return false;
  }
  // These counts cover what is drawn below: worm pieces up to 14 and ball 1. The fixed height of 8
  // makes the cells square.
  if (art.layout.height != 8 || art.layout.count[0] < 14 || art.layout.count[1] < 1 ||
      art.layout.count[3] < 1) {
    failure = {pictureName, 0, "the icon is drawn from the VGA pictures (8 lines, 14 worm pieces)"};
    return false;
  }
  art.tileHeight = 8;
  art.pictures = &pictures;
  Canvas canvas;
  canvas.image = {kIconSize, kIconSize,
                  std::vector<std::uint8_t>(kIconSize * kIconSize, kIconClear)};
  // Four by four cells: the worm comes round a corner towards a ball. The pictures are
  // drawn transparently, so what they leave stays clear.
  const Grid grid{&canvas, &art, 0, 0};
  // The cells are (0, 3), (1, 3), (2, 3), (2, 2) and (2, 1), so the head looks up at the ball in
  // (2, 0). The pieces used are 9, 2, 6, 1 and 12.
  DrawWorm(grid, Path({0, 3}, {{0, 2}, {3, 2}}), 2);
  grid.Picture(1, 1, 2, 0, 4);
  image = std::move(canvas.image);
  return true;
}

// Enlarges by repeating pixels, so the result holds no palette index that the source lacks. At
// factor 2, columns 4 and 5 both come from column 2. A factor of 1 or less returns an unchanged
// copy.
IndexedImage ScaleImage(const IndexedImage& image, int factor) {
  if (factor <= 1) return image;
  IndexedImage scaled{image.width * factor, image.height * factor, {}};
  // Both sides are widened before the multiplication, so a large result does not overflow int.
  scaled.pixels.resize(static_cast<std::size_t>(scaled.width) *
                       static_cast<std::size_t>(scaled.height));
  for (int y = 0; y < scaled.height; ++y)
    for (int x = 0; x < scaled.width; ++x)
      scaled.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(scaled.width) +
                    static_cast<std::size_t>(x)] =
          image
              .pixels[static_cast<std::size_t>(y / factor) * static_cast<std::size_t>(image.width) +
                      static_cast<std::size_t>(x / factor)];
  return scaled;
}

}  // namespace assets
