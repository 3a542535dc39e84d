// The scenery checker: each damage and each unplayable room is reported with its room and
// cell, clean rooms (also ones that need wormholes, one-way fields or open edges to get
// around) are not, and the tool's exit code tells the two apart.
#include "assets/scenery_check.h"

#include <gtest/gtest.h>

#include <random>

#include "scenery/format.h"
#include "support/helpers.h"
#include "tools_support.h"

namespace {

using kelvo_test::Quote;
using kelvo_test::ScratchDirectory;

std::string Problems(const std::vector<std::uint8_t>& file) {
  std::string all;
  for (const std::string& line : assets::CheckScenery(file)) all += line + "\n";
  return all;
}

// The problems are the expected lines (each found in one line of them), no more.
void ExpectProblems(const std::string& problems, const std::vector<std::string>& expected) {
  for (const std::string& line : expected)
    EXPECT_NE(problems.find(line), std::string::npos) << "missing: " << line << "\n" << problems;
  EXPECT_EQ(static_cast<std::size_t>(std::count(problems.begin(), problems.end(), '\n')),
            expected.size())
      << problems;
}

// A full row of one symbol at row r, except the cells given.
std::vector<std::tuple<int, int, char>> Row(int r, char symbol) {
  std::vector<std::tuple<int, int, char>> cells;
  for (int c = 0; c < 70; ++c) cells.push_back({c, r, symbol});
  return cells;
}

std::vector<std::tuple<int, int, char>> Box(int c0, int r0, int c1, int r1, char symbol) {
  std::vector<std::tuple<int, int, char>> cells;
  for (int c = c0; c <= c1; ++c) cells.insert(cells.end(), {{c, r0, symbol}, {c, r1, symbol}});
  for (int r = r0 + 1; r < r1; ++r) cells.insert(cells.end(), {{c0, r, symbol}, {c1, r, symbol}});
  return cells;
}

// The box without one of its cells.
std::vector<std::tuple<int, int, char>> BoxWithout(int c0, int r0, int c1, int r1,
                                                   std::pair<int, int> gap) {
  std::vector<std::tuple<int, int, char>> cells = Box(c0, r0, c1, r1, '#');
  std::erase_if(cells, [gap](const auto& cell) {
    return std::get<0>(cell) == gap.first && std::get<1>(cell) == gap.second;
  });
  return cells;
}

template <typename... Cells>
std::vector<std::tuple<int, int, char>> Join(Cells... parts) {
  std::vector<std::tuple<int, int, char>> all;
  (all.insert(all.end(), parts.begin(), parts.end()), ...);
  return all;
}

TEST(SceneryCheck, PlayableRoomsAreClean) {
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"the standard scenery", ""},
      {"an empty room", "room\n"},
      // Up across a row of upward one-way fields.
      {"one-way fields in their direction", "room\n" + MapText(Row(5, '^'))},
      // A closed box whose inside is reached through a wormhole pair.
      {"a box entered by a wormhole",
       "room\n" +
           MapText(Join(Box(10, 10, 20, 20, '#'),
                        std::vector<std::tuple<int, int, char>>{{15, 15, 'a'}, {5, 30, 'a'}}))},
      // The top strip is reached through the open bottom edge and the open top edge.
      {"a wall crossed through open edges",
       "room\nopenBorders oben unten\n" + MapText(Row(5, '#'))},
  };
  for (const auto& [what, text] : cases) {
    SCOPED_TRACE(what);
    const auto file = text.empty() ? FileBytes(DataPath("STANDARD.KSZ")) : Compile(text);
    EXPECT_EQ(Problems(file), "");
  }
}

TEST(SceneryCheck, EveryUnplayableRoomIsReportedWithItsRoomAndCell) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"room\nweightSum 7\n", {"room 2: weightSum is 7 but the weights add up to 5"}},
      {"room\nball Normal weight 0\nball PingPong weight 0\nball Teleporter weight 0\n"
       "ball Pulsierende weight 0\nball Blinker weight 0\n",
       {"room 2: no ball kind has a weight"}},
      {"room\nball Normal colours none\nball PingPong looks none\nball Teleporter speed 9-3\n",
       {"room 2: ball kind 0 (Normal) has a weight but no colours",
        "room 2: ball kind 1 (PingPong) has a weight but no looks",
        "room 2: ball kind 2 (Teleporter) has a speed range from 9 to 3"}},
      {"room\nstartBalls 0\nextraBalls 0\nbarDuration 5\n",
       {"room 2: startBalls is 0", "room 2: extraBalls is 0", "room 2: barDuration is 5"}},
      {"room\nelements\n3 4 wall 0\n3 4 fieldA\n80 2 wall 1\n",
       {"room 2, cell (3, 4): elements 1 and 2 lie on one cell",
        "room 2, cell (80, 2): element 3 lies outside the field"}},
      {"room\nelements\n5 6 teleporter 3\n7 8 teleporter -1\n9 9 wall 0\n",
       {"room 2, cell (5, 6): the teleporter leads to element 4, outside the list of 3"}},
      {"room\nelements\n5 6 teleporter 1\n7 8 wall 2\n",
       {"room 2, cell (5, 6): the teleporter leads onto a wall at cell (7, 8)"}},
      {"room\nelements\n34 39 fieldB\n34 38 wall 0\n",
       {"room 2, cell (34, 38): the worm's start is not free (a wall)",
        "room 2, cell (34, 39): the worm's start is not free (an inert field)"}},
      // A wall across the field: neither the gate nor the strip above can be reached.
      {"room\n" + MapText(Row(5, '#')),
       {"room 2, cell (34, -1): the worm cannot reach the gate",
        "room 2, cell (0, 0): 350 free cells the worm cannot reach"}},
      // Downward one-way fields cannot be crossed going up.
      {"room\n" + MapText(Row(5, 'v')),
       {"room 2, cell (34, -1): the worm cannot reach the gate",
        "room 2, cell (0, 0): 350 free cells the worm cannot reach"}},
      // A closed box.
      {"room\n" + MapText(Box(10, 10, 20, 20, '#')),
       {"room 2, cell (11, 11): 81 free cells the worm cannot reach"}},
      // A box whose only way in is an upward one-way field in its bottom wall: the worm
      // gets in, never out again.
      {"room\n" + MapText(Join(BoxWithout(10, 10, 20, 20, {15, 20}),
                               std::vector<std::tuple<int, int, char>>{{15, 20, '^'}})),
       {"room 2, cell (11, 11): 81 free cells the worm can reach but never leave (a one-way "
        "trap)"}},
      // An open edge that only the other side of a wall could use.
      {"room\nopenBorders oben\n" + MapText(Row(5, '#')),
       {"room 2, cell (34, -1): the worm cannot reach the gate",
        "room 2, cell (0, 0): 350 free cells the worm cannot reach"}},
  };
  for (const auto& [room, expected] : cases) {
    SCOPED_TRACE(room);
    ExpectProblems(Problems(Compile("room\n" + room)), expected);
  }
}

TEST(SceneryCheck, MoreRoomsThanTheEditorHoldsAreReported) {
  std::string rooms;
  for (int i = 0; i < 200; ++i) rooms += "room\n";
  EXPECT_EQ(Problems(Compile(rooms)), "");
  ExpectProblems(Problems(Compile(rooms + "room\n")),
                 {"the scenery has 201 rooms; Kulissar edits only the first 200"});
}

TEST(SceneryCheck, DamagedFilesAreReported) {
  const auto good = Compile("room\nroom\n");
  const std::size_t n = good[kNameLengthOffset];
  auto with = [&](auto change) {
    auto file = good;
    change(file);
    return file;
  };
  const std::vector<std::pair<std::vector<std::uint8_t>, std::vector<std::string>>> cases = {
      {{'Q', 'Y', 0, 0, 0}, {"not a scenery file"}},
      {{good.begin(), good.begin() + 100}, {"the file ends inside its header"}},
      {with([&](auto& f) { WriteWord(f, RoomTableOffset(n) + kRoomCountOffsetInTable, 0); }),
       {"the scenery has no room"}},
      {with([&](auto& f) { WriteWord(f, RoomTableOffset(n) + kRoomCountOffsetInTable, 300); }),
       {"the file ends inside its room table (300 rooms)"}},
      {with([&](auto& f) { WriteWord(f, ElementCountOffset(n, 2), 1); }),
       {"room 2: the file ends inside the room (1 elements counted, 100 bytes left); the "
        "counts do not fit the file, so no room is checked"}},
      {with([&](auto& f) { f.insert(f.end(), 3, 0); }),
       {"3 bytes follow the last room; the counts do not fit the file"}},
      {with([&](auto& f) { WriteWord(f, RoomTableOffset(n) + kStartRoomCountOffsetInTable, 3); }),
       {"startRoomCount is 3 but there are only 2 rooms"}},
      {with([&](auto& f) { f.resize(65536, 0); }),
       {"the file has 65536 bytes; the game loads only files below 65536",
        "bytes follow the last room"}},
  };
  for (const auto& [file, expected] : cases) {
    ExpectProblems(Problems(file), expected);
  }
}

// One element count too low or too high in the standard scenery: the one line that says
// the counts do not fit, not the rooms after it read from the wrong place.
TEST(SceneryCheck, ACountThatDoesNotFitIsTheOnlyProblemReported) {
  const auto good = FileBytes(DataPath("STANDARD.KSZ"));
  const std::size_t n = good[kNameLengthOffset];
  ASSERT_GE(ReadWord(good, RoomTableOffset(n) + kRoomCountOffsetInTable), 25);
  struct Case {
    int change;
    std::string line;
  } cases[] = {{-1, "3 bytes follow the last room; the counts do not fit the file"},
               {+1, "the file ends inside the room"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    auto file = good;
    const std::size_t at = ElementCountOffset(n, 5);
    WriteWord(file, at, static_cast<std::uint16_t>(ReadWord(file, at) + c.change));
    ExpectProblems(Problems(file), {c.line});
  }
}

// Damaged copies of the standard scenery: cut short anywhere, or with bytes changed
// anywhere (counts, kinds, teleporter offsets, cells). The checker reads only inside the
// file and reports every cut.
TEST(SceneryCheck, DamagedCopiesAreReadSafely) {
  const auto good = FileBytes(DataPath("STANDARD.KSZ"));
  std::mt19937 random(1313);
  for (int round = 0; round < 40; ++round) {
    auto file = good;
    if (round % 2 == 0) {
      file.resize(random() % good.size());
      EXPECT_FALSE(assets::CheckScenery(file).empty()) << "cut to " << file.size();
    } else {
      for (int i = 0; i < 1 + round % 7; ++i)
        file[random() % file.size()] = static_cast<std::uint8_t>(random());
      assets::CheckScenery(file);
    }
  }
}

TEST(SceneryCheck, TheToolExitsWithZeroWhenCleanAndOneWithProblems) {
  ScratchDirectory dir;
  dir.Write("bad.txt", "room\n" + MapText({{34, 39, '#'}}));
  dir.Write("broken.txt", "room\nstartBalls lots\n");
  dir.Write("NOSCENE.KSZ", "no scenery");
  const std::string tool = Quote(KELVO_ASSETS_TOOL) + " check ";
  std::string output;
  // A clean scenery says so in one line.
  EXPECT_EQ(kelvo_test::RunCommand(tool + Quote(DataPath("STANDARD.KSZ")), output, true), 0);
  EXPECT_EQ(output, DataPath("STANDARD.KSZ") + ": 25 rooms, every one clearable\n");
  EXPECT_EQ(kelvo_test::RunCommand(tool + Quote(SourcePath("assets/sceneries/standard.txt")),
                                   output, true),
            0);
  EXPECT_EQ(output,
            SourcePath("assets/sceneries/standard.txt") + ": 25 rooms, every one clearable\n");
  dir.Write("one.txt", "room\n");
  EXPECT_EQ(kelvo_test::RunCommand(tool + Quote(dir.path() + "/one.txt"), output, true), 0);
  EXPECT_EQ(output, dir.path() + "/one.txt: 1 room, clearable\n");
  EXPECT_EQ(kelvo_test::RunCommand(tool + Quote(dir.path() + "/bad.txt"), output, true), 1);
  EXPECT_EQ(output, dir.path() +
                        "/bad.txt: room 1, cell (34, 39): the worm's start is not free (a wall)\n");
  EXPECT_EQ(kelvo_test::RunCommand(tool + Quote(dir.path() + "/broken.txt"), output, true), 1);
  EXPECT_NE(output.find("broken.txt:2: startBalls must be a number"), std::string::npos) << output;
  EXPECT_EQ(kelvo_test::RunCommand(tool + Quote(dir.path() + "/NOSCENE.KSZ"), output, true), 1);
  EXPECT_NE(output.find("not a scenery file"), std::string::npos) << output;
  EXPECT_EQ(kelvo_test::RunCommand(tool + Quote(dir.path() + "/MISSING.KSZ"), output, true), 1);
}

}  // namespace
