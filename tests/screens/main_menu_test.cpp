// The main menu run headless with scripted keys and mouse: navigation, settings, the game
// start, the idle time-out, the mouse switch, the help, the two questions and the end.
#include "screens/main_menu.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "host/cp437.h"
#include "menu_fixture.h"
#include "platform/font_codes.h"

namespace menu_test {
namespace {

// "key X" lines for the words of keys, each followed by a pause; "shot:NAME" takes a shot.
std::string Keys(std::string_view words, int pauseMs = 60) {
  std::istringstream in{std::string(words)};
  std::string word, script;
  while (in >> word) {
    // rfind with position 0 tests for the prefix. A shot follows the pause of the key before it,
    // so "Right shot:x" shows the menu after it has had 60 ms to react.
    if (word.rfind("shot:", 0) == 0)
      script += "shot " + word.substr(5) + "\n";
    else
      script += "key " + word + "\nwait " + std::to_string(pauseMs) + "\n";
  }
  return script;
}

// Presses and releases of mouse buttons, each held for a moment.
std::string Clicks(std::string_view buttons) {
  // Held for 20 ms, a press is too short to repeat, so each word of buttons acts once.
  std::istringstream in{std::string(buttons)};
  std::string button, script;
  while (in >> button) script += "down " + button + "\nwait 20\nup " + button + "\nwait 50\n";
  return script;
}

constexpr int kMenuRow = 18;

// The keys pressed and the settings expected afterwards. gamePlayed tells that the keys start a
// game, which the script then has to leave before it can quit the menu.
struct SettingsCase {
  const char* name;
  const char* keys;
  int level, steering, room;
  bool gamePlayed;
};

TEST_F(MenuTest, KeysChangeTheSettingsOfTheSelectedEntry) {
  FixtureScenery scenery;
  // With three rooms the wrap is easy to see: Down from 1 gives 3, and four times Up gives 2, 3,
  // 1, 2. The levels 0 to 2 wrap the same way, so two steps up from 1 give 0.
  scenery.rooms.resize(3);
  Load(scenery);
  // A game waits in its first pause; Esc there leaves it.
  const SettingsCase cases[] = {
      {"Right on Start goes to Steuerung, Raum, Start", "Right Right Right", 1, 0, 1, false},
      {"Right on Stufe raises the level", "Down Right", 2, 0, 1, false},
      {"Right on Stufe wraps to Anfänger", "Down Right Right", 0, 0, 1, false},
      {"Right on Hilfe and Kulissar does nothing", "Down Down Right Down Right", 1, 0, 1, false},
      {"Left on Stufe lowers the level", "Down Left", 0, 0, 1, false},
      {"Backspace on Start lowers the level", "Backspace", 0, 0, 1, false},
      {"Space on Steuerung toggles the steering", "Tab Space", 1, 1, 1, false},
      {"Up and Down on Steuerung toggle it", "Tab Up Up Down", 1, 1, 1, false},
      {"Backspace on Steuerung toggles it", "Tab BackSpace", 1, 1, 1, false},
      {"Space on Raum is the next room", "Tab Tab Space", 1, 0, 2, false},
      {"Up and Down on Raum step the rooms round", "Tab Tab Down", 1, 0, 3, false},
      {"Left on the Start row reaches Raum", "Left Up Up Up Up", 1, 0, 2, false},
      {"Enter on Steuerung starts a game", "Tab Enter", 1, 0, 1, true},
      {"Enter on Raum starts a game", "Tab Tab Up Enter", 1, 0, 2, true},
      {"Enter on Start starts a game", "Enter", 1, 0, 1, true},
      {"Enter on Stufe raises the level", "Down Enter", 2, 0, 1, false},
      {"Home and End select the first and the last row", "End Home Enter", 1, 0, 1, true},
  };
  for (const SettingsCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A value that no game leaves behind: if it is still there after the run, no game was played.
    // The settings need no such reset, because the table counts on each run starting with level 1,
    // steering 0 and room 1.
    quitCode = -1;
    // The first 3 seconds let the game reach its pause before Esc arrives, the second let the menu
    // return before the closing keys are sent.
    RunMenu(Keys(c.keys) + (c.gamePlayed ? "wait 3000\nkey Esc\nwait 3000\n" : "") +
            std::string(kQuit));
    EXPECT_EQ(level, c.level);
    EXPECT_EQ(steeringFlags & 1, c.steering);
    EXPECT_EQ(room, c.room);
    EXPECT_EQ(quitCode != -1, c.gamePlayed);
  }
}

TEST_F(MenuTest, WithOneStartRoomTheRoomStaysAtOne) {
  FixtureScenery scenery;
  scenery.rooms.resize(2);
  // The scenery has two rooms but one start room, so this count, and not the number of rooms, must
  // limit the choice.
  scenery.startRoomCount = 1;
  Load(scenery);
  for (const char* keys : {"Tab Tab Up", "Tab Tab Down", "Tab Tab Space Backspace Space"}) {
    SCOPED_TRACE(keys);
    RunMenu(Keys(keys) + std::string(kQuit));
    EXPECT_EQ(room, 1);
  }
}

TEST_F(MenuTest, EntriesShowTheSelectionAndTheSettings) {
  Load();
  // The keys go once round the top row, Start, Steuerung, Raum and back to Start, then down to
  // Stufe. The last Right raises the level from 1 to 2, which shows as "Experte".
  RunMenu(Keys("shot:start Right shot:steering Right shot:raum Right Down Right shot:stufe") +
          std::string(kQuit));
  const Shot start = ReadShot("start"), steering = ReadShot("steering"), raum = ReadShot("raum"),
             stufe = ReadShot("stufe");
  EXPECT_TRUE(ShowsText(start, 1, kMenuRow, 4, "Start"));
  EXPECT_TRUE(ShowsBlank(start, 6, kMenuRow, 5)) << "no /Ende without the mouse";
  EXPECT_TRUE(ShowsText(steering, 1, kMenuRow, 2, "Start"));
  EXPECT_TRUE(ShowsText(steering, 20, kMenuRow, 4, "Steuerung:"));
  const std::string arrows{FontCode::kArrowLeft, FontCode::kCentreMark, FontCode::kArrowRight};
  // Each arrow is a single character of the font, so the three fill columns 23 to 25, with the up
  // arrow above the middle one.
  EXPECT_TRUE(ShowsText(steering, 23, kMenuRow + 2, 4, arrows));
  EXPECT_TRUE(ShowsText(steering, 24, kMenuRow + 1, 4, std::string(1, FontCode::kArrowUp)));
  EXPECT_TRUE(ShowsText(raum, 31, kMenuRow, 4, "Raum 1:"));
  EXPECT_TRUE(ShowsText(raum, 20, kMenuRow, 2, "Steuerung:"));
  EXPECT_TRUE(ShowsText(stufe, 1, kMenuRow + 1, 4, "Stufe:"));
  EXPECT_TRUE(ShowsText(stufe, 8, kMenuRow + 1, 4, "Experte"));
  EXPECT_TRUE(ShowsText(stufe, 1, kMenuRow, 2, "Start"));
}

TEST_F(MenuTest, AShorterRoomNumberLeavesNothingOfTheLongerOne) {
  FixtureScenery scenery;
  scenery.rooms.resize(100);
  scenery.startRoomCount = 100;
  Load(scenery);
  // Down from room 1 wraps to 100 and then gives 99; two steps up go through 100 to 1. The number
  // thus loses one digit, then two at once.
  RunMenu(Keys("Tab Tab Down shot:r100 Down shot:r99 Up Up shot:r1") + std::string(kQuit));
  // "Raum 100:" has its colon in column 39; nothing of it may stay.
  EXPECT_TRUE(ShowsText(ReadShot("r100"), 31, kMenuRow, 4, "Raum 100"));
  const Shot r99 = ReadShot("r99"), r1 = ReadShot("r1");
  const int top = kMenuRow * TextRowHeight, bottom = top + TextRowHeight - 1;
  EXPECT_TRUE(ShowsText(r99, 31, kMenuRow, 4, "Raum 99:"));
  // "Raum 99:" ends in column 38, so column 39, pixels 624 to 639, must hold no highlighted pixel.
  // "Raum 1:" ends in column 37, so two columns are searched there.
  EXPECT_FALSE(r99.Has(16 * 39, top, 16 * 40 - 1, bottom, 4));
  EXPECT_TRUE(ShowsText(r1, 31, kMenuRow, 4, "Raum 1:"));
  EXPECT_FALSE(r1.Has(16 * 38, top, 16 * 40 - 1, bottom, 4));
}

TEST_F(MenuTest, RoomPictureShowsTheStartRoomsElements) {
  FixtureScenery scenery;
  // Elements are given by x and y within a picture of 70 by 40 positions; (0, 0) and (69, 39) are
  // its outermost corners, and (200, 3) lies outside it.
  scenery.rooms = {FixtureRoom{{{0, 0, 0}, {69, 39, 1}, {10, 5, 2}, {200, 3, 0}}},
                   FixtureRoom{{{5, 6, 0}}}};
  Load(scenery);
  RunMenu(Keys("shot:first Tab Tab Up") + "wait 500\nshot second\n" + std::string(kQuit));
  const Shot first = ReadShot("first"), second = ReadShot("second");
  // The picture starts at (500, 390), so element (10, 5) is the pixel (510, 395). The pixel (505,
  // 396) belongs to the second room's element (5, 6): it must be dark now and lit later, while
  // (500, 390) does the opposite.
  EXPECT_EQ(first.At(500, 390), 3);
  EXPECT_EQ(first.At(569, 429), 3);
  EXPECT_EQ(first.At(510, 395), 3);
  EXPECT_EQ(first.At(505, 396), 0);
  EXPECT_EQ(first.At(499, 389), 3);  // the frame
  EXPECT_EQ(first.At(570, 430), 3);
  EXPECT_EQ(second.At(500, 390), 0);
  EXPECT_EQ(second.At(505, 396), 3);
}

TEST_F(MenuTest, IdleTimeOutStartsAnAutomaticGameOrTheTitleScreen) {
  // Random(5) is 0 for one value in five, and that leads to the title screen; the others start a
  // game. The seeds are tried from 1 upwards until the first number drawn gives the wanted
  // outcome, so this relies on the menu drawing no other number before that choice.
  auto seedWhere = [](bool titleScreen) {
    for (std::uint32_t seed = 1;; ++seed) {
      SeedRandom(seed);
      if ((Random(5) == 0) == titleScreen) return seed;
    }
  };
  {
    SCOPED_TRACE("automatic game");
    ht::Options options;
    options.mouse = false;
    options.seed = seedWhere(false);
    StartMachine(options);
    Load();
    quitCode = -1;
    // The shots at 50 and 60 seconds enclose the time-out: the menu is still there at the first
    // and the game runs at the second.
    RunMenu("wait 50000\nshot before\nwait 10000\nshot game\nkey Esc\nwait 3000\nshot after\n" +
            std::string(kQuit));
    EXPECT_EQ(quitCode, kQuitLeft);
    EXPECT_EQ(place, kPlaceNothing) << "no result after automatic play";
    EXPECT_TRUE(ShowsText(ReadShot("before"), 1, kMenuRow, 4, "Start"));
    EXPECT_TRUE(ShowsText(ReadShot("game"), 2, 19, 2, "Punkte:"));
    const Shot after = ReadShot("after");
    EXPECT_TRUE(ShowsText(after, 1, kMenuRow, 4, "Start"));
    // Row 14 is where a missed score would be shown. It has to stay blank because automatic play
    // leaves no result.
    EXPECT_TRUE(ShowsBlank(after, 1, 14, 27));
  }
  {
    SCOPED_TRACE("title screen");
    ht::Options options;
    options.mouse = false;
    options.seed = seedWhere(true);
    StartMachine(options);
    Load();
    quitCode = -1;
    RunMenu("wait 60000\nshot title\nkey Space\nwait 500\nshot menu\n" + std::string(kQuit));
    // The value set before the run is still there, so the title screen came up without a game.
    EXPECT_EQ(quitCode, -1);
    EXPECT_TRUE(ShowsText(ReadShot("title"), 15, 1, 2, "proudly presents"));
    EXPECT_TRUE(ShowsText(ReadShot("menu"), 1, kMenuRow, 4, "Start"));
  }
}

class MouseMenuTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    // A skip in the base class leaves only its own SetUp, so this function would run on and start
    // the machine without the check.
    if (IsSkipped()) return;
    // Started again with the default options, which include the mouse; the keyboard tests in this
    // file expect a menu without one.
    StartMachine();
  }
  // White pixels of the pointer near (x, y).
  static bool PointerNear(const Shot& shot, int x, int y) {
    return shot.Has(x, y, x + 10, y + 14, 15);
  }
};

TEST_F(MouseMenuTest, MSwitchesEndeAndThePointer) {
  Load();
  // The first m switches the mouse off and the second on again, so the third shot must match the
  // first in both the text and the pointer.
  RunMenu(Keys("shot:on m shot:off m shot:again") + std::string(kQuit));
  const Shot on = ReadShot("on"), off = ReadShot("off"), again = ReadShot("again");
  const int pointerX = 24, pointerY = kMenuRow * TextRowHeight + 7;
  EXPECT_TRUE(ShowsText(on, 6, kMenuRow, 4, "/Ende"));
  EXPECT_TRUE(PointerNear(on, pointerX, pointerY));
  EXPECT_TRUE(ShowsBlank(off, 6, kMenuRow, 5));
  EXPECT_FALSE(PointerNear(off, pointerX, pointerY));
  EXPECT_TRUE(ShowsText(again, 6, kMenuRow, 4, "/Ende"));
  EXPECT_TRUE(PointerNear(again, pointerX, pointerY));
  EXPECT_TRUE(MousePresent);
}

TEST_F(MouseMenuTest, PointerSelectsAndItsButtonsAct) {
  Load();
  // Five lines below the top of row 19: 19 * 20 + 5 = 385.
  const int stufeY = (kMenuRow + 1) * TextRowHeight + 5;
  struct Case {
    const char* name;
    std::string script;
    int level, steering;
  } cases[] = {
      {"left on Stufe lowers, right raises",
       "move 40 " + std::to_string(stufeY) + "\nwait 50\n" + Clicks("left right right"), 2, 0},
      {"a held button repeats after its lock",
       "move 40 " + std::to_string(stufeY) + "\nwait 50\ndown right\nwait 600\nup right\nwait 50\n",
       0, 0},
      {"either button toggles the steering",
       "move 380 " + std::to_string(stufeY) + "\nwait 50\n" + Clicks("left right right"), 1, 1},
      {"with the mouse off the pointer selects nothing",
       "key m\nwait 50\nmove 40 " + std::to_string(stufeY) + "\nwait 50\nkey Right\nwait 50\n", 1,
       0},
  };
  // Three clicks on Stufe take the level from 1 to 0, 1 and 2. The held button raises it at once
  // and repeats once within 600 ms: 2, then 0. With the mouse off, Right moves on from Start; had
  // the pointer selected Stufe, it would have raised the level to 2.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunMenu(c.script + "move 20 " + std::to_string(kMenuRow * TextRowHeight + 5) + "\n" +
            std::string(kQuit));
    EXPECT_EQ(level, c.level);
    EXPECT_EQ(steeringFlags & 1, c.steering);
  }
}

TEST_F(MouseMenuTest, MovingThePointerToAnotherEntryPostponesTheIdleTimeOut) {
  auto seedForTitle = [] {
    for (std::uint32_t seed = 1;; ++seed) {
      SeedRandom(seed);
      if (Random(5) == 0) return seed;
    }
  };
  const int startY = kMenuRow * TextRowHeight + 5;
  const int stufeY = startY + TextRowHeight;
  for (bool otherEntry : {false, true}) {
    SCOPED_TRACE(otherEntry ? "to Stufe" : "within Start");
    ht::Options options;
    options.seed = seedForTitle();
    StartMachine(options);
    Load();
    const std::string move =
        "wait 30000\nmove 60 " + std::to_string(otherEntry ? stufeY : startY) + "\n";
    // The shot comes 58 seconds after the start but 28 after the move. The title screen is due by
    // then if the time still counts from the start, and not if the move has restarted it. A move
    // within the same entry does not restart it.
    RunMenu(move + "wait 28000\nshot at58\nkey Space\nwait 500\nmove 20 " + std::to_string(startY) +
            "\n" + std::string(kQuit));
    const Shot at58 = ReadShot("at58");
    if (otherEntry)
      EXPECT_FALSE(ShowsText(at58, 15, 1, 2, "proudly presents"));
    else
      EXPECT_TRUE(ShowsText(at58, 15, 1, 2, "proudly presents"));
  }
}

TEST_F(MenuTest, HelpOpensOnTheSelectedEntrysPage) {
  Load();
  // page is the help page left in HelpPage after closing. The first h of a run opens page 0
  // whatever is selected, so cases about an entry's own page open the help twice. Pages run from 0
  // to 9 and wrap: Up from 0 gives 9.
  struct Case {
    const char* name;
    const char* keys;
    int page;
  } cases[] = {
      {"the first opening shows page 0", "Down h Esc", 0},
      {"Start", "h Esc h Esc", 1},
      {"Stufe", "h Esc Down F1 Esc", 2},
      {"Hilfe, closed with Enter", "h Enter Down Down h Enter", 0},
      {"Kulissar", "h Esc End h Esc", 3},
      {"Steuerung", "h Esc Tab h Esc", 4},
      {"Raum", "h Esc Tab Tab h Esc", 5},
      {"Up wraps to page 9", "h Up Esc", 9},
      {"PgDn wraps back to 0", "h PgUp PgDn Esc", 0},
      {"End and Right go forward", "h End Right Esc", 2},
      {"Left and PgUp go back", "h End Right Left PgUp Esc", 0},
      {"Home does not page", "h Right Home Esc", 1},
      {"H goes back to page 0", "h Right Right Right h Esc", 0},
      {"the keypad's digits do not page", "h Kp6 Kp2 Esc", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With Num Lock on, the keypad keys arrive as digits and not as arrows, which the last case
    // needs.
    RunMenu("numlock on\n" + Keys(c.keys) + std::string(kQuit));
    EXPECT_EQ(HelpPage, c.page);
  }
}

TEST_F(MenuTest, HelpPagesReplaceTheListAndTheListComesBack) {
  Load();
  // Up goes back from page 0 to 9 and 8, then to 7 and 6, so one opening gives all four shots.
  RunMenu(Keys("h shot:page0 Up Up shot:page8 Up shot:page7 Up shot:page6 Esc") +
          "wait 200\nshot list\n" + std::string(kQuit));
  const Shot page0 = ReadShot("page0");
  EXPECT_TRUE(ShowsText(page0, 1, 3, 4, "Online-Hilfe:"));
  EXPECT_TRUE(ShowsText(page0, 1, 4, 3, "Allgemeines:"));
  EXPECT_TRUE(ShowsText(page0, 1, 5, 2, "Dieses Programm bräuchte eigentlich"_cp));
  EXPECT_TRUE(ShowsText(page0, 1, 11, 2, "datei auf dieser Diskette."));
  const std::string arrows = std::string{FontCode::kArrowLeft, FontCode::kArrowRight,
                                         FontCode::kArrowUp, FontCode::kArrowDown} +
                             std::string(" zum Blättern"_cp);
  EXPECT_TRUE(ShowsText(page0, 1, 15, 2, arrows));
  const Shot page8 = ReadShot("page8");
  EXPECT_TRUE(ShowsText(page8, 1, 4, 3, "Statuszeile beim Spielen:"));
  EXPECT_TRUE(ShowsText(page8, 1, 10, 2, "\"Kugeln\" gibt die Anzahl der noch zu "));
  EXPECT_TRUE(ShowsBlank(page8, 1, 5, 38));
  // Page 7 draws its rows 10 and 11 half a row higher.
  const Shot page7 = ReadShot("page7");
  TextCells(0, 0, 0, "");
  TextOriginY = -TextRowHeight / 2;
  DrawText(1, 10, 2, "Drücken sie die Leertaste oder die"_cp);
  TextOriginY = 0;
  // Only row 10 is compared: its 34 characters from column 1 cover x = 16 to 559.
  for (int y = 10 * TextRowHeight - TextRowHeight / 2; y < 11 * TextRowHeight - TextRowHeight / 2;
       ++y)
    for (int x = 16; x < 16 * 35; ++x) ASSERT_EQ(page7.At(x, y), GetPixel(x, y)) << x << "," << y;
  const Shot page6 = ReadShot("page6");
  EXPECT_TRUE(ShowsText(page6, 1, 12, 2, "ESC:Beendet Spiel"));
  const Shot list = ReadShot("list");
  EXPECT_TRUE(ShowsText(list, 1, 3, 3, "Name                Punkte  Zeit Datum"));
  EXPECT_TRUE(ShowsText(list, 1, 15, 2, "Letzte Löschung:"_cp));
}

TEST_F(MenuTest, QuitAnsweredNoSetsTheMenuUpAgainAndYesClosesTheScreen) {
  Load();
  // The closing keys used elsewhere are not needed, since the final j ends the menu by itself.
  RunMenu(Keys("Down Esc shot:question n shot:menu Esc j"));
  // The closing effect leaves the screen black; its last outlines meet around one short
  // line in the middle.
  const std::vector<std::uint8_t> shown = ht::ShownIndices();
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (y != 240 || x < 240 || x > 400) {
        // Stops at the first pixel that is not black, so a failure gives one position instead of
        // thousands.
        ASSERT_EQ(shown[static_cast<std::size_t>(y * 640 + x)], 0) << x << "," << y;
      }
  const Shot question = ReadShot("question");
  EXPECT_TRUE(ShowsText(question, 7, 6, 4, "Kelvo wirklich beenden ???"));
  const Shot menu = ReadShot("menu");
  EXPECT_TRUE(ShowsText(menu, 10, 0, 7, "Kelvo 1.01"));
  EXPECT_TRUE(ShowsText(menu, 1, kMenuRow + 1, 4, "Stufe:"))
      << "the selection survives the question";
}

TEST_F(MenuTest, ClearingTheListRewritesOnlyItsArea) {
  for (bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "J" : "N");
    // Loaded anew for each answer, so the second round does not start from what the first one did
    // to the file.
    const fs::path path = Load();
    const std::vector<std::uint8_t> before = ReadBytes(path);
    RunMenu(Keys(yes ? "l shot:question j shot:cleared" : "l n") + "wait 200\n" +
            std::string(kQuit));
    const std::vector<std::uint8_t> after = ReadBytes(path);
    ASSERT_EQ(after.size(), before.size());
    if (!yes) {
      EXPECT_EQ(after, before);
      continue;
    }
    const std::size_t area = HighScoreArea(before);
    // Unlike entering a name, clearing also writes the first four bytes of the area, the date of
    // the clearing, so the whole area may differ.
    ASSERT_TRUE(SameOutside(before, after, area, area + kHighScoreAreaSize));
    const auto block = HighScoreList(after);
    constexpr PackedDateTime kWithoutSeconds = ~PackedDateTime{0x1F};
    EXPECT_EQ(ReadUint32(after, area) & kWithoutSeconds, PackDateTime(2024, 6, 1, 12, 0, 0));
    // The best result ever is not part of what is cleared and keeps its name and points.
    const HighScoreEntry best = ReadHighScoreEntry(block, 0);
    EXPECT_EQ(best.name.substr(0, 6), "Bester");
    EXPECT_EQ(best.points, 5000);
    for (int p = 1; p <= 10; ++p) {
      const HighScoreEntry entry = ReadHighScoreEntry(block, p);
      // The new list starts with 10000 and goes on with 900, 800 and so on down to 100: place 2
      // gives (11 - 2) * 100.
      EXPECT_EQ(entry.points, p == 1 ? 10000 : (11 - p) * 100);
      // Either of the two names is accepted in each place, padded with blanks to the stored length
      // of 20.
      EXPECT_TRUE(entry.name == "TM" + std::string(18, ' ') ||
                  entry.name == "RK" + std::string(18, ' '))
          << entry.name;
      EXPECT_EQ(entry.date, 0u);
    }
    EXPECT_TRUE(ShowsText(ReadShot("question"), 9, 6, 2, "Rangliste löschen ???"_cp));
    const Shot cleared = ReadShot("cleared");
    EXPECT_FALSE(cleared.Has(128, 100, 511, 180, 3)) << "the box is erased";
    EXPECT_EQ(place, kPlaceNothing);
  }
}

}  // namespace
}  // namespace menu_test
