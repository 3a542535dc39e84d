/*
 * Loads four groups of cell pictures from one file and draws them on a grid whose origin callers
 * can move. LoadPictures reads four count bytes and then the groups in the same order through a
 * PictureReader, and publishes the counts only once the file is accepted. The drawing calls look a
 * picture up by its number from 1, skip it silently when it is absent, and plot it either
 * transparently or over the whole cell. Frames are assembled from worm pictures. Cell positions
 * and picture layout both depend on cellLines, which must match the loaded file.
 */
#include "platform/pictures.h"

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "host/cp437.h"
#include "host/host.h"
#include "host/texts.h"
#include "platform/data_file.h"
#include "platform/layout_hooks.h"
#include "platform/screen_pixels.h"
#include "platform/video.h"
#include "program/program.h"

int PlayfieldX = 5;
int PlayfieldY = 40;
std::uint8_t TileHeight = 8;

int WormPictureCount = 0;
int BallPictureCount = 0;
int WallPictureCount = 0;
int PatternCount = 0;

namespace {

// Pictures of groups 1 to 3 lie 16 bytes apart (shape lines, then shade lines), patterns
// 8 bytes apart (shape lines only).
constexpr std::size_t kTwoLayerSlot = 16;
// Slots are sized for 8 lines whatever the adapter. With 6 lines a two-layer picture fills 12 of
// its 16 bytes, the shade starting at byte 6, and the last 4 stay zero.
constexpr std::size_t kPatternSlot = 8;
// Turbo-style run-time error for reading past the end of the file.
constexpr int kReadPastEnd = 100;

std::vector<std::uint8_t> wormPictures;
std::vector<std::uint8_t> ballPictures;
std::vector<std::uint8_t> wallPictures;
std::vector<std::uint8_t> patterns;

[[noreturn]] void StopForPictures(std::string_view detail) {
  std::string line(texts::T("console.pictures_error"));
  line += detail;
  FatalStop(line, false);
}

[[noreturn]] void StopForPictures(int result) {
  StopForPictures("[" + std::to_string(result) + "]");
}

// Reading in the manner of the loader: once an error is pending, later reads do nothing.
struct PictureReader {
  // The reader only borrows the handle; LoadPictures closes it on each path after opening.
  int handle;
  int pending = host::kOk;

  // Reads up to buffer.size() bytes; returns how many arrived.
  std::size_t Read(std::span<std::uint8_t> buffer) {
    if (pending != host::kOk) return 0;
    std::size_t got = 0;
    int result = host::FileRead(handle, buffer, got);
    if (result != host::kOk) {
      pending = result;
      return 0;
    }
    return got;
  }

  // One count byte; a byte that cannot be read leaves an error pending.
  int Count() {
    std::uint8_t count = 0;
    // A read that succeeds but delivers nothing means the file has ended, which becomes error 100.
    // An error already pending from the host keeps its own code.
    if (Read({&count, 1}) != 1 && pending == host::kOk) pending = kReadPastEnd;
    return pending == host::kOk ? count : 0;
  }

  // Reads count pictures of bytesEach bytes into slots slotSize apart; returns the number
  // of bytes the last read delivered.
  std::size_t Group(std::vector<std::uint8_t>& block, int count, std::size_t bytesEach,
                    std::size_t slotSize) {
    // Zeroing first makes the unused tail of a slot, and whatever a short read does not fill,
    // blank.
    block.assign(static_cast<std::size_t>(count) * slotSize, 0);
    std::size_t last = 0;
    for (int i = 0; i < count; ++i)
      last = Read(std::span(block).subspan(static_cast<std::size_t>(i) * slotSize, bytesEach));
    // With count 0 nothing is read and the result is 0.
    return last;
  }
};

// Lines per cell as the drawing routines use them, fixed when the pictures are loaded.
int cellLines = 8;

// Drawing goes through this value and not TileHeight, because the shade offset must fit the data
// in memory even if TileHeight is changed afterwards.
int Lines() {
  return cellLines;
}

// Top-left pixel of cell (column, row).
int CellX(int column) {
  // The origin and the column are both in 8-pixel units: PlayfieldX 5 and column 2 give x 56.
  return 8 * (PlayfieldX + column);
}
int CellY(int row) {
  // Only the row is scaled, as PlayfieldY is already in pixels: origin 40 and row 3 give y 64 with
  // 8 lines, 58 with 6.
  return PlayfieldY + row * Lines();
}

// Picture number picture (from 1) of a block, or nullptr when there is none.
const std::uint8_t* PictureOf(const std::vector<std::uint8_t>& block, int count, int picture,
                              std::size_t slotSize) {
  // The count is tested as well as the block size, so a group whose count is still 0 during
  // loading yields no picture.
  if (picture < 1 || picture > count) return nullptr;
  const std::size_t offset = static_cast<std::size_t>(picture - 1) * slotSize;
  if (offset + slotSize > block.size()) return nullptr;
  return block.data() + offset;
}

// Transparent two-layer: only the pixels of the shape and the shade change.
void DrawTransparent(int column, int row, const std::uint8_t* picture, std::uint8_t colour) {
  const ScreenPixels screen = VisibleScreen();
  const int x = CellX(column);
  const int y = CellY(row);
  const int lines = Lines();
  for (int line = 0; line < lines; ++line) {
    const std::uint8_t shape = picture[line];
    // Shade lines follow directly after the shape lines in use, not at the middle of the slot.
    const std::uint8_t shade = picture[lines + line];
    for (int p = 0; p < 8; ++p) {
      const bool s = (shape >> (7 - p)) & 1;
      const bool d = (shade >> (7 - p)) & 1;
      if (!s && !d) continue;
      std::uint8_t pixel = s ? colour & 0x0F : 0;
      // Shade over shape turns colour 14 into 6; shade alone gives 8, whatever was on the screen
      // before.
      if (d) pixel ^= 0x08;
      screen.Set(x + p, y + line, pixel);
    }
  }
}

// Opaque: the whole cell is replaced, then shaded where shade lines are given.
void DrawOpaque(int column, int row, const std::uint8_t* shapeLines, const std::uint8_t* shadeLines,
                std::uint8_t colour) {
  const ScreenPixels screen = VisibleScreen();
  const int x = CellX(column);
  const int y = CellY(row);
  const int lines = Lines();
  for (int line = 0; line < lines; ++line) {
    const std::uint8_t shape = shapeLines[line];
    const std::uint8_t shade = shadeLines != nullptr ? shadeLines[line] : 0;
    for (int p = 0; p < 8; ++p) {
      // Bits outside the shape give 0, so the cell's old content goes even where the picture is
      // empty.
      std::uint8_t pixel = (shape >> (7 - p)) & 1 ? colour & 0x0F : 0;
      if ((shade >> (7 - p)) & 1) pixel ^= 0x08;
      screen.Set(x + p, y + line, pixel);
    }
  }
}

// Replaces the whole cell, where DrawWormPicture keeps the background; DrawFrame uses it for the
// sides between the corners.
void DrawOpaqueWorm(int column, int row, int picture, std::uint8_t colour) {
  const std::uint8_t* p = PictureOf(wormPictures, WormPictureCount, picture, kTwoLayerSlot);
  if (p != nullptr) DrawOpaque(column, row, p, p + Lines(), colour);
}

}  // namespace

void LoadPictures() {
  std::string_view name;
  if (AdapterKind == 1) {
    TileHeight = 8;
    name = "KPICT.VGA";
  } else {
    TileHeight = 6;
    name = "KPICT.EGA";
  }
  const std::size_t lines = TileHeight;
  int handle = 0;
  int result = OpenDataFile(name, handle);
  // Only a missing file gets the worded message; other codes appear as a number in brackets.
  if (result == host::kFileNotFound) StopForPictures(std::string(texts::T("console.not_found")));
  if (result != host::kOk) StopForPictures(result);
  std::uint32_t size = 0;
  host::FileSize(handle, size);
  if (size > kLargestFreeBlock) {
    host::FileClose(handle);
    StopForMemory();
  }

  PictureReader reader{handle};
  std::array<int, 3> counts{};
  for (int& count : counts) {
    count = reader.Count();
    // A failure in one of the first three counts ends the program with exit code 100, whichever
    // error is pending.
    if (reader.pending != host::kOk) {
      host::FileClose(handle);
      host::ConsoleWriteLine("Runtime error 100 at 0000:0000.");
      host::Exit(kReadPastEnd);
    }
  }
  // This count is not checked here. If it cannot be read, the pending error turns the group reads
  // below into no-ops, and the check after them stops with the picture message, showing [100] at
  // the end of the file.
  const int patternCount = reader.Count();
  // Until the file is accepted no group holds a picture that could be drawn.
  WormPictureCount = BallPictureCount = WallPictureCount = PatternCount = 0;
  // The groups follow one another in the file without offsets, so these four reads must keep this
  // order.
  reader.Group(wormPictures, counts[0], 2 * lines, kTwoLayerSlot);
  reader.Group(ballPictures, counts[1], 2 * lines, kTwoLayerSlot);
  reader.Group(wallPictures, counts[2], 2 * lines, kTwoLayerSlot);
  const std::size_t last = reader.Group(patterns, patternCount, lines, kPatternSlot);
  // Patterns come last, so a complete final pattern shows that the file did not end in an earlier
  // group. A pattern count of 0 leaves last at 0 and is refused too.
  if (reader.pending != host::kOk || last < lines) {
    host::FileClose(handle);
    StopForPictures(reader.pending);
  }
  result = host::FileClose(handle);
  if (result != host::kOk) StopForPictures(result);
  WormPictureCount = counts[0];
  BallPictureCount = counts[1];
  WallPictureCount = counts[2];
  PatternCount = patternCount;
  // Set together with the counts, so pictures and cell height change as one.
  cellLines = TileHeight;
}

void DrawWormPicture(int column, int row, int picture, std::uint8_t colour) {
  const std::uint8_t* p = PictureOf(wormPictures, WormPictureCount, picture, kTwoLayerSlot);
  if (p != nullptr) DrawTransparent(column, row, p, colour);
}

void DrawBallPicture(int column, int row, int picture, std::uint8_t colour) {
  const std::uint8_t* p = PictureOf(ballPictures, BallPictureCount, picture, kTwoLayerSlot);
  if (p != nullptr) DrawTransparent(column, row, p, colour);
}

void DrawWallPicture(int column, int row, int picture, std::uint8_t colour) {
  const std::uint8_t* p = PictureOf(wallPictures, WallPictureCount, picture, kTwoLayerSlot);
  if (p != nullptr) DrawTransparent(column, row, p, colour);
}

// Patterns have no shade lines, hence the null pointer; their clear bits paint colour 0.
void DrawPattern(int column, int row, int picture, std::uint8_t colour) {
  const std::uint8_t* p = PictureOf(patterns, PatternCount, picture, kPatternSlot);
  if (p != nullptr) DrawOpaque(column, row, p, nullptr, colour);
}

// lastDx and lastDy are offsets of the last cell, not sizes: 0 and 0 fill one cell, 3 and 1 fill
// four by two. A negative value fills nothing.
void FillPattern(int column, int row, int lastDx, int lastDy, int picture, std::uint8_t colour) {
  // The inclusive right edge is one pixel before the next cell: with PlayfieldX 5, column 0 and
  // lastDx 3 it is 8 * 9 - 1 = 71. The hook is told even if the pattern does not exist.
  if (layout::AreaFilled != nullptr)
    layout::AreaFilled(
        {CellX(column), CellY(row), CellX(column + lastDx + 1) - 1, CellY(row + lastDy + 1) - 1});
  const std::uint8_t* p = PictureOf(patterns, PatternCount, picture, kPatternSlot);
  if (p == nullptr) return;
  for (int dy = 0; dy <= lastDy; ++dy)
    for (int dx = 0; dx <= lastDx; ++dx) DrawOpaque(column + dx, row + dy, p, nullptr, colour);
}

void DrawFrame(int column, int row, int innerWidth, int innerHeight, std::uint8_t colour) {
  if (layout::FrameDrawn != nullptr)
    layout::FrameDrawn({CellX(column + 1), CellY(row + 1), CellX(column + innerWidth + 1) - 1,
                        CellY(row + innerHeight + 1) - 1});
  // The given cell is the top left corner and the inner size excludes the border: column 2 with
  // innerWidth 10 puts the right side at 13.
  const int right = column + innerWidth + 1;
  const int bottom = row + innerHeight + 1;
  // Pieces are drawn clockwise from the top left. Pictures 3, 4, 6 and 5 are the corners and keep
  // the background in their empty pixels; 2 serves both horizontal sides and 1 both vertical ones.
  DrawWormPicture(column, row, 3, colour);
  for (int c = column + 1; c <= column + innerWidth; ++c) DrawOpaqueWorm(c, row, 2, colour);
  DrawWormPicture(right, row, 4, colour);
  for (int r = row + 1; r <= row + innerHeight; ++r) DrawOpaqueWorm(right, r, 1, colour);
  DrawWormPicture(right, bottom, 6, colour);
  for (int c = column + 1; c <= column + innerWidth; ++c) DrawOpaqueWorm(c, bottom, 2, colour);
  DrawWormPicture(column, bottom, 5, colour);
  for (int r = row + 1; r <= row + innerHeight; ++r) DrawOpaqueWorm(column, r, 1, colour);
}

void DrawBarSlice(int column, int line, std::uint8_t colour) {
  const ScreenPixels screen = VisibleScreen();
  const int x = CellX(column);
  // line counts pixel lines from the grid's top, not cells, so a bar can grow by single lines.
  const int y = PlayfieldY + line;
  const std::uint8_t c = colour & 0x0F;
  screen.Set(x, y, 0x08);
  for (int p = 1; p < 7; ++p) screen.Set(x + p, y, c);
  // The right edge is the colour with its brightness flipped, 12 becoming 4, while the left edge
  // is 8 for any colour.
  screen.Set(x + 7, y, c ^ 0x08);
}

void ResetPicturesState() {
  PlayfieldX = 5;
  PlayfieldY = 40;
  TileHeight = 8;
  WormPictureCount = 0;
  BallPictureCount = 0;
  WallPictureCount = 0;
  PatternCount = 0;
  // Swapping with an empty vector gives the memory back, which clear() would not ensure.
  std::vector<std::uint8_t>().swap(wormPictures);
  std::vector<std::uint8_t>().swap(ballPictures);
  std::vector<std::uint8_t>().swap(wallPictures);
  std::vector<std::uint8_t>().swap(patterns);
  cellLines = 8;
}
