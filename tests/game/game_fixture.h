// A small world for the game's tests: a picture file and a font whose pictures and glyphs
// can be read back from the screen, scenery files built from a few lines, and the game
// started headless on them.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "game/balls.h"
#include "game/game.h"
#include "game/room.h"
#include "game/status.h"
#include "game/worm.h"
#include "host/host.h"
#include "host/testing.h"
#include "platform/font.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/pictures.h"
#include "platform/video.h"
#include "program/program.h"
#include "scenery/format.h"
#include "scenery/highscores.h"
#include "scenery/scenery.h"
#include "support/helpers.h"
#include "support/resets.h"
#include "support/scenery_writer.h"

namespace fixture {

inline constexpr int kWormPictures = 14, kBallPictures = 8, kWallPictures = 24, kPatterns = 16;

// Picture p of every group has p as the bits of its top line and a full second line, so
// the picture in a cell and its colour can be read back. The two-layer pictures have a full
// shade, so each covers its whole cell (in colour XOR 8, the rest in 8).
inline std::vector<std::uint8_t> PictureFile() {
  std::vector<std::uint8_t> out = {kWormPictures, kBallPictures, kWallPictures, kPatterns};
  for (int count : {kWormPictures, kBallPictures, kWallPictures})
    for (int p = 1; p <= count; ++p) {
      out.push_back(static_cast<std::uint8_t>(p));
      for (int line = 1; line < 8; ++line) out.push_back(0xFF);
      for (int line = 0; line < 8; ++line) out.push_back(0xFF);
    }
  for (int p = 1; p <= kPatterns; ++p) {
    out.push_back(static_cast<std::uint8_t>(p));
    for (int line = 1; line < 8; ++line) out.push_back(0xFF);
  }
  return out;
}

// Every character has a glyph whose top row holds the character code in its left half and
// a full right half, so text can be read back from the screen.
inline std::vector<std::uint8_t> FontFile() {
  std::vector<std::uint8_t> out(256, 0);
  for (int c = 1; c < 256; ++c) out[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c);
  for (int c = 1; c < 256; ++c) {
    std::array<std::uint8_t, 64> glyph{};
    glyph[0] = static_cast<std::uint8_t>(c);
    glyph[1] = 0xFF;
    out.insert(out.end(), glyph.begin(), glyph.end());
  }
  return out;
}

struct Room {
  std::array<std::uint8_t, kRoomInfoSize> info = defaultRoomInfo;
  std::vector<WallElement> elements;

  Room& Set(std::size_t offset, std::uint8_t value) {
    info[offset] = value;
    return *this;
  }
  Room& SetWord(std::size_t offset, std::uint16_t value) {
    info[offset] = static_cast<std::uint8_t>(value & 0xFF);
    info[offset + 1] = static_cast<std::uint8_t>(value >> 8);
    return *this;
  }
  // Only kind k (all weight on it), with its looks, colours and pace range.
  Room& OnlyKind(int k, std::uint8_t looks = 1, std::uint8_t colours = 0x04,
                 std::uint8_t speedRange = 0) {
    for (std::size_t i = 0; i < 64; ++i) info[i] = 0;
    std::size_t at = 4 * static_cast<std::size_t>(k);
    info[at] = 1;
    info[at + 1] = colours;
    info[at + 2] = looks;
    info[at + 3] = speedRange;
    return SetWord(kWeightSumOffset, 1);
  }
  Room& Add(int column, int row, ElementClass c, int parameter = 0) {
    elements.push_back({static_cast<std::uint8_t>(column), static_cast<std::uint8_t>(row),
                        MakeElementKind(c, static_cast<std::uint8_t>(parameter))});
    return *this;
  }
  Room& AddKind(int column, int row, std::uint8_t kind) {
    elements.push_back({static_cast<std::uint8_t>(column), static_cast<std::uint8_t>(row), kind});
    return *this;
  }
};

// A plain room: one "Normal" ball kind, fixed wall looks, pattern 1, no open border.
inline Room PlainRoom() {
  Room r;
  r.OnlyKind(0);
  r.SetWord(kPatternSetOffset, 0x0001);
  r.Set(kWallModeOffset, 0);
  r.Set(kStartBallsOffset, 5);
  return r;
}

struct Scenery {
  std::vector<Room> rooms = {PlainRoom()};
  // Points of entries 0..10 (place p is entry p).
  std::array<std::int32_t, 11> scores = {20000, 10000, 900, 800, 700, 600, 500, 400, 300, 200, 100};
};

// The tests' scenery writer's file with the rooms and the scores above.
inline std::vector<std::uint8_t> SceneryBytes(const Scenery& s) {
  kelvo_test::TestScenery file;
  file.rooms.clear();
  for (const Room& r : s.rooms) file.rooms.push_back({r.info, r.elements});
  std::vector<std::uint8_t> out = kelvo_test::SceneryBytes(file);
  std::span<std::uint8_t> entries(out.data() + HighScoreBlockOffset(file.longName.size()),
                                  kHighScoreBlockSize);
  for (int e = 0; e < 11; ++e)
    StoreHighScoreEntry(entries, e,
                        {std::string(20, ' '), s.scores[static_cast<std::size_t>(e)], 0});
  return out;
}

// Pixel position of the top-left corner of playfield cell (column, row).
inline int CellX(int column) {
  return 8 * (PlayfieldX + column);
}
inline int CellY(int row) {
  return PlayfieldY + row * TileHeight;
}

// The colour a cell was last drawn in (0 when nothing was drawn there): the colour of its
// full second line, shaded (8..15) for the two-layer pictures.
inline int CellColour(int column, int row) {
  int shown = GetPixel(CellX(column) + 3, CellY(row) + 1);
  return shown >= 8 ? shown ^ 8 : shown;
}

// The picture number drawn in a cell: the bits of its top line in the cell's colour.
inline int CellPicture(int column, int row) {
  int colour = GetPixel(CellX(column) + 3, CellY(row) + 1);
  int picture = 0;
  for (int p = 0; p < 8; ++p)
    if (GetPixel(CellX(column) + p, CellY(row)) == colour) picture |= 0x80 >> p;
  return picture;
}

// The characters shown in the text cells from (column, row) on ('\0' where no glyph is).
inline std::string TextAt(int column, int row, int length) {
  std::string text;
  for (int i = 0; i < length; ++i) {
    int x = 8 * (TextOriginX + 2 * (column + i));
    int y = TextOriginY + row * TextRowHeight;
    if (GetPixel(x + 8, y) == 0) {
      text.push_back('\0');
      continue;
    }
    int code = 0;
    for (int p = 0; p < 8; ++p)
      if (GetPixel(x + p, y) != 0) code |= 0x80 >> p;
    text.push_back(static_cast<char>(code));
  }
  return text;
}

// The colour a text cell was drawn in.
inline int TextColourAt(int column, int row) {
  return GetPixel(8 * (TextOriginX + 2 * column) + 8, TextOriginY + row * TextRowHeight);
}

}  // namespace fixture

// The machine started headless with the fixture's pictures and font in the working folder,
// a scenery loaded and a game started in room 1 at level 1, absolute steering, manual
// play, without the mouse.
class GameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_.emplace("kelvo-game");
    dir_ = scratch_->path();
    inside_.emplace(dir_);
    kelvo_test::WriteBytes(dir_ / "KPICT.VGA", fixture::PictureFile());
    kelvo_test::WriteBytes(dir_ / "KFONT.VGA", fixture::FontFile());
    Restart();
  }

  // Starts the machine and the program's modules afresh with options and prepares display,
  // input and game as the program's start-up and main menu do.
  void Restart(const host::testing::Options& options = {}) {
    kelvo_test::ResetProgramModules(options);
    DetectAdapter();
    VideoMode = 0x12;
    LoadPictures();
    LoadFont();
    PlayfieldHeight = TileHeight * 40;
    MouseThresholdX = MouseThresholdY = 55;
    InitMouse();
    if (MouseDriverFound) SetMouseYRange(0, 479);
    MousePresent = false;
    SeedRandom(7);
  }

  void TearDown() override {
    ReleaseScenery();
    inside_.reset();
    scratch_.reset();
  }

  // Writes and loads the scenery and starts a game (nothing of a room drawn yet).
  void Load(const fixture::Scenery& scenery) {
    std::filesystem::path path = dir_ / "TEST.KSZ";
    kelvo_test::WriteBytes(path, fixture::SceneryBytes(scenery));
    LoadScenery(path.string());
    ASSERT_TRUE(sceneryLoaded);
    StartGame();
  }

  // Loads a fixture scenery compiled from tests/game/fixtures/<name>.txt and starts a game.
  void LoadFixture(const std::string& name) {
    LoadScenery(std::string(KELVO_GAME_FIXTURES) + "/" + name + ".KSZ");
    ASSERT_TRUE(sceneryLoaded) << name;
    StartGame();
  }

  // Loads the scenery and starts its first room attempt (without the pause).
  void Begin(const fixture::Scenery& scenery) {
    Load(scenery);
    StartRoom();
  }
  void Begin(const fixture::Room& r) {
    fixture::Scenery s;
    s.rooms = {r};
    Begin(s);
  }

  // Puts the worm on cells, head first, heading as given; the rest of the slots empty.
  void PlaceWorm(const std::vector<std::pair<int, int>>& cells, int newHeading) {
    for (int i = 0; i <= kMaxTailIndex; ++i) SetSegment(i, kEmptySlot, kEmptySlot);
    for (std::size_t i = 0; i < cells.size(); ++i)
      SetSegment(static_cast<int>(i), cells[i].first, cells[i].second);
    tailIndex = static_cast<int>(cells.size()) - 1;
    heading = previousHeading = newHeading;
  }

  // A straight worm of length cells whose head is at (column, row), its body trailing
  // behind it against heading.
  void PlaceStraightWorm(int column, int row, int newHeading, int length) {
    static constexpr int kDx[4] = {1, 0, -1, 0};
    static constexpr int kDy[4] = {0, 1, 0, -1};
    std::vector<std::pair<int, int>> cells;
    for (int i = 0; i < length; ++i)
      cells.emplace_back(column - i * kDx[newHeading], row - i * kDy[newHeading]);
    PlaceWorm(cells, newHeading);
  }

  void PushKeyAndFrame(std::uint16_t key) {
    host::testing::PushKey(key);
    PlayFrame();
  }

  // Removes every ball and puts one of kind k at (column, row).
  void PutBall(int column, int row, int k = 0, std::uint16_t motion = 0, int look = 0,
               int colour = 2) {
    ballCount = 1;
    balls[0] = {static_cast<std::int8_t>(column), static_cast<std::int8_t>(row),
                static_cast<std::uint16_t>(k + 16 * look + 256 * colour), motion};
  }

  std::optional<kelvo_test::ScratchDirectory> scratch_;
  std::filesystem::path dir_;
  std::optional<kelvo_test::CurrentDirectory> inside_;
};
