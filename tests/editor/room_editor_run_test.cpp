// From an empty folder to a game in a room made in Kulissar, all in the real program run
// headless with the keyboard alone: a new scenery, its room drawn with walls, one-way
// fields, a shortener and a teleporter pair whose target is chosen with Z, its settings
// changed (an open border, a ball kind's weight, colours and speeds, start balls, the
// bar), saved, chosen and played. The game's shots show the elements where they were
// drawn and the worm going through the teleporter and the open border; the saved file
// turned back into text holds exactly the room.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "host/ega_palette.h"
#include "host/testing.h"
#include "support/helpers.h"

namespace {

namespace fs = std::filesystem;

const fs::path kProgram = fs::path(KELVO_BINARY_DIR) / "bin" / "kelvo";
const fs::path kTool = fs::path(KELVO_BINARY_DIR) / "tools" / "kelvo-assets";

std::string Keys(const std::string& name, int times = 1) {
  std::string lines;
  for (int i = 0; i < times; ++i) lines += "key " + name + "\n";
  return lines;
}

// The whole session. The cursor starts at (34, 19); every placement is reached from the
// cell before it.
std::string Session() {
  std::string s = "wait 300\nkey Space\nwait 300\n";  // title, then the selection screen
  s += "key n\nwait 200\ntype NEU\nkey Enter\nwait 200\ntype Neue Welt\nkey Enter\nwait 500\n";
  s += "key e\nwait 500\n";
  // Walls along row 5, columns 20 to 29, set continuously.
  s += Keys("Up", 14) + Keys("Left", 14) + Keys("Ins") + Keys("Right", 9) + Keys("Enter");
  // Two one-way fields (palette entry 3) at (40, 10) and (41, 10).
  s += Keys("/", 6) + Keys("Right", 11) + Keys("Down", 5) + Keys("Space") + Keys("Right") +
       Keys("Space");
  // A shortener (entry 7) at (50, 20).
  s += Keys("*", 4) + Keys("Right", 9) + Keys("Down", 10) + Keys("Space");
  // Teleporters (entry 1, distance +1) at (10, 30) and, last, at (34, 30) on the worm's
  // way; the last one's target is outside the list until Z sets it to -1.
  s += Keys("/", 6) + Keys("Left", 40) + Keys("Down", 10) + Keys("Space") + Keys("Right", 24) +
       Keys("Space");
  s += Keys("z") + Keys("Left") + Keys("Enter") + "wait 200\nshot drawn\n";
  // The room's settings: top border open, kind 0 (Normal) with colour 0 too, weight 2,
  // speed 1 to 2; 11 start balls; bar 140.
  s += Keys("o") + "wait 300\n";
  s += Keys("Down", 2) + Keys("Space") + Keys("Down", 2) + Keys("Space") + Keys("Down", 2) +
       Keys("Right") + Keys("Down") + Keys("Right") + Keys("Down") + Keys("Right") + Keys("Down") +
       Keys("Right") + Keys("Down", 2) + Keys("Left", 10);
  s += "wait 300\n" + Keys("Esc") + "wait 300\n";
  // Saved, left with "Ja", chosen in the selection screen, played from the menu.
  s += Keys("s") + "wait 300\n" + Keys("Esc") + "wait 200\n" + Keys("j") + "wait 500\n";
  s += Keys("Space") + "wait 1500\n";
  s += Keys("Enter") + "wait 500\n" + Keys("Space");
  s += "wait 1500\nshot early\nwait 2500\nshot late\n";
  return s;
}

struct Shot {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;  // colour indices, 255 for any other colour

  std::uint8_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

Shot ReadShot(const fs::path& path) {
  Shot shot;
  std::vector<std::uint8_t> rgb;
  EXPECT_TRUE(host::testing::ReadPng(path.string(), rgb, shot.width, shot.height)) << path;
  shot.pixels.assign(rgb.size() / 3, 255);
  for (std::size_t i = 0; i < shot.pixels.size(); ++i)
    for (int c = 0; c < 16; ++c) {
      const host::Rgb colour = host::DefaultColour(c);
      if (rgb[3 * i] == colour.r && rgb[3 * i + 1] == colour.g && rgb[3 * i + 2] == colour.b)
        shot.pixels[i] = static_cast<std::uint8_t>(c);
    }
  return shot;
}

// Whether the 8 x 8 cell of the field at (column, row), the field's top at fieldTop,
// holds a pixel of either colour.
bool CellHas(const Shot& shot, int fieldTop, int column, int row, std::uint8_t a, std::uint8_t b) {
  for (int y = fieldTop + 8 * row; y < fieldTop + 8 * row + 8; ++y)
    for (int x = 8 * (column + 5); x < 8 * (column + 6); ++x)
      if (shot.At(x, y) == a || shot.At(x, y) == b) return true;
  return false;
}

struct Cell {
  int column, row;
};

std::vector<Cell> ElementCells() {
  std::vector<Cell> cells;
  for (int column = 20; column <= 29; ++column) cells.push_back({column, 5});
  for (Cell c : {Cell{40, 10}, Cell{41, 10}, Cell{50, 20}, Cell{10, 30}, Cell{34, 30}})
    cells.push_back(c);
  return cells;
}

constexpr int kEditorFieldTop = 30, kGameFieldTop = 40;
constexpr std::uint8_t kElement = 7, kElementShade = 15, kWorm = 2, kWormShade = 10;

std::string RoomText() {
  std::string map;
  for (int row = 0; row < 40; ++row) {
    std::string line(70, '.');
    if (row == 5) line.replace(20, 10, std::string(10, '#'));
    if (row == 10) line.replace(40, 2, ">>");
    if (row == 20) line[50] = '*';
    if (row == 30) line[10] = line[34] = 'a';  // the linked pair, after every other element
    map += line + "\n";
  }
  return "room 1\n"
         "startBalls 11\n"
         "extraBalls 3\n"
         "barDuration 140\n"
         "patternSet all\n"
         "wallLookSet 0-1,3-4\n"
         "openBorders oben\n"
         "wallMode Zufall\n"
         "ball 0 weight 2 colours 0,2-5,7 looks 0 speed 1-2  ; Normal\n"
         "ball 1 weight 1 colours 2-5,7 looks 0 speed 1-6  ; PingPong\n"
         "ball 2 weight 1 colours 2-5,7 looks 0 speed 5-15  ; Teleporter\n"
         "ball 3 weight 1 colours 2-5,7 looks 0-2 speed 0-4  ; Pulsierende\n"
         "ball 4 weight 1 colours 1-5,7 looks 0 speed 0-5  ; Blinker\n"
         "map\n" +
         map +
         "elements\n"
         "20 5 wall 0\n21 5 wall 0\n22 5 wall 0\n23 5 wall 0\n24 5 wall 0\n"
         "25 5 wall 0\n26 5 wall 0\n27 5 wall 0\n28 5 wall 0\n29 5 wall 0\n"
         "40 10 oneway right\n41 10 oneway right\n50 20 shortener\n"
         "10 30 teleporter 1\n34 30 teleporter -1\n";
}

TEST(RoomEditorRun, ARoomMadeWithTheKeyboardIsSavedAndPlayedAsDrawn) {
  if (!fs::exists(kProgram) || !fs::exists(kTool)) GTEST_SKIP() << "the program is not built";
  kelvo_test::ScratchDirectory dir("kelvo-room-editor-run");
  std::string out;
  const int code = kelvo_test::RunHeadless(
      kProgram.string(), dir.path(), Session(),
      {"--no-mouse", "--shots", dir.path(), "--seed", "1", "--clock", "2026-01-01T12:00:00"}, out);
  EXPECT_EQ(code, 0);

  const fs::path root(dir.path());
  const Shot drawn = ReadShot(root / "drawn.png"), early = ReadShot(root / "early.png"),
             late = ReadShot(root / "late.png");
  for (Cell c : ElementCells()) {
    EXPECT_TRUE(CellHas(drawn, kEditorFieldTop, c.column, c.row, kElement, kElementShade))
        << "editor " << c.column << ", " << c.row;
    // In the game the teleporters lie under the worm.
    if (c.row != 30) {
      EXPECT_TRUE(CellHas(early, kGameFieldTop, c.column, c.row, kElement, kElementShade))
          << "game " << c.column << ", " << c.row;
    }
  }
  for (Cell c : {Cell{19, 5}, Cell{30, 5}, Cell{42, 10}, Cell{50, 21}, Cell{11, 30}}) {
    EXPECT_FALSE(CellHas(drawn, kEditorFieldTop, c.column, c.row, kElement, kElementShade));
    EXPECT_FALSE(CellHas(early, kGameFieldTop, c.column, c.row, kElement, kElementShade));
  }

  // Up column 34 from row 38, into the teleporter at row 30 and out of its target at
  // (10, 30): the head goes on up column 10, nothing of the worm above row 30 in column 34.
  int wormInColumn10 = 0;
  for (int row = 20; row < 30; ++row)
    if (CellHas(early, kGameFieldTop, 10, row, kWorm, kWormShade)) ++wormInColumn10;
  EXPECT_GE(wormInColumn10, 5);
  for (int row = 0; row < 30; ++row)
    EXPECT_FALSE(CellHas(early, kGameFieldTop, 34, row, kWorm, kWormShade)) << row;
  // Later it has left through the open top edge and come back at the bottom.
  EXPECT_TRUE(CellHas(late, kGameFieldTop, 10, 0, kWorm, kWormShade));
  EXPECT_TRUE(CellHas(late, kGameFieldTop, 10, 39, kWorm, kWormShade));

  ASSERT_EQ(kelvo_test::RunCommand(kelvo_test::Quote(kTool.string()) + " unscenery " +
                                       kelvo_test::Quote((root / "NEU.KSZ").string()) + " " +
                                       kelvo_test::Quote((root / "neu.txt").string()),
                                   out),
            0);
  const std::string text = dir.Read("neu.txt");
  EXPECT_NE(text.find("name \"Neue Welt\"\n"), std::string::npos);
  const std::size_t room = text.find("room 1\n");
  ASSERT_NE(room, std::string::npos) << text;
  EXPECT_EQ(text.substr(room), RoomText());
}

}  // namespace
