// The scenery selection screen through the program itself: its keys on empty, small and
// long lists, the new scenery and its name checks, the delete question, the change of the
// long name, and the name the menu loads afterwards.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "editor/editor_common.h"
#include "editor/scenery_editor.h"
#include "editor_run_fixture.h"
#include "host/cp437.h"
#include "host/testing.h"
#include "scenery/format.h"
#include "scenery/highscores.h"
#include "scenery/room_store.h"

namespace editor_test {
namespace {

using Files = std::vector<std::pair<std::string, FixtureScenery>>;

// Three entries in name order, so the list shows Alpha, Beta and Gamma on text rows 6, 7 and 8.
// The long name identifies an entry in the list, the second tag identifies the scenery once the
// menu has loaded it.
Files Three() {
  return {{"A.KSZ", Tagged("Alpha", "PlatzA")},
          {"B.KSZ", Tagged("Beta", "PlatzB")},
          {"C.KSZ", Tagged("Gamma", "PlatzC")}};
}

// Pads to two digits, so that for 1 to 99 the order by name is also the order by number: 6 gives
// "S06", 20 gives "S20". From 100 on the names would no longer sort that way.
std::string Numbered(const std::string& prefix, int i) {
  return prefix + (i < 10 ? "0" : "") + std::to_string(i);
}

// Starts from a complete tagged scenery and drops its rooms, so the missing rooms are the one
// thing that sets it apart from a scenery the editor opens.
FixtureScenery Roomless(const std::string& longName) {
  FixtureScenery s = Tagged(longName, "Platz");
  s.rooms.clear();
  return s;
}

// File name, long name and place carry the same number: the sixth is S06.KSZ, "Szenerie 06" and
// "P06". A case can therefore follow one entry from the list to the folder or into the menu.
Files Many(int n) {
  Files files;
  for (int i = 1; i <= n; ++i)
    files.push_back(
        {Numbered("S", i) + ".KSZ", Tagged(Numbered("Szenerie ", i), Numbered("P", i))});
  return files;
}

// What a case checks, given its folder, the run and the folder's files before the run.
struct Context {
  // The case's own folder, where the program runs and where its pictures land.
  fs::path dir;
  ProgramRun run;
  // Reads the picture that "shot name" in the script left as name.png. It is read when the check
  // asks for it, so a case may also expect that a picture was never taken.
  std::function<Shot(const std::string&)> shot;
  // The name is taken relative to the folder and may lead out of it, as "../OPFER.KSZ" does.
  std::function<std::vector<std::uint8_t>(const std::string&)> bytes;
  // Keyed by file name and filled with regular files of the folder only. Directories and files
  // written outside the folder have no entry, so at() would throw for them.
  std::map<std::string, std::vector<std::uint8_t>> before;
};

// Filled by position in the table below. The members with defaults may be left out at the end
// only: a case that wants the mouse has to write empty braces for the two lists before it.
struct SelectionCase {
  const char* name;
  Files files;
  // "NOPE" names no file of any case, so the program finds nothing to load and comes to the
  // selection screen by itself. A case that names a real file reaches the screen through the menu
  // instead.
  std::vector<std::string> args;
  std::string script;
  std::function<void(const Context&)> check;
  // Name and raw contents, written unchecked. This is how a case plants files that are no scenery,
  // or sceneries under names the editor itself would refuse.
  std::vector<std::pair<std::string, std::string>> otherFiles = {};
  // Folders in the way of a save's temporary name.
  std::vector<std::string> otherDirectories = {};
  bool mouse = false;
};

// The long name of a scenery file and the bytes after it.
std::string LongNameOf(const std::vector<std::uint8_t>& file) {
  // The name has no terminator; its length is the single byte at kNameLengthOffset. The file must
  // reach at least to the end of the name, as nothing is checked here.
  return std::string(file.begin() + kLongNameOffset,
                     file.begin() + kLongNameOffset + file[kNameLengthOffset]);
}
// Starts where the name ends in this very file, so the remainders of two files compare equal even
// when their names differ in length and the contents have moved.
std::vector<std::uint8_t> AfterName(const std::vector<std::uint8_t>& file) {
  return {file.begin() + kLongNameOffset + file[kNameLengthOffset], file.end()};
}

// A scenery of 65,533 bytes (a long name of 4 characters, one room of 21,702 elements):
// three characters more make it too large for the game.
FixtureScenery Largest(const std::string& longName, const std::string& firstPlace) {
  FixtureScenery s = Tagged(longName, firstPlace);
  // The generated elements replace those of the tagged scenery, so that the count, and with it the
  // file size, is exact.
  s.rooms[0].elements.clear();
  // The column runs fastest, then the row, and after the last row the positions begin again at the
  // top. Elements may thus share a place, but none lies outside the playfield.
  for (int i = 0; i < 21702; ++i)
    s.rooms[0].elements.push_back(
        {static_cast<std::uint8_t>(i % kPlayfieldColumns),
         static_cast<std::uint8_t>(i / kPlayfieldColumns % kPlayfieldRows), 0});
  return s;
}

// The element count of room 1.
std::uint16_t FirstRoomCount(const std::vector<std::uint8_t>& file) {
  // The room data follows the long name, so the offset is worked out from the name length in the
  // same file. The count can then still be compared after a rename.
  return ReadWord(file, ElementCountOffset(file[kNameLengthOffset], 1));
}

// The bytes of a scenery, as the contents of a file the case writes under any name.
std::string AsContents(const FixtureScenery& s) {
  // Goes through iterators and not through a C string, since scenery bytes may contain zeros that
  // would cut the contents short.
  const std::vector<std::uint8_t> bytes = SceneryBytes(s);
  return {bytes.begin(), bytes.end()};
}

// Into the room editor on entry 1, one element set at the cursor: an unsaved edit.
constexpr std::string_view kEditFirst = "key e\nwait 500\nkey Space\nwait 100\n";

// Mostly for emptying a prompt that opens with the old name in it: one Backspace for each
// character, 4 for "Beta" and 6 for "Zweite". Zero times gives an empty string.
std::string Repeat(std::string_view line, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += line;
  return out;
}

// Called anew for the number of tests, for their names and in each test, which picks its case by
// index; the list must therefore come out the same each time. In the checks ShowsText takes
// column, row and colour before the text: in the list the marked entry has colour 4, the others 2,
// and the heading on row 5 has 7.
std::vector<SelectionCase> Cases() {
  // Leaves the selection screen without choosing. With no scenery loaded before, this ends the
  // program; cases that go on to the menu append kMenuShot instead.
  const std::string quitSelection = "key Esc\nwait 300\n";
  return {
      {"EmptyDirectoryIgnoresTheKeysThatNeedAScenery",
       {},
       {"NOPE"},
       std::string(kToSelection) +
           "shot before\nkey e\nwait 100\nkey l\nwait 100\nkey a\nwait 100\nkey Up\nkey "
           "Down\nkey Space\nkey Enter\nwait 300\nshot after\n" +
           quitSelection,
       [](const Context& c) {
         const Shot before = c.shot("before");
         // Makes sure the selection screen is up at all. Otherwise two equal pictures of some
         // other screen would satisfy the comparison that follows.
         EXPECT_TRUE(ShowsText(before, 2, 5, 7, "Szenerie auswählen:"_cp));
         EXPECT_EQ(before.pixels, c.shot("after").pixels);
         // Esc keeps the empty name: nothing loads and the program ends.
         EXPECT_EQ(c.run.out, kFarewell);
       }},
      {"EmptyDirectoryShowsTheHelp",
       {},
       {"NOPE"},
       std::string(kToSelection) + "key h\nwait 200\nshot help\nkey x\nwait 300\nshot back\n" +
           quitSelection,
       [](const Context& c) {
         const Shot help = c.shot("help");
         EXPECT_TRUE(ShowsText(help, 2, 5, 7, "Online-Hilfe:"));
         EXPECT_TRUE(ShowsText(help, 2, 14, 2, "Sie den angewählten Button."_cp));
         // The x only dismisses the help; the list's heading must be back afterwards.
         EXPECT_TRUE(ShowsText(c.shot("back"), 2, 5, 7, "Szenerie auswählen:"_cp));
       }},
      {"NewSceneryTrimsAndUpperCasesItsNameAndIsNotChosen",
       {},
       {"NOPE"},
       std::string(kToSelection) +
           "key n\nwait 200\nkey Space\nkey Space\ntype ab\nkey Space\nkey Enter\nwait "
           "200\ntype Mein Werk\nkey Enter\nwait 500\nshot list\n" +
           quitSelection,
       [](const Context& c) {
         // The typed "  ab " became AB.KSZ: spaces trimmed on both sides, letters raised, the
         // extension added. As the whole folder is compared, this also shows that no temporary
         // file was left.
         EXPECT_EQ(FilesIn(c.dir), (std::set<std::string>{"AB.KSZ"}));
         const std::vector<std::uint8_t> file = c.bytes("AB.KSZ");
         // Stops the case here if the file is too short, because the lines below index into it
         // directly.
         ASSERT_GT(file.size(), 330u);
         EXPECT_EQ(file[0], 'Q');
         EXPECT_EQ(ReadWord(file, kFormatVersionOffset), kEditorFormatVersion);
         EXPECT_EQ(LongNameOf(file), "Mein Werk");
         // 9 is the length of "Mein Werk"; the table's place depends on it. Three words follow
         // from there, at +0, +2 and +4, and then the room's info at +6.
         const std::size_t table = RoomTableOffset(9);
         EXPECT_EQ(ReadWord(file, table), 0);      // start rooms
         EXPECT_EQ(ReadWord(file, table + 2), 1);  // one room
         EXPECT_EQ(ReadWord(file, table + 4), 0);  // without elements
         // The file ends right after the info of its only room. This has to hold before the
         // comparison below, which reads that info through to its end.
         ASSERT_EQ(file.size(), table + 6 + kRoomInfoSize);
         EXPECT_TRUE(std::equal(defaultRoomInfo.begin(), defaultRoomInfo.end(),
                                file.begin() + static_cast<long>(table + 6)));
         // A fresh list: the best ever reset too.
         const auto block = std::span<const std::uint8_t>(file).subspan(HighScoreBlockOffset(9),
                                                                        kHighScoreBlockSize);
         // Entry 0 is the best ever and starts with no points, while entry 1, the first of the
         // list proper, comes with 10000 already.
         EXPECT_EQ(ReadHighScoreEntry(block, 0).points, 0);
         EXPECT_EQ(ReadHighScoreEntry(block, 1).points, 10000);
         EXPECT_TRUE(ShowsText(c.shot("list"), 2, 6, 4, "Mein Werk"));
         // The new scenery is marked in the list, yet Esc still ends the program instead of
         // opening the menu with it.
         EXPECT_EQ(c.run.out, kFarewell) << "creating does not choose";
       }},
      {"RefusedNamesAskAgainAndNeverTouchAFile",
       {},
       {"NOPE"},
       std::string(kToSelection) + "key n\nwait 200\n" +
           // Each refusal starts the prompt again, which empties the keyboard buffer.
           "type a.b\nkey Enter\nwait 100\ntype a?\nkey Enter\nwait 100\nkey Enter\nwait "
           "100\ntype a/b\nkey Enter\nwait 100\ntype a\\b\nkey Enter\nwait 100\ntype a "
           "b\nkey Enter\nwait 100\ntype x\nkey Enter\nwait 200\nshot again\ntype ok\nkey "
           "Enter\nwait 200\ntype Gut\nkey Enter\nwait 300\n" +
           quitSelection,
       [](const Context& c) {
         // x.ksz is no scenery (not listed), yet its name is taken whatever the case.
         EXPECT_EQ(FilesIn(c.dir), (std::set<std::string>{"OK.KSZ", "x.ksz"}));
         // The typed "x" would become X.KSZ, which differs from x.ksz only in case. Equal bytes
         // show that the existing file was not replaced.
         EXPECT_EQ(c.bytes("x.ksz"), c.before.at("x.ksz"));
         // The dots are the unfilled places of the prompt, so nothing of the refused "x" is left
         // in it.
         EXPECT_TRUE(ShowsText(c.shot("again"), 13, 6, 2, ".......")) << "an empty prompt";
         // Had one of the earlier names been accepted, the next typed text would have gone into
         // the long name prompt and the files would differ. "ok" is the first to get that far, and
         // "Gut" becomes its long name.
         EXPECT_EQ(LongNameOf(c.bytes("OK.KSZ")), "Gut");
       },
       {{"x.ksz", "no scenery"}}},
      {"OneSceneryCannotBeDeleted",
       {{"A.KSZ", Tagged("Alpha", "PlatzA")}},
       {"NOPE"},
       std::string(kToSelection) + "shot before\nkey l\nwait 300\nshot after\n" + quitSelection,
       [](const Context& c) {
         // With a single entry L does not even ask: the picture stays the same to the pixel.
         EXPECT_EQ(c.shot("before").pixels, c.shot("after").pixels);
         EXPECT_EQ(FilesIn(c.dir), (std::set<std::string>{"A.KSZ"}));
       }},
      {"UpAndDownWrap",
       Three(),
       {"NOPE"},
       std::string(kToSelection) + "key Up\nwait 100\nshot up\nkey Down\nwait 100\nshot down\n" +
           quitSelection,
       [](const Context& c) {
         // Up from the first entry lands on the last, on row 8, and Down from there returns to the
         // first, on row 6.
         const Shot up = c.shot("up"), down = c.shot("down");
         EXPECT_TRUE(ShowsText(up, 2, 8, 4, "Gamma"));
         EXPECT_TRUE(ShowsText(up, 2, 6, 2, "Alpha"));
         EXPECT_TRUE(ShowsText(down, 2, 6, 4, "Alpha"));
         EXPECT_TRUE(ShowsText(down, 2, 8, 2, "Gamma"));
       }},
      {"APathBeforeTheNameMarksItsEntryAndEscKeepsIt",
       Three(),
       {"./B.KSZ"},
       std::string(kToEditorFromMenu) + "shot marked\nkey Down\nwait 100\nkey Esc\n" +
           std::string(kMenuShot),
       [](const Context& c) {
         // The "./" in the argument must not keep the entry from being recognised: Beta on row 7
         // is marked on arrival.
         EXPECT_TRUE(ShowsText(c.shot("marked"), 2, 7, 4, "Beta"));
         // Down had moved the mark to Gamma before Esc. Leaving this way drops the mark, and the
         // scenery loaded before stays.
         EXPECT_TRUE(MenuPlays(c.shot("menu"), "PlatzB"));
       }},
      {"SpaceChoosesTheMarkedSceneryForTheMenu",
       Three(),
       {"A.KSZ"},
       std::string(kToEditorFromMenu) + "key Down\nkey Down\nkey Space\n" + std::string(kMenuShot),
       [](const Context& c) { EXPECT_TRUE(MenuPlays(c.shot("menu"), "PlatzC")); }},
      {"WithoutALoadableSceneryTheChosenOneIsPlayed",
       Three(),
       {"NOPE"},
       std::string(kToSelection) + "key Down\nkey Space\n" + std::string(kMenuShot),
       [](const Context& c) { EXPECT_TRUE(MenuPlays(c.shot("menu"), "PlatzB")); }},
      {"DeletingTheThirdOfFiveMarksTheSecond",
       Many(5),
       {"NOPE"},
       std::string(kToSelection) +
           "key Down\nkey Down\nkey l\nwait 200\nshot question\nkey j\nwait 300\nshot after\n" +
           quitSelection,
       [](const Context& c) {
         EXPECT_TRUE(ShowsText(c.shot("question"), 5, 6, 4, "Wirklich löschen ?"_cp));
         // The two Downs put the mark on the third entry, so S03.KSZ alone is gone.
         EXPECT_EQ(FilesIn(c.dir),
                   (std::set<std::string>{"S01.KSZ", "S02.KSZ", "S04.KSZ", "S05.KSZ"}));
         const Shot after = c.shot("after");
         // The mark steps back to the entry before the deleted one, and the fourth moves up into
         // the free row 8.
         EXPECT_TRUE(ShowsText(after, 2, 7, 4, "Szenerie 02"));
         EXPECT_TRUE(ShowsText(after, 2, 8, 2, "Szenerie 04"));
       }},
      {"NoAnswerKeepsTheScenery",
       Many(2),
       {"NOPE"},
       std::string(kToSelection) +
           "key l\nwait 200\nkey n\nwait 200\nkey l\nwait 200\nkey "
           "Esc\nwait 300\nshot after\n" +
           quitSelection,
       [](const Context& c) {
         // Both ways of declining are tried, N and Esc. Two files are needed, since with one the
         // question would not come up.
         EXPECT_EQ(FilesIn(c.dir), (std::set<std::string>{"S01.KSZ", "S02.KSZ"}));
         EXPECT_TRUE(ShowsText(c.shot("after"), 2, 6, 4, "Szenerie 01"));
       }},
      {"ALongListScrollsWithTheMark",
       Many(20),
       {"NOPE"},
       std::string(kToSelection) +
           "shot top\nkey End\nwait 100\nshot end\nkey PgUp\nwait 100\nshot pgup\nkey "
           "Space\n" +
           std::string(kMenuShot),
       [](const Context& c) {
         // The window holds 14 entries, on rows 6 to 19. It starts with 1 to 14; End brings 20 to
         // the bottom and 7 to the top (20 - 14 + 1); PgUp moves the mark back by 14, to 6, which
         // becomes the top row.
         const Shot top = c.shot("top"), end = c.shot("end"), pgup = c.shot("pgup");
         EXPECT_TRUE(ShowsText(top, 2, 6, 4, "Szenerie 01"));
         EXPECT_TRUE(ShowsText(top, 2, 19, 2, "Szenerie 14"));
         EXPECT_TRUE(ShowsText(top, 37, 19, 2, "\x8A")) << "more below";
         EXPECT_TRUE(ShowsText(end, 2, 19, 4, "Szenerie 20"));
         EXPECT_TRUE(ShowsText(end, 2, 6, 2, "Szenerie 07"));
         EXPECT_TRUE(ShowsText(end, 37, 6, 2, "\x88")) << "more above";
         EXPECT_TRUE(ShowsText(pgup, 2, 6, 4, "Szenerie 06"));
         // Space takes the entry the mark is on, not the one that stood at that row before the
         // list scrolled: P06 and not P01.
         EXPECT_TRUE(MenuPlays(c.shot("menu"), "P06"));
       }},
      {"ANewLongNameKeepsEveryOtherByte",
       Three(),
       {"NOPE"},
       std::string(kToSelection) + "key Down\nkey a\nwait 200\n" + Repeat("key Backspace\n", 4) +
           "type Neu\nkey Enter\nwait 300\nshot list\n" + quitSelection,
       [](const Context& c) {
         // "Neu" is one character shorter than "Beta", so all that follows the name moves forward
         // by one byte. The remainders must match all the same.
         const std::vector<std::uint8_t> after = c.bytes("B.KSZ");
         EXPECT_EQ(LongNameOf(after), "Neu");
         EXPECT_EQ(AfterName(after), AfterName(c.before.at("B.KSZ")));
         EXPECT_EQ(FilesIn(c.dir), (std::set<std::string>{"A.KSZ", "B.KSZ", "C.KSZ"}));
         EXPECT_TRUE(ShowsText(c.shot("list"), 2, 7, 4, "Neu"));
       }},
      {"ASceneryTheStoreCannotHoldIsPlayedButNotChanged",
       {{"L.KSZ", Tagged(std::string(60, 'L'), "PlatzL")}},
       {"NOPE"},
       // A and E say why they leave it alone.
       std::string(kToSelection) +
           "key a\nwait 200\nshot a\nkey x\nwait 200\nkey e\nwait 200\nshot e\nkey "
           "x\nwait 200\nkey Space\n" +
           std::string(kMenuShot),
       [](const Context& c) {
         // Both keys, A for the long name and E for the rooms, answer with the same headline on
         // row 6 and the reason on row 7.
         for (const char* name : {"a", "e"}) {
           const Shot refused = c.shot(name);
           EXPECT_TRUE(ShowsText(refused, 5, 6, 4, kCannotEditLine)) << name;
           EXPECT_TRUE(ShowsText(refused, 5, 7, 2, "der lange Name ist länger"_cp)) << name;
         }
         EXPECT_EQ(c.bytes("L.KSZ"), c.before.at("L.KSZ"));
         // The limit on the long name concerns editing only. Space still chooses the scenery, and
         // the menu loads it.
         EXPECT_TRUE(MenuPlays(c.shot("menu"), "PlatzL"));
       }},
      {"ASceneryWithoutRoomsIsNotOpened",
       {{"L.KSZ", Roomless("Leer")}},
       {"NOPE"},
       std::string(kToSelection) +
           "key a\nwait 200\nshot a\nkey x\nwait 200\nkey e\nwait 200\nshot e\nkey "
           "x\nwait 200\nkey Esc\nwait 500\n",
       [](const Context& c) {
         // The refusal has to come for the long name as well as for the rooms, although changing
         // the name would not touch a room.
         for (const char* name : {"a", "e"}) {
           const Shot refused = c.shot(name);
           EXPECT_TRUE(ShowsText(refused, 5, 6, 4, kCannotEditLine)) << name;
           EXPECT_TRUE(ShowsText(refused, 5, 7, 2, "die Szenerie hat keinen")) << name;
         }
         EXPECT_EQ(c.bytes("L.KSZ"), c.before.at("L.KSZ"));
       }},
      {"AFailedSaveOfTheLongNameSaysSoAndKeepsTheFile",
       {{"A.KSZ", Tagged("Alpha", "PlatzA")}, {"B.KSZ", Largest("Beta", "PlatzB")}},
       {"NOPE"},
       // Three more characters would make B 65,536 bytes, too large for the game.
       std::string(kToSelection) +
           "key Down\nkey a\nwait 200\ntype XXX\nkey Enter\nwait "
           "300\nshot failed\nkey x\nwait 300\nshot after\n" +
           quitSelection,
       [](const Context& c) {
         // The prompt opens with "Beta" in it and nothing is deleted, so XXX is appended: 65,533 +
         // 3 = 65,536 bytes.
         const Shot failed = c.shot("failed");
         EXPECT_TRUE(ShowsText(failed, 5, 6, 4, kSaveFailedLine));
         EXPECT_TRUE(ShowsText(failed, 5, 7, 2, "die Szenerie wäre zu groß"_cp));
         EXPECT_EQ(c.bytes("B.KSZ"), c.before.at("B.KSZ"));
         // Neither a half-written file nor a temporary one stays behind after the failed save.
         EXPECT_EQ(FilesIn(c.dir), (std::set<std::string>{"A.KSZ", "B.KSZ"}));
         EXPECT_TRUE(ShowsText(c.shot("after"), 2, 7, 4, "Beta")) << "the screen goes on";
       }},
      {"WhatIsAtTheTemporaryNameStaysAndDoesNotStopANewScenery",
       {},
       {"NOPE"},
       std::string(kToSelection) +
           "key n\nwait 200\ntype neu\nkey Enter\nwait 200\ntype "
           "Lang\nkey Enter\nwait 300\nshot list\n" +
           quitSelection,
       [](const Context& c) {
         EXPECT_TRUE(ShowsText(c.shot("list"), 2, 6, 4, "Lang"));
         // Both things that occupied the temporary name in its two spellings are still there, and
         // beside them only the finished scenery, with no further helper file.
         EXPECT_EQ(FilesIn(c.dir), (std::set<std::string>{"NEU.KSZ", "NEU.XXX", "neu.xxx"}));
         EXPECT_TRUE(fs::is_directory(c.dir / "NEU.XXX"));
         EXPECT_EQ(c.bytes("neu.xxx"), c.before.at("neu.xxx")) << "an unrelated file stays";
       },
       {{"neu.xxx", "fremde Datei"}},
       {"NEU.XXX"}},
      {"AClickMarksAndTheEndButtonChooses",
       Three(),
       {"NOPE"},
       // Entry 2's row, then "Ende" with the left button.
       std::string(kToSelection) +
           "shot start\nclick left 300 140\nwait 100\nshot clicked\nclick left "
           "80 190\n" +
           std::string(kMenuShot),
       [](const Context& c) {
         // The pointer shows beside the marked entry, though the start-up came with it hidden.
         EXPECT_TRUE(c.shot("start").Has(48, 125, 56, 135, 15));
         // The click at height 140 falls on row 7. It moves the mark only; choosing takes the
         // second click, on the button.
         EXPECT_TRUE(ShowsText(c.shot("clicked"), 2, 7, 4, "Beta"));
         EXPECT_TRUE(MenuPlays(c.shot("menu"), "PlatzB"));
       },
       {},
       {},
       true},
      {"TheRightButtonOnEndLeavesWithoutAChoice",
       Three(),
       {"NOPE"},
       std::string(kToSelection) + "click left 300 140\nwait 100\nclick right 80 190\nwait 300\n",
       [](const Context& c) { EXPECT_EQ(c.run.out, kFarewell); },
       {},
       {},
       true},
      {"EEditsTheMarkedSceneryAndTheScreenComesBack",
       Three(),
       {"NOPE"},
       // The room editor left with Esc and "Nein" (nothing saved).
       std::string(kToSelection) +
           "key Down\nkey e\nwait 500\nshot editor\nkey Esc\nwait "
           "300\nkey n\nwait 300\nshot back\n" +
           quitSelection,
       [](const Context& c) {
         // The heading is gone, so E really led to another screen. Without this the later check
         // for its return would prove nothing.
         EXPECT_FALSE(ShowsText(c.shot("editor"), 2, 5, 7, "Szenerie auswählen:"_cp));
         const Shot back = c.shot("back");
         EXPECT_TRUE(ShowsText(back, 2, 5, 7, "Szenerie auswählen:"_cp));
         // The mark is still on the entry that was edited and has not gone back to the first.
         EXPECT_TRUE(ShowsText(back, 2, 7, 4, "Beta"));
         for (const auto& [name, bytes] : c.before) EXPECT_EQ(c.bytes(name), bytes) << name;
       }},
      {"CaseTwinsAreEachEditedRenamedAndChosenAsListed",
       {{"STANDARD.KSZ", Tagged("Erste", "PlatzE")}, {"sTANDARD.ksz", Tagged("Zweite", "PlatzZ")}},
       {"NOPE"},
       // The second entry: a room edit saved with S, a new long name, then chosen.
       std::string(kToSelection) +
           "shot list\nkey Down\nkey e\nwait 500\nkey Space\nkey "
           "s\nwait 300\nkey Esc\nwait 200\nkey n\nwait 300\nkey a\nwait 200\n" +
           Repeat("key Backspace\n", 6) + "type Andere\nkey Enter\nwait 300\nkey Space\n" +
           std::string(kMenuShot),
       [](const Context& c) {
         EXPECT_TRUE(ShowsText(c.shot("list"), 2, 6, 4, "Erste"));
         EXPECT_TRUE(ShowsText(c.shot("list"), 2, 7, 2, "Zweite"));
         // The twin that sorts first is the one a search without regard to case would hit. It has
         // to stay byte for byte as it was through the save and the rename.
         EXPECT_EQ(c.bytes("STANDARD.KSZ"), c.before.at("STANDARD.KSZ"));
         const std::vector<std::uint8_t> twin = c.bytes("sTANDARD.ksz");
         EXPECT_EQ(LongNameOf(twin), "Andere");
         // One Space in the room editor set one element, and S wrote it. The later rename must not
         // bring back the count from before.
         EXPECT_EQ(FirstRoomCount(twin), FirstRoomCount(c.before.at("sTANDARD.ksz")) + 1);
         EXPECT_EQ(FilesIn(c.dir), (std::set<std::string>{"STANDARD.KSZ", "sTANDARD.ksz"}));
         // The rename changed the long name alone, so the place is still that of the second file.
         EXPECT_TRUE(MenuPlays(c.shot("menu"), "PlatzZ"));
       }},
      {"TheSceneryPlayedIsMarkedByItsExactName",
       {{"STANDARD.KSZ", Tagged("Erste", "PlatzE")}, {"sTANDARD.ksz", Tagged("Zweite", "PlatzZ")}},
       {"NOPE"},
       // The second one chosen, then from the menu into Kulissar again.
       std::string(kToSelection) + "key Down\nkey Space\nwait 1500\nkey e\nwait 300\nshot list\n" +
           quitSelection + "wait 500\n",
       [](const Context& c) {
         // Both names are equal when case is ignored, and a search of that kind would stop at this
         // first entry. The mark must be on the second, the one that was chosen.
         EXPECT_TRUE(ShowsText(c.shot("list"), 2, 6, 2, "Erste"));
         EXPECT_TRUE(ShowsText(c.shot("list"), 2, 7, 4, "Zweite"));
       }},
      {"ANameWithABackslashIsNotListedAndNothingOutsideIsTouched",
       {{"A.KSZ", Tagged("Alpha", "PlatzA")}, {"B.KSZ", Tagged("Beta", "PlatzB")}},
       {"NOPE"},
       // The last entry deleted, the first edited and saved.
       std::string(kToSelection) + "shot list\nkey End\nkey l\nwait 200\nkey j\nwait 300\n" +
           std::string(kEditFirst) + "key s\nwait 300\nkey Esc\nwait 200\nkey n\nwait 300\n" +
           quitSelection,
       [](const Context& c) {
         // The name with the backslash would come first.
         const Shot list = c.shot("list");
         // A dot sorts before the letters, so the odd name would take row 6 if it were listed.
         // Alpha being there shows that it was left out.
         EXPECT_TRUE(ShowsText(list, 2, 6, 4, "Alpha"));
         EXPECT_TRUE(ShowsText(list, 2, 7, 2, "Beta"));
         // End and L hit Beta, the last listed entry, so B.KSZ is gone while the unlisted file
         // remains.
         EXPECT_EQ(FilesIn(c.dir), (std::set<std::string>{"..\\OPFER.KSZ", "A.KSZ"}));
         EXPECT_EQ(c.bytes("..\\OPFER.KSZ"), c.before.at("..\\OPFER.KSZ"));
         // If the backslash were taken for a separator, the odd name would lead to this file in
         // the folder above. It is planted there so that such a write or delete would show.
         EXPECT_EQ(c.bytes("../OPFER.KSZ"), SceneryBytes(Tagged("Draussen", "PlatzD")));
       },
       {{"..\\OPFER.KSZ", AsContents(Tagged("Opfer", "PlatzO"))},
        {"../OPFER.KSZ", AsContents(Tagged("Draussen", "PlatzD"))}}},
      {"AWindowCloseWithUnsavedEditsAsksAndJaSaves",
       Three(),
       {"NOPE"},
       // The question after Esc, answered "Zurück", then the close's question.
       std::string(kToSelection) + std::string(kEditFirst) +
           "key Esc\nwait 200\nshot esc\nkey z\nwait 300\nquit\nwait 200\nshot "
           "close\nkey j\nwait 500\nshot back\n" +
           quitSelection,
       [](const Context& c) {
         // Esc and the closing of the window bring up the same question, equal to the pixel.
         EXPECT_EQ(c.shot("esc").pixels, c.shot("close").pixels);
         // J wrote the one element set by kEditFirst: the count is one higher than before.
         EXPECT_EQ(FirstRoomCount(c.bytes("A.KSZ")), FirstRoomCount(c.before.at("A.KSZ")) + 1);
         // After the save the close goes no further: the selection screen returns and has to be
         // left with Esc.
         EXPECT_TRUE(ShowsText(c.shot("back"), 2, 6, 4, "Alpha"));
       }},
      {"ZurueckAfterACloseGoesOnEditingAndTheNextCloseAsksAgain",
       Three(),
       {"NOPE"},
       std::string(kToSelection) + std::string(kEditFirst) +
           "quit\nwait 200\nkey z\nwait 300\nkey Left\nkey Space\nwait 100\nquit\nwait "
           "200\nkey j\nwait 500\n" +
           quitSelection,
       [](const Context& c) {
         // Z after the first close keeps the edit in memory. The second element, one place to the
         // left, joins it, and the J at the second close saves both, hence + 2.
         EXPECT_EQ(FirstRoomCount(c.bytes("A.KSZ")), FirstRoomCount(c.before.at("A.KSZ")) + 2);
       }},
      {"AWindowCloseDuringTheEditorsHelpAsksToo",
       Three(),
       {"NOPE"},
       std::string(kToSelection) + std::string(kEditFirst) +
           "key h\nwait 300\nquit\nwait 300\nkey j\nwait 500\nshot back\n" + quitSelection,
       [](const Context& c) {
         // The close arrives while the help covers the editor. The question still appears, and J
         // still saves the one element.
         EXPECT_EQ(FirstRoomCount(c.bytes("A.KSZ")), FirstRoomCount(c.before.at("A.KSZ")) + 1);
         EXPECT_TRUE(ShowsText(c.shot("back"), 2, 6, 4, "Alpha"));
       }},
      {"ASecondCloseWhileAskingEndsWithoutSaving",
       Three(),
       {"NOPE"},
       std::string(kToSelection) + std::string(kEditFirst) +
           "quit\nwait 200\nquit\nwait 200\nshot after\nkey j\nwait 500\n",
       [](const Context& c) {
         // The shot stands after the second close in the script, so its picture exists only if the
         // program was still running then.
         EXPECT_FALSE(fs::exists(c.dir / "after.png")) << "the program ended at the close";
         for (const auto& [name, bytes] : c.before) EXPECT_EQ(c.bytes(name), bytes) << name;
         EXPECT_EQ(FilesIn(c.dir), (std::set<std::string>{"A.KSZ", "B.KSZ", "C.KSZ"}));
       }},
      {"ACloseWithoutUnsavedEditsEndsAtOnce",
       Three(),
       {"NOPE"},
       // An element set and deleted again is no edit.
       std::string(kToSelection) + std::string(kEditFirst) +
           "key Space\nwait 100\nquit\nwait 200\nshot after\n",
       [](const Context& c) {
         // The second Space takes the element away again. The room equals the saved one, so the
         // close needs no question and the later shot is never taken.
         EXPECT_FALSE(fs::exists(c.dir / "after.png")) << "the program ended at the close";
         for (const auto& [name, bytes] : c.before) EXPECT_EQ(c.bytes(name), bytes) << name;
       }},
      {"AWindowCloseInTheRoomSettingsAsksTooAndNeinDrops",
       Three(),
       {"NOPE"},
       // The top border opened in the room's settings, then the window closed.
       std::string(kToSelection) +
           "key e\nwait 500\nkey o\nwait 300\nkey Down\nkey Down\nkey Space\nwait "
           "100\nquit\nwait 300\nshot close\nkey n\nwait 500\nshot back\n" +
           quitSelection,
       [](const Context& c) {
         EXPECT_TRUE(ShowsText(c.shot("back"), 2, 6, 4, "Alpha"));
         // N drops the opened border: no file has changed, though the edit was made in the
         // settings and not on the playfield.
         for (const auto& [name, bytes] : c.before) EXPECT_EQ(c.bytes(name), bytes) << name;
       }},
      {"TheMenusKulissarEntryOpensItAndTheMenuReloads",
       Three(),
       {"C.KSZ"},
       // End selects "Kulissar", the last entry of the menu's left column.
       "wait 300\nkey Space\nwait 500\nkey End\nkey Enter\nwait 300\nshot "
       "selection\nkey Up\nkey Space\n" +
           std::string(kMenuShot),
       [](const Context& c) {
         // C.KSZ was loaded at the start, so its entry on row 8 is marked. One Up leads to Beta,
         // which the menu must then load in place of Gamma.
         EXPECT_TRUE(ShowsText(c.shot("selection"), 2, 8, 4, "Gamma"));
         EXPECT_TRUE(MenuPlays(c.shot("menu"), "PlatzB"));
       }},
  };
}

// One test per case, named after it.
class SelectionScreenTest : public EditorRunTest,
                            public ::testing::WithParamInterface<std::size_t> {};

TEST_P(SelectionScreenTest, Case) {
  // The parameter is an index into the table and not the case itself, which keeps the functions
  // and file lists out of the parameter.
  const SelectionCase tc = Cases()[GetParam()];
  Context c;
  c.dir = CaseDir(tc.name);
  // The order matters from here: first all files and folders are laid out, then their bytes are
  // kept in c.before, and only then does the program run and possibly change them.
  for (const auto& [name, scenery] : tc.files) WriteBytes(c.dir / name, SceneryBytes(scenery));
  for (const auto& [name, contents] : tc.otherFiles)
    WriteBytes(c.dir / name, std::vector<std::uint8_t>(contents.begin(), contents.end()));
  for (const std::string& name : tc.otherDirectories) fs::create_directories(c.dir / name);
  // FilesIn names directories too, so they are sorted out before reading.
  for (const std::string& name : FilesIn(c.dir))
    if (fs::is_regular_file(c.dir / name)) c.before[name] = ReadBytes(c.dir / name);
  c.run = Run(c.dir, tc.args, tc.script, tc.mouse);
  // Common to all cases, also to those that end by closing the window. A wrong code does not stop
  // the test, so the case's own check still reports.
  EXPECT_EQ(c.run.code, 0);
  // The functions below hold their own copy of the path and do not refer back to the Context they
  // are stored in.
  const fs::path dir = c.dir;
  c.shot = [dir](const std::string& name) { return ReadShotFile(dir / (name + ".png")); };
  c.bytes = [dir](const std::string& name) { return ReadBytes(dir / name); };
  tc.check(c);
}

// The end of the range is exclusive, so the indices fit the table exactly and a new case becomes a
// test without a change here.
INSTANTIATE_TEST_SUITE_P(Selection, SelectionScreenTest,
                         ::testing::Range<std::size_t>(0, Cases().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& param) {
                           // The name becomes part of the test's name, so it must be unique in the
                           // table and contain letters, digits and underscores only.
                           return std::string(Cases()[param.param].name);
                         });

// In this process, where a file operation can be made to fail: a delete that fails keeps
// the file and the mark on it.
class SelectionInProcessTest : public EditorInProcessTest {
 protected:
  void SetUp() override {
    EditorInProcessTest::SetUp();
    // A skip in the base class ends only its own SetUp and returns here. Without this line the
    // files would be written for a test that does not run.
    if (IsSkipped()) return;
    for (const auto& [name, scenery] : Many(5)) WriteBytes(dir_ / name, SceneryBytes(scenery));
  }

  // Runs the selection screen with the script, which leaves it with Esc.
  void RunSelection(const std::string& script) {
    // The screen finds its folder through this shared store, so it has to be set before the call,
    // as does the script, which is fed in advance.
    roomStore.directory = dir_.string();
    host::testing::Feed(script);
    std::string name;
    EXPECT_EQ(host::testing::ExitCodeOf([&name] { RunSceneryEditor(name); }), -1);
  }
};

TEST_F(SelectionInProcessTest, AFailedDeleteKeepsTheFileAndTheMark) {
  const std::string toQuestion = "wait 100\nkey Down\nkey Down\nkey l\nwait 200\n";
  // The file operations up to the question, so that the next one, the delete, fails.
  host::testing::FailFileOperation(0);
  // A trial run: N declines the question, so all five files are still there for the second run,
  // and the operations up to the question get counted.
  RunSelection(toQuestion + "key n\nwait 200\nkey Esc\n");
  const int beforeDelete = host::testing::FileOperationCount();
  // Picks the first operation after the question. This is right only while both runs share
  // toQuestion, since another step before the question would shift the count.
  host::testing::FailFileOperation(beforeDelete + 1);
  RunSelection(toQuestion + "key j\nwait 300\nshot after\nkey Esc\n");
  // Turns the failure off again, so that it cannot hit an operation of a later test.
  host::testing::FailFileOperation(0);
  for (const auto& [name, scenery] : Many(5)) EXPECT_TRUE(fs::exists(dir_ / name)) << name;
  const Shot after = ReadShotFile(dir_ / "after.png");
  // A successful delete would have marked the second entry, now on row 7. Here the mark stays on
  // the third, on row 8, and the second is plain.
  EXPECT_TRUE(ShowsText(after, 2, 8, 4, "Szenerie 03"));
  EXPECT_TRUE(ShowsText(after, 2, 7, 2, "Szenerie 02"));
}

// The folder shown is renamed away and a link to another folder put in its place while
// the selection screen shows it (here at the shot before the keys): the delete still reaches
// the file that was listed, nothing in the other folder is touched, and the rebuilt screen
// says the folder has moved instead of listing the link's target.
fs::path swapped, swappedAway, elsewhere;
// Called at file steps and acts at the first unique create, which here comes from the shot. An
// empty path means there is nothing to swap, or that it has been done.
bool SwapTheFolder(host::testing::FileStep step) {
  if (step != host::testing::FileStep::kUniqueCreate || swapped.empty()) return false;
  // The folder has to give up its name before the link can take it.
  fs::rename(swapped, swappedAway);
  fs::create_directory_symlink(elsewhere, swapped);
  // Makes the swap happen once only, and tells the test that it took place.
  swapped.clear();
  return false;
}

TEST_F(SelectionInProcessTest, AFolderSwappedForALinkIsNeverWrittenThrough) {
  // Both paths lie beside the test's folder and not inside it, so the rename does not carry them
  // along.
  elsewhere = dir_.string() + "-elsewhere";
  swappedAway = dir_.string() + "-away";
  fs::create_directory(elsewhere);
  const std::vector<std::uint8_t> theirs = SceneryBytes(Tagged("Fremd", "Fremd"));
  // Carries the same name as the entry that will be deleted. A delete that went by the path again
  // would follow the link and remove this file.
  WriteBytes(elsewhere / "S03.KSZ", theirs);
  // Arms the swap; until then the hook does nothing.
  swapped = dir_;
  host::testing::OnFileStep(SwapTheFolder);
  RunSelection(
      "wait 100\nshot swap\nkey Down\nkey Down\nkey l\nwait 200\nkey j\nwait 300\n"
      "shot after\nkey Esc\n");
  host::testing::OnFileStep(nullptr);
  // Without the swap the checks below would say nothing about links, so the test stops here.
  ASSERT_TRUE(swapped.empty()) << "the folder was not swapped";
  // The delete reached the original folder under its new name, and the other four files there are
  // untouched.
  EXPECT_FALSE(fs::exists(swappedAway / "S03.KSZ"));
  for (const char* name : {"S01.KSZ", "S02.KSZ", "S04.KSZ", "S05.KSZ"})
    EXPECT_TRUE(fs::exists(swappedAway / name)) << name;
  EXPECT_EQ(ReadBytes(elsewhere / "S03.KSZ"), theirs);
  // The shots go to the folder's path, which now leads elsewhere.
  const Shot after = ReadShotFile(elsewhere / "after.png");
  EXPECT_TRUE(ShowsText(after, 2, 6, 4, "Verzeichnis verschoben!"));
  // The target holds a loadable scenery with this name, so a list built through the link would
  // show it here.
  EXPECT_FALSE(ShowsText(after, 2, 6, 2, "Fremd"));
  // Removes the link itself and not its target. That frees the name, so the original folder can go
  // back to where the fixture expects it before the other folder is deleted with its contents.
  fs::remove(dir_);
  fs::rename(swappedAway, dir_);
  fs::remove_all(elsewhere);
}

}  // namespace
}  // namespace editor_test
