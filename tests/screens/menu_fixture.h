// The main menu run in this process on a small scenery of its own: the modules brought up
// as the program does, the scenery written into a fresh folder and loaded, the input fed
// as a script, and shots of the screen read back as colour indices.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "frame/startup.h"
#include "game/game.h"
#include "host/ega_palette.h"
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
#include "screens/buttons.h"
#include "screens/main_menu.h"
#include "support/helpers.h"
#include "support/scenery_writer.h"

namespace menu_test {

namespace fs = std::filesystem;
namespace ht = host::testing;

struct FixtureRoom {
  std::vector<WallElement> elements;
};

struct FixtureScenery {
  std::string longName = "Menuetest";
  PackedDateTime lastClearDate = PackDateTime(2025, 3, 7, 14, 5, 0);
  std::uint16_t startRoomCount = 0;
  std::vector<FixtureRoom> rooms = {FixtureRoom{{{0, 0, 0}, {69, 39, 0}, {10, 5, 0}}}};
  // Entries 0..10: the best ever, then the places.
  std::array<HighScoreEntry, kHighScoreEntryCount> entries = [] {
    std::array<HighScoreEntry, kHighScoreEntryCount> e{};
    e[0] = {"Bester", 5000, PackDateTime(2024, 1, 2, 3, 4, 0)};
    for (int p = 1; p <= 10; ++p)
      e[static_cast<std::size_t>(p)] = {"Platz" + std::to_string(p), 1100 - 100 * p,
                                        PackDateTime(2024, p, p, p, p, 0)};
    return e;
  }();
};

// The file through the tests' scenery writer.
inline std::vector<std::uint8_t> SceneryBytes(const FixtureScenery& s) {
  kelvo_test::TestScenery file;
  file.longName = s.longName;
  file.lastClearDate = s.lastClearDate;
  file.startRoomCount = s.startRoomCount;
  file.rooms.clear();
  for (const FixtureRoom& room : s.rooms) file.rooms.push_back({defaultRoomInfo, room.elements});
  file.entries = s.entries;
  return kelvo_test::SceneryBytes(file);
}

using kelvo_test::ReadBytes;
using kelvo_test::WriteBytes;

// Where a scenery file's high-score area (the last clear date, then the list) begins.
inline std::size_t HighScoreArea(const std::vector<std::uint8_t>& file) {
  return LastClearDateOffset(file[kNameLengthOffset]);
}

// The list in a scenery file: the best ever, then the places.
inline std::span<const std::uint8_t> HighScoreList(const std::vector<std::uint8_t>& file) {
  return std::span<const std::uint8_t>(file).subspan(HighScoreArea(file) + 4, kHighScoreBlockSize);
}

// after is as long as before and differs from it at most in the bytes [first, end).
inline ::testing::AssertionResult SameOutside(const std::vector<std::uint8_t>& before,
                                              const std::vector<std::uint8_t>& after,
                                              std::size_t first, std::size_t end) {
  if (after.size() != before.size())
    return ::testing::AssertionFailure() << after.size() << " bytes instead of " << before.size();
  for (std::size_t i = 0; i < before.size(); ++i)
    if ((i < first || i >= end) && after[i] != before[i])
      return ::testing::AssertionFailure() << "byte " << i << " changed";
  return ::testing::AssertionSuccess();
}

// A shot as colour indices of the default palette (255 for any other colour).
struct Shot {
  std::vector<std::uint8_t> pixels;
  int width = 0, height = 0;

  std::uint8_t At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
  // The pixels of count text cells from (column, row), with the text origin at 0.
  std::string Cells(int column, int row, int count) const {
    std::string out;
    for (int y = row * TextRowHeight; y < (row + 1) * TextRowHeight; ++y)
      for (int x = 16 * column; x < 16 * (column + count); ++x)
        out.push_back(static_cast<char>(At(x, y)));
    return out;
  }
  bool Has(int x1, int y1, int x2, int y2, std::uint8_t colour) const {
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x)
        if (At(x, y) == colour) return true;
    return false;
  }
};

// A shot written by the program, as colour indices (255 where a pixel is none of the 16
// colours). A shot that was not written (or not as a picture) fails the test and reads as
// a 640 x 480 screen of no colour, so that the checks after it fail instead of reading
// past an empty picture.
inline Shot ReadShotFile(const std::filesystem::path& path) {
  Shot shot;
  std::vector<std::uint8_t> rgb;
  if (!ht::ReadPng(path.string(), rgb, shot.width, shot.height)) {
    ADD_FAILURE() << "no picture in " << path;
    shot.width = 640;
    shot.height = 480;
    shot.pixels.assign(640 * 480, 255);
    return shot;
  }
  shot.pixels.resize(rgb.size() / 3, 255);
  for (std::size_t i = 0; i < shot.pixels.size(); ++i)
    for (int c = 0; c < 16; ++c) {
      const host::Rgb colour = host::DefaultColour(c);
      if (rgb[3 * i] == colour.r && rgb[3 * i + 1] == colour.g && rgb[3 * i + 2] == colour.b) {
        shot.pixels[i] = static_cast<std::uint8_t>(c);
        break;
      }
    }
  return shot;
}

// -1 when two pictures of count cells (as Shot::Cells gives them) agree, else the first
// differing cell, counted from 0.
inline int FirstDifference(const std::string& a, const std::string& b, int count) {
  if (a.size() != b.size()) return count;
  int first = count;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) first = std::min(first, static_cast<int>(i % (16 * count)) / 16);
  return first == count ? -1 : first;
}

// The cells text takes when drawn in colour at (column, row) on an empty screen. Clears
// the screen.
inline std::string TextCells(int column, int row, std::uint8_t colour, std::string_view text) {
  SetVideoMode(VideoMode);
  TextOriginX = TextOriginY = 0;
  DrawText(column, row, colour, text);
  std::string out;
  for (int y = row * TextRowHeight; y < (row + 1) * TextRowHeight; ++y)
    for (int x = 16 * column; x < 16 * (column + static_cast<int>(text.size())); ++x)
      out.push_back(static_cast<char>(GetPixel(x, y)));
  return out;
}

// The shot shows text in colour at text cell (column, row). Clears the screen.
inline ::testing::AssertionResult ShowsText(const Shot& shot, int column, int row,
                                            std::uint8_t colour, std::string_view text) {
  const int count = static_cast<int>(text.size());
  const int cell =
      FirstDifference(shot.Cells(column, row, count), TextCells(column, row, colour, text), count);
  if (cell < 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "cell " << cell << " of \"" << text << "\" in colour " << int{colour} << " at ("
         << column << ", " << row << ") differs";
}

// The count cells from (column, row) are black.
inline ::testing::AssertionResult ShowsBlank(const Shot& shot, int column, int row, int count) {
  const std::string cells = shot.Cells(column, row, count);
  const std::size_t lit = cells.find_first_not_of('\0');
  if (lit == std::string::npos) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "cell " << (lit % (16 * count)) / 16 << " from ("
                                       << column << ", " << row << ") is not black";
}

class MenuTest : public ::testing::Test {
 protected:
  // Brings the machine and the modules up; call it again for other machine options.
  void StartMachine(ht::Options options = {}) {
    scratch_.emplace("kelvo-menu");
    dir_ = scratch_->path();
    options.shotsDirectory = dir_.string();
    ht::StartHeadless(options);
    StartUp();
    PrepareDisplay();
  }

  void SetUp() override {
    if (!fs::exists(fs::path(KELVO_DATA_DIR) / "KFONT.VGA") ||
        !fs::exists(fs::path(KELVO_DATA_DIR) / "KPICT.VGA"))
      GTEST_SKIP() << "the font and the pictures have not been built";
    ht::Options keyboardOnly;
    keyboardOnly.mouse = false;
    StartMachine(keyboardOnly);
  }

  void TearDown() override {
    ReleaseScenery();
    scratch_.reset();
  }

  fs::path Load(const FixtureScenery& scenery = {}) {
    const fs::path path = dir_ / "TEST.KSZ";
    WriteBytes(path, SceneryBytes(scenery));
    LoadScenery(path.string());
    EXPECT_TRUE(sceneryLoaded);
    return path;
  }

  // Runs the menu with the script; the menu must be left by it (Esc, then J). The
  // script starts after the menu's first set-up has emptied the keyboard buffer.
  void RunMenu(std::string_view script) {
    ht::Feed("wait 20\n" + std::string(script));
    const int code = ht::ExitCodeOf(MainMenu);
    EXPECT_EQ(code, -1) << "the menu did not come back by its own quit";
  }

  Shot ReadShot(const std::string& name) const { return ReadShotFile(dir_ / (name + ".png")); }

  std::optional<kelvo_test::ScratchDirectory> scratch_;
  fs::path dir_;
};

// Whether two 640 x 480 RGB pictures (a window's capture, a headless shot) agree but for
// the strips of the logo's spark in the menu and the game's status area, which runs with
// the clock, and the pixel rows skipTop..skipEnd - 1 (a typed field, whose cursor blinks).
inline bool SameWindowPicture(const std::vector<std::uint8_t>& a,
                              const std::vector<std::uint8_t>& b, int skipTop = 0,
                              int skipEnd = 0) {
  if (a.size() != b.size() || a.size() != 640u * 480u * 3u) return false;
  auto skipped = [&](int x, int y) {
    return (x >= 515 && y >= 25 && y <= 40) || (x >= 475 && y >= 415 && y <= 432) ||
           (y >= skipTop && y < skipEnd);
  };
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      if (skipped(x, y)) continue;
      const std::size_t i = 3 * (static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x));
      if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) return false;
    }
  return true;
}

// The quit question answered yes: the menu closes the screen and returns.
inline constexpr std::string_view kQuit = "wait 50\nkey Esc\nwait 50\nkey j\n";

}  // namespace menu_test
