/*
 * Checks the high score list on the screen and in the file. Drawn lines are read back pixel by
 * pixel and compared with reference text drawn in the expected colour; name entry is checked by
 * comparing the file's bytes before and after. Load has to come first, because drawing and
 * entering work on the loaded scenery, while the globals place and points choose the highlighted
 * line and the result to show.
 */
#include "screens/high_scores.h"

#include <gtest/gtest.h>

#include <string>

#include "host/cp437.h"
#include "menu_fixture.h"

namespace menu_test {
namespace {

using HighScoresTest = MenuTest;

// The pixels of count cells from (column, row) on the live screen.
std::string ScreenCells(int column, int row, int count) {
  // One byte per pixel, row by row, so 38 cells give 38 * 16 * 20 = 24320 bytes. Strings can be
  // compared only if they were taken with the same count.
  std::string out;
  for (int y = row * TextRowHeight; y < (row + 1) * TextRowHeight; ++y)
    for (int x = 16 * column; x < 16 * (column + count); ++x)
      out.push_back(static_cast<char>(GetPixel(x, y)));
  return out;
}

// Draws the list line on a cleared screen and gives its 38 cells.
std::string DrawnLine(int line) {
  // Setting the mode clears the screen, and the zero origin puts list line n on text row 3 + n.
  // The line stays on the screen afterwards, which lets a caller draw over it.
  SetVideoMode(VideoMode);
  TextOriginX = TextOriginY = 0;
  DrawScoreLine(line);
  return ScreenCells(1, 3 + line, 38);
}

TEST_F(HighScoresTest, LinesShowPointsTimesAndDates) {
  FixtureScenery scenery;
  scenery.entries[1] = {"Anna", 1250, PackDateTime(2024, 3, 7, 14, 5, 0)};
  // The explicit length keeps the zero byte and what follows it in the name. Both control bytes
  // are expected to show as blanks: "Be  rt".
  scenery.entries[2] = {std::string("Be\0\x01rt", 6), 900, 0};
  scenery.entries[3] = {"Negativ", -12345678, PackDateTime(2024, 12, 31, 9, 59, 0)};
  scenery.lastClearDate = PackDateTime(2025, 3, 7, 14, 5, 0);
  Load(scenery);
  place = 2;
  points = 1234;
  struct Case {
    int line;
    std::uint8_t colour;
    std::string text;  // from the list's column 1
  } cases[] = {
      {0, 3, "Name                Punkte  Zeit Datum"},
      {1, 2, "Anna                  1250 14:05  7.03"},
      {2, 4, "Be  rt                 900  0:00  0.00"},
      {3, 2, "Negativ             -12345678:59 31.12"},
      {12, 2, "Letzte Löschung: 14:05    7.03.2025"_cp},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string drawn = DrawnLine(c.line);
    // Line 3's points are wider than their field; the time's hours ("9:") lie under them.
    std::string text = c.text;
    text.resize(38, ' ');
    std::string expected = TextCells(1, 3 + c.line, c.colour, text);
    if (c.line == 3) {
      TextCells(0, 0, 0, "");
      // The points fill columns 21 to 29 and the hours start in column 28, so column 29 holds an 8
      // and a 9 on top of each other. No single string can give that, so the fields are drawn one
      // by one.
      DrawText(1, 6, 2, "Negativ             -12345678");
      DrawText(28, 6, 2, " 9:");
      DrawText(31, 6, 2, "59");
      DrawText(34, 6, 2, "31.");
      DrawText(37, 6, 2, "12");
      expected = ScreenCells(1, 6, 38);
    }
    EXPECT_EQ(FirstDifference(drawn, expected, 38), -1);
  }
}

TEST_F(HighScoresTest, LineElevenShowsAMissedScoreAndErasesIt) {
  Load();
  place = kPlaceMissed;
  points = 1234;
  std::string text = "Erreichte Punktzahl:  1234";
  text.resize(38, ' ');
  EXPECT_EQ(FirstDifference(DrawnLine(11), TextCells(1, 14, 4, text), 38), -1);
  // The arguments of the comparison above may be evaluated in either order, so the line is drawn
  // once more to be on the screen before it is erased.
  DrawScoreLine(11);
  place = 3;
  DrawScoreLine(11);
  EXPECT_EQ(ScreenCells(1, 14, 27), std::string(27 * 16 * 20, '\0'));
}

// A line drawn over a longer one leaves nothing of it: a score of seven characters or more
// reaches into the gap after the points.
TEST_F(HighScoresTest, ALineDrawnAgainCoversAWiderOne) {
  Load();
  place = kPlaceNothing;
  // The widest values: seven digits, and the smallest 32-bit number with eleven characters. It is
  // written as a subtraction because 2147483648 does not fit an int.
  const HighScoreEntry wide[] = {{"Lang", 1000007, PackDateTime(2024, 3, 7, 14, 5, 0)},
                                 {"Breit", -2147483647 - 1, PackDateTime(2024, 3, 7, 14, 5, 0)}};
  const HighScoreEntry narrow{"TM", 10000, 0};
  for (int line : {1, 10}) {
    SetEntry(line, narrow);
    const std::string alone = DrawnLine(line);
    for (const HighScoreEntry& before : wide) {
      SCOPED_TRACE(before.points);
      SetEntry(line, before);
      DrawnLine(line);
      // DrawnLine clears the screen but DrawScoreLine does not, so the narrow line itself has to
      // cover what the wide one left.
      SetEntry(line, narrow);
      DrawScoreLine(line);
      EXPECT_EQ(FirstDifference(ScreenCells(1, 3 + line, 38), alone, 38), -1);
    }
  }
  // The missed score's line too.
  points = 12345678;
  place = kPlaceMissed;
  DrawnLine(11);
  place = kPlaceNothing;
  DrawScoreLine(11);
  EXPECT_EQ(ScreenCells(1, 14, 38), std::string(38 * 16 * 20, '\0'));
}

TEST_F(HighScoresTest, ANameEntersTheOpenedPlaceAndTheFile) {
  struct Case {
    const char* name;
    std::int32_t points;
    int place;
    const char* script;
    std::string typed;  // the name stored, 20 characters
    bool newBest;
  } cases[] = {
      {"a tie goes above the older entry", 800, 3, "type Neu\nkey Enter",
       std::string("Neu") + std::string(17, '\0'), false},
      {"Esc keeps the result without a name", 750, 4, "type Abc\nkey Esc", std::string(20, '\0'),
       false},
      {"place 10", 100, 10, "type Z\nkey Enter", "Z" + std::string(19, '\0'), false},
      {"equal to the best ever keeps the older best", 5000, 1, "type Gleich\nkey Enter",
       "Gleich" + std::string(14, '\0'), false},
      {"better than the best ever", 5001, 1, "type Neuer Rekord\nkey Enter",
       "Neuer Rekord" + std::string(8, '\0'), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FixtureScenery scenery;
    const fs::path path = Load(scenery);
    const std::vector<std::uint8_t> before = ReadBytes(path);
    SetVideoMode(VideoMode);
    place = c.place;
    points = c.points;
    ht::Feed("wait 10\n" + std::string(c.script));
    EnterHighScoreName(points, place);
    const std::vector<std::uint8_t> after = ReadBytes(path);
    const std::size_t area = HighScoreArea(before);
    // The area's first four bytes, the date of the last clearing, must stay as they were; entering
    // a name may change only what follows them.
    ASSERT_TRUE(SameOutside(before, after, area + 4, area + kHighScoreAreaSize));
    const auto block = HighScoreList(after);
    for (int p = 1; p <= 10; ++p) {
      // Entries above the new place stay, those below move down by one. With place 3, the new 4 is
      // the old 3 and the old 10 drops out.
      const HighScoreEntry entry = ReadHighScoreEntry(block, p);
      const HighScoreEntry& old =
          scenery.entries[static_cast<std::size_t>(p < c.place ? p : p - 1)];
      if (p == c.place) {
        EXPECT_EQ(entry.name, c.typed);
        EXPECT_EQ(entry.points, c.points);
        // The low five bits hold the seconds, which depend on how long the typing took, so they
        // are masked out.
        EXPECT_EQ(entry.date & ~0x1Fu, PackDateTime(2024, 6, 1, 12, 0, 0));
      } else {
        EXPECT_EQ(entry.name.substr(0, old.name.size()), old.name) << p;
        EXPECT_EQ(entry.points, old.points) << p;
      }
    }
    // Entry 0 is the best result ever. It gives way to 5001 points but not to an equal 5000.
    const HighScoreEntry best = ReadHighScoreEntry(block, 0);
    EXPECT_EQ(best.points, c.newBest ? c.points : 5000);
    EXPECT_EQ(best.name.substr(0, 6), c.newBest ? c.typed.substr(0, 6) : "Bester");
    // The new line shows in the highlight colour, its name typed over the dots.
    if (c.typed[0] != '\0') {
      DrawScoreLine(c.place);
      const std::string shown = ScreenCells(1, 3 + c.place, 3);
      EXPECT_EQ(FirstDifference(shown, TextCells(1, 3 + c.place, 4, c.typed.substr(0, 3)), 3), -1);
    }
    ReleaseScenery();
  }
}

TEST_F(HighScoresTest, AResultOffTheListEntersNothing) {
  const fs::path path = Load();
  const std::vector<std::uint8_t> before = ReadBytes(path);
  // The list has places 1 to 10, so these are its nearest neighbours on both sides. The file must
  // stay the same byte for byte.
  for (int off : {0, 11, 12}) EnterHighScoreName(50, off);
  EXPECT_EQ(ReadBytes(path), before);
}

}  // namespace
}  // namespace menu_test
