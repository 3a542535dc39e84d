// The program itself, run headless as a separate process with a script: from the title
// screen into the menu, a game by hand that reaches the list, the name entry, the list
// showing it, the scenery file holding it, and the end through the quit question.
#include <gtest/gtest.h>

#include <string>

#include "menu_fixture.h"

namespace menu_test {
namespace {

const fs::path kProgram = fs::path(KELVO_BINARY_DIR) / "bin" / "kelvo";

struct ProgramRun {
  std::string out;
  int code = -1;
};

ProgramRun RunProgram(const fs::path& directory, const std::string& script) {
  ProgramRun run;
  run.code = kelvo_test::RunHeadless(
      kProgram.string(), directory.string(), script,
      {"--shots", ".", "--seed", "1", "--clock", "2026-01-01T12:00:00"}, run.out);
  return run;
}

using ProgramFlowTest = MenuTest;

TEST_F(ProgramFlowTest, AGoodGameEndsWithTheNameInTheListAndInTheFile) {
  if (!fs::exists(kProgram)) GTEST_SKIP() << "the program has not been built";
  // A list that the first eaten ball reaches.
  FixtureScenery scenery;
  for (int p = 1; p <= 10; ++p)
    scenery.entries[static_cast<std::size_t>(p)] = {"Alt" + std::to_string(p), 10 * (10 - p), 0};
  const fs::path path = dir_ / "STANDARD.KSZ";
  WriteBytes(path, SceneryBytes(scenery));
  const std::vector<std::uint8_t> before = ReadBytes(path);

  // The automatic steering eats a few balls, the player takes over and leaves the game.
  const ProgramRun run =
      RunProgram(dir_,
                 "wait 300\nkey Space\nwait 500\nkey 3\nwait 20000\nkey 3\nwait "
                 "50\nkey Esc\nwait 3000\nshot entry\ntype Tester\nkey Enter\nwait "
                 "1000\nshot list\nkey Esc\nwait 100\nkey j\nwait 5000\n");
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.out, "Oh wie öde DOS doch ist !!!\n");

  const std::vector<std::uint8_t> after = ReadBytes(path);
  const std::size_t area = HighScoreArea(before);
  ASSERT_TRUE(SameOutside(before, after, area + 4, area + kHighScoreAreaSize));
  const auto block = HighScoreList(after);
  int newPlace = 0;
  for (int p = 1; p <= 10; ++p)
    if (ReadHighScoreEntry(block, p).name == "Tester" + std::string(14, '\0')) newPlace = p;
  ASSERT_NE(newPlace, 0) << "the name is in the file's list";
  const HighScoreEntry entry = ReadHighScoreEntry(block, newPlace);
  EXPECT_GT(entry.points, 0);
  EXPECT_EQ(entry.date & ~0x1Fu, PackDateTime(2026, 1, 1, 12, 0, 0));
  // Equal older results stay below the new one.
  for (int p = 1; p < newPlace; ++p) EXPECT_GT(ReadHighScoreEntry(block, p).points, entry.points);
  for (int p = newPlace + 1; p <= 10; ++p) {
    EXPECT_LE(ReadHighScoreEntry(block, p).points, entry.points);
    EXPECT_EQ(ReadHighScoreEntry(block, p).name.substr(0, 4), "Alt" + std::to_string(p - 1));
  }
  EXPECT_EQ(ReadHighScoreEntry(block, 0).points, 5000) << "the best ever stays";

  const Shot entryShot = ReadShot("entry"), list = ReadShot("list");
  // The new line waits for the name: 20 dots, the first under the cursor.
  EXPECT_TRUE(ShowsText(entryShot, 2, 3 + newPlace, 2, std::string(19, '.')));
  EXPECT_TRUE(ShowsText(list, 1, 3 + newPlace, 4, "Tester"));
  std::string shownPoints = std::to_string(entry.points);
  shownPoints.insert(0, 6 - shownPoints.size(), ' ');
  EXPECT_TRUE(ShowsText(list, 21, 3 + newPlace, 4, shownPoints));
  EXPECT_TRUE(ShowsBlank(list, 1, 14, 27)) << "no missed score";
  // The on-screen keyboard is for the mouse: the pointer shows at its first letter during
  // the entry, and on the selected entry in the menu after it.
  auto pointerNear = [](const Shot& shot, int x, int y) {
    return shot.Has(x, y, x + 10, y + 14, 15);
  };
  EXPECT_TRUE(pointerNear(entryShot, 16, 14 * TextRowHeight));
  EXPECT_TRUE(pointerNear(list, 24, 18 * TextRowHeight + 7));
}

// The button that ends the title is released before the menu reads the mouse: a click on
// the title (held 150 ms, as a hand holds it) opens the menu, and no game starts on
// "Start/Ende" under the pointer.
TEST_F(ProgramFlowTest, AClickOnTheTitleOpensTheMenuNotAGame) {
  if (!fs::exists(kProgram)) GTEST_SKIP() << "the program has not been built";
  FixtureScenery scenery;
  scenery.entries[1].name = "Erster";
  WriteBytes(dir_ / "STANDARD.KSZ", SceneryBytes(scenery));
  const ProgramRun run = RunProgram(
      dir_, "wait 300\nmove 320 240\ndown left\nwait 150\nup left\nwait 1500\nshot menu\n");
  EXPECT_EQ(run.code, 0);
  EXPECT_TRUE(ShowsText(ReadShot("menu"), 1, 4, 2, "Erster")) << "the menu's list, not a game";
}

}  // namespace
}  // namespace menu_test
