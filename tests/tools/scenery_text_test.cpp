// The scenery text format: STANDARD.KSZ as the game loads it, the map rules that fix the
// element order, byte-exact round trips of any scenery file, and refused sources.
#include "assets/scenery_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "assets/scenery_check.h"
#include "scenery/format.h"
#include "scenery/highscores.h"
#include "scenery/scenery.h"
#include "tools_support.h"

namespace {

using assets::Failure;

// Rooms are numbered from 1 and lie one after another with no index, so the offset of one is found
// by adding up the sizes of those before it. For room 3, the loop adds the sizes of rooms 1 and 2;
// for room 1 it adds nothing. The room number must not exceed the file's room count, which is not
// checked here.
std::vector<WallElement> RoomElements(const std::vector<std::uint8_t>& file, std::size_t room) {
  const std::size_t n = file[kNameLengthOffset];
  const std::size_t rooms = ReadWord(file, RoomTableOffset(n) + kRoomCountOffsetInTable);
  // The start of the first room depends on both the name length and the number of rooms, because
  // the name and one element count word per room stand before it.
  std::size_t offset = FirstRoomOffset(n, rooms);
  for (std::size_t k = 1; k < room; ++k)
    offset += RoomSize(ReadWord(file, ElementCountOffset(n, k)));
  std::vector<WallElement> elements;
  // The elements follow the fixed block of room settings, and ReadWallElement also counts from 1.
  // A room with a count of 0 gives an empty vector.
  const std::size_t count = ReadWord(file, ElementCountOffset(n, room));
  for (std::size_t i = 1; i <= count; ++i)
    elements.push_back(ReadWallElement(std::span(file).subspan(offset + kRoomInfoSize), i));
  return elements;
}

// LoadScenery fills state that outlives a test: the loaded flag, the room functions and the
// current room. Releasing it in TearDown, which also runs after a failed ASSERT, keeps one test's
// scenery from reaching the next.
class StandardScenery : public ::testing::Test {
 protected:
  void TearDown() override { ReleaseScenery(); }
};

// Two steps build on each other. The text source must compile to exactly the bytes of the
// delivered file, and then that file is loaded through the game's own reader and checked room by
// room. Since the bytes are equal, what holds for the loaded rooms holds for the source too.
TEST_F(StandardScenery, CompilesToTheDeliveredFileThatTheGameLoads) {
  std::vector<std::uint8_t> compiled;
  std::vector<std::string> warnings;
  Failure failure;
  ASSERT_TRUE(assets::CompileScenery(SourceFile("assets/sceneries/standard.txt"), compiled,
                                     warnings, failure))
      << Describe(failure);
  // The streamed message is evaluated just when the expectation fails, so front() is not called on
  // an empty vector.
  EXPECT_TRUE(warnings.empty()) << warnings.front();
  EXPECT_EQ(compiled, FileBytes(DataPath("STANDARD.KSZ")));

  // The result of loading is seen in sceneryLoaded. The check is an ASSERT because all that
  // follows reads from the loaded scenery.
  LoadScenery(DataPath("STANDARD.KSZ"));
  ASSERT_TRUE(sceneryLoaded);
  EXPECT_EQ(formatVersion, kEditorFormatVersion);
  ASSERT_GE(roomCount(), 3);
  EXPECT_EQ(startRoomCount(), roomCount());  // 0 in the file: every room
  EXPECT_EQ(elementCount(1), 0);             // the plain room

  // Each flag asks for one room that combines these things; finding them spread over several rooms
  // does not set it. That is why the class set is created anew for each room below.
  bool wallsAndOneWays = false, teleportersShortenerBorder = false;
  for (int r = 1; r <= roomCount(); ++r) {
    SCOPED_TRACE("room " + std::to_string(r));
    // This selects the room that currentRoomInfo, currentElementCount and CurrentElement read, so
    // it has to come before them.
    LocateRoom(r);
    const auto info = currentRoomInfo();
    // The weight sum is stored in the file apart from the single weights, so the two can disagree;
    // here they must match.
    EXPECT_EQ(RoomWeightSum(info), SumOfBallKindWeights(info));
    EXPECT_GE(RoomWeightSum(info), 1);
    EXPECT_GE(RoomStartBalls(info), 1);
    EXPECT_GE(RoomExtraBalls(info), 1);
    EXPECT_GE(RoomBarDuration(info), 10);
    EXPECT_LE(RoomBarDuration(info), 2000);
    std::set<ElementClass> classes;
    std::set<std::pair<int, int>> cells;
    const int count = currentElementCount();
    for (int i = 1; i <= count; ++i) {
      const WallElement e = CurrentElement(i);
      classes.insert(ElementClassOf(e.kind));
      EXPECT_LT(e.column, 70);
      EXPECT_LT(e.row, 40);
      EXPECT_TRUE(cells.insert({e.column, e.row}).second) << "two elements on one cell";
      // The worm starts at (34, 38..39) heading up; its first steps stay free.
      EXPECT_FALSE(e.column == 34 && e.row >= 30) << "element " << i << " on the start lane";
      if (ElementClassOf(e.kind) == ElementClass::Teleporter) {
        // A teleporter stores its target as a distance in the element list, not as a cell: element
        // 4 with offset -2 leads to element 2. The two ASSERTs keep the target within 1..count
        // before it is used to read an element.
        const int target = i + TeleporterOffset(e.kind);
        ASSERT_GE(target, 1);
        ASSERT_LE(target, count);
        EXPECT_EQ(ElementClassOf(CurrentElement(target).kind), ElementClass::Teleporter);
        // An offset of 0, a teleporter that leads to itself, is valid in the format but not wanted
        // in the delivered rooms.
        EXPECT_NE(target, i);
      }
    }
    // Walls only on the way to the exit gate would make a room unwinnable.
    for (int i = 1; i <= count; ++i) {
      const WallElement e = CurrentElement(i);
      EXPECT_FALSE(e.column == 34 && e.row == 0) << "the cell below the gate is taken";
    }
    if (classes.count(ElementClass::Wall) && classes.count(ElementClass::OneWay))
      wallsAndOneWays = true;
    if (classes.count(ElementClass::Teleporter) && classes.count(ElementClass::Shortener) &&
        RoomOpenBorders(info) != 0)
      teleportersShortenerBorder = true;
  }
  EXPECT_TRUE(wallsAndOneWays);
  EXPECT_TRUE(teleportersShortenerBorder);
}

// What the delivered scenery promises its players: 25 rooms or more that the checker
// passes, every element class and one-way direction, wormhole pairs and chains, every
// ball kind, open borders, several patterns and wall looks in both wall modes, and more
// balls and a faster bar towards the end.
TEST_F(StandardScenery, OffersTwentyFiveRoomsWithEverythingAndARisingDifficulty) {
  // The checker runs on the raw bytes before the game loads them. Its second call is part of the
  // failure message and runs just when there is a first problem to print.
  const auto file = FileBytes(DataPath("STANDARD.KSZ"));
  EXPECT_TRUE(assets::CheckScenery(file).empty()) << assets::CheckScenery(file).front();
  LoadScenery(DataPath("STANDARD.KSZ"));
  ASSERT_TRUE(sceneryLoaded);
  const int rooms = roomCount();
  ASSERT_GE(rooms, 25);
  // These sets and flags gather over all rooms, so a feature counts as offered when a single room
  // has it.
  std::set<int> classes, directions, kinds, patterns, looks, modes;
  bool borders = false, chain = false, pair = false;
  for (int r = 1; r <= rooms; ++r) {
    LocateRoom(r);
    const auto info = currentRoomInfo();
    // The indexes 0 to 4 are the kinds expected below. The format takes higher ones as well, such
    // as the 15 used in another test, and these are not looked at here.
    for (std::size_t k = 0; k < 5; ++k)
      if (BallKindWeight(info, k) > 0) kinds.insert(static_cast<int>(k));
    // The shift binds tighter than the mask, so this tests one bit of a 16-bit set. Bit 0 stands
    // for pattern 1 and bit 15 for pattern 16.
    for (int bit = 0; bit < 16; ++bit) {
      if (RoomPatternSet(info) >> bit & 1) patterns.insert(bit);
      if (RoomWallLookSet(info) >> bit & 1) looks.insert(bit);
    }
    // Other bits of the wall mode byte are masked off, which leaves the two values expected below.
    modes.insert(RoomWallMode(info) & kWallModeRandom);
    borders = borders || RoomOpenBorders(info) != 0;
    for (int i = 1; i <= currentElementCount(); ++i) {
      const WallElement e = CurrentElement(i);
      classes.insert(static_cast<int>(ElementClassOf(e.kind)));
      if (ElementClassOf(e.kind) == ElementClass::OneWay)
        directions.insert(OneWayDirection(e.kind));
      if (ElementClassOf(e.kind) != ElementClass::Teleporter) continue;
      // The walk starts at this teleporter and follows the offsets until it is back. A pair with
      // offsets 1 and -1 gives length 2, three with 1, 1 and -2 give 3, and a teleporter to itself
      // stays at 1 and counts as neither. The limit of 9 ends a walk that never returns to its
      // start; a ring drawn with one map letter has at most 8 fields, so it is always walked to
      // its end.
      int length = 1;  // the cycle of targets through this teleporter
      for (int j = i + TeleporterOffset(CurrentElement(i).kind); j != i && length < 9;
           j += TeleporterOffset(CurrentElement(j).kind))
        ++length;
      pair = pair || length == 2;
      chain = chain || length >= 3;
    }
  }
  // The numbers are the values of ElementClass: wall, one-way field, teleporter, shortener and the
  // two inert fields make six.
  EXPECT_EQ(classes, (std::set<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(directions, (std::set<int>{0, 1, 2, 3}));
  EXPECT_EQ(kinds, (std::set<int>{0, 1, 2, 3, 4}));
  EXPECT_TRUE(pair && chain) << "wormhole pairs and chains";
  EXPECT_TRUE(borders);
  EXPECT_GE(patterns.size(), 16u);
  EXPECT_GE(looks.size(), 12u);
  EXPECT_EQ(modes, (std::set<int>{0, 1}));
  // The first rooms are gentler than the last ones.
  auto info = [&](int r) {
    // currentRoomInfo takes no room number, so the room has to be selected first. Each call moves
    // the current room, so callers below turn the result into a number within the same argument,
    // before the next call.
    LocateRoom(r);
    return currentRoomInfo();
  };
  EXPECT_EQ(elementCount(1), 0);
  // The first and last room must really differ, while the loop below lets neighbours be equal.
  // Together they allow difficulty to rise in steps but never to fall back.
  EXPECT_LT(RoomStartBalls(info(1)), RoomStartBalls(info(rooms)));
  EXPECT_LT(RoomExtraBalls(info(1)), RoomExtraBalls(info(rooms)));
  EXPECT_GT(RoomBarDuration(info(1)), RoomBarDuration(info(rooms)));
  for (int r = 2; r <= rooms; ++r) {
    SCOPED_TRACE("room " + std::to_string(r));
    EXPECT_GE(RoomStartBalls(info(r)), RoomStartBalls(info(r - 1)));
    EXPECT_LE(RoomBarDuration(info(r)), RoomBarDuration(info(r - 1)));
  }
}

// The list has eleven entries, 0 to 10. The scenery must be loaded before UseSceneryHighScores is
// called, and the getters then read its entries. Names come back at their full 20 characters,
// padded with blanks, so the expected strings carry the blanks too.
TEST_F(StandardScenery, HoldsTheDefaultHighScoreListAsTheGameReadsIt) {
  LoadScenery(DataPath("STANDARD.KSZ"));
  ASSERT_TRUE(sceneryLoaded);
  UseSceneryHighScores();
  EXPECT_EQ(GetEntryName(0), "TM                  ");
  EXPECT_EQ(GetEntryPoints(0), 0);
  EXPECT_EQ(GetEntryName(1), "TM                  ");
  EXPECT_EQ(GetEntryPoints(1), 10000);
  for (int place = 2; place <= 10; ++place) {
    const std::string name = GetEntryName(place);
    EXPECT_TRUE(name == "RK                  " || name == "TM                  ") << name;
    // The points fall by 100 from place to place: 900 at place 2, 100 at place 10. Place 1 stands
    // outside this row with 10000.
    EXPECT_EQ(GetEntryPoints(place), (11 - place) * 100);
    EXPECT_EQ(GetEntryDate(place), 0u);
  }
  EXPECT_NE(LastClearDate(), 0u);
}

// A map has no list order of its own, so the compiler has to fix one, and teleporter offsets
// depend on it. The symbols are given here in mixed order to show that neither the order of
// drawing nor the position of a group on the map decides which group comes first.
TEST(SceneryMap, OrdersTeleporterGroupsFirstThenEverythingInMapOrder) {
  // Group b is written first in the map but comes after group a; '@' targets itself.
  const std::string text = "room\n" + MapText({{5, 2, 'b'},
                                               {1, 3, '#'},
                                               {60, 1, 'a'},
                                               {2, 30, 'a'},
                                               {9, 9, 'a'},
                                               {3, 3, '@'},
                                               {40, 39, 'b'},
                                               {0, 0, '>'},
                                               {69, 39, 'F'},
                                               {7, 7, '*'},
                                               {8, 8, '+'},
                                               {9, 8, '='},
                                               {10, 8, 'v'},
                                               {11, 8, '^'},
                                               {12, 8, '<'},
                                               {13, 8, '0'},
                                               {14, 8, '9'}});
  const auto elements = RoomElements(Compile(text), 1);
  auto kind = [](ElementClass c, int parameter) {
    return MakeElementKind(c, static_cast<std::uint8_t>(parameter));
  };
  // Group a is sorted by row and then column: (60, 1), (9, 9), (2, 30). Each field leads to the
  // next by 1 and the last back to the first by -2. Group b follows as a pair, then '@' with
  // offset 0. The other symbols come last, row by row, which is why (0, 0) stands behind all the
  // teleporters. '#' and '0' give the same wall, and 'F' is look 15.
  const std::vector<WallElement> expected = {{60, 1, MakeTeleporterKind(1)},
                                             {9, 9, MakeTeleporterKind(1)},
                                             {2, 30, MakeTeleporterKind(-2)},
                                             {5, 2, MakeTeleporterKind(1)},
                                             {40, 39, MakeTeleporterKind(-1)},
                                             {3, 3, MakeTeleporterKind(0)},
                                             {0, 0, kind(ElementClass::OneWay, 0)},
                                             {1, 3, kind(ElementClass::Wall, 0)},
                                             {7, 7, kind(ElementClass::Shortener, 0)},
                                             {8, 8, kind(ElementClass::InertFieldA, 0)},
                                             {9, 8, kind(ElementClass::InertFieldB, 0)},
                                             {10, 8, kind(ElementClass::OneWay, 1)},
                                             {11, 8, kind(ElementClass::OneWay, 3)},
                                             {12, 8, kind(ElementClass::OneWay, 2)},
                                             {13, 8, kind(ElementClass::Wall, 0)},
                                             {14, 8, kind(ElementClass::Wall, 9)},
                                             {69, 39, kind(ElementClass::Wall, 15)}};
  // The sizes must agree before the loop uses one index for both vectors.
  ASSERT_EQ(elements.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(elements[i].column, expected[i].column) << i;
    EXPECT_EQ(elements[i].row, expected[i].row) << i;
    EXPECT_EQ(elements[i].kind, expected[i].kind) << i;
  }
}

// When a room has both a map and an element list, the list decides the order and also keeps what a
// map cannot show: the second element on a cell and one outside the field. The 'x' on the map
// merely stands for the listed teleporter and creates no group of its own.
TEST(SceneryMap, AnElementListKeepsItsOrderWhereTheMapShowsWhatItHas) {
  const std::string list =
      "elements\n"
      "3 4 wall 2\n"
      "3 4 shortener\n"   // under the wall: the map shows the first one
      "80 2 kind 0x36\n"  // outside the field, not on the map
      "10 10 teleporter -1\n";
  std::vector<std::string> warnings;
  const auto file = Compile("room\n" + MapText({{3, 4, '2'}, {10, 10, 'x'}}) + list, &warnings);
  const auto elements = RoomElements(file, 1);
  ASSERT_EQ(elements.size(), 4u);
  EXPECT_EQ(elements[1].kind, MakeElementKind(ElementClass::Shortener, 0));
  EXPECT_EQ(elements[2].column, 80);
  // The offset -1 stays as listed and leads to element 3, although that one lies outside the
  // field. A target counts as valid by its position in the list.
  EXPECT_EQ(elements[3].kind, MakeTeleporterKind(-1));
  EXPECT_EQ(warnings.size(), 1u);  // the element outside the field
}

// A room as unscenery writes it when a map cannot give its list: the map as a picture of
// the list, and the list. The pair at (10, 10) and (20, 20) has the wall between them in
// the list; (30, 5) leads to itself; (0, 39) leads past the end of the list.
struct ListRoom {
  std::vector<std::tuple<int, int, char>> cells = {
      {10, 10, 'a'}, {3, 4, '2'}, {20, 20, 'a'}, {30, 5, '@'}, {0, 39, 'b'}};
  // By position: 1 leads to 3 and 3 back to 1, 2 is the wall between them, 4 leads to itself, 5 is
  // outside the field, and 6 leads to 7, one past the end.
  std::string list =
      "elements\n10 10 teleporter 2\n3 4 wall 2\n20 20 teleporter -2\n30 5 teleporter 0\n"
      "80 2 kind 0x36\n0 39 teleporter 1\n";
  std::string Text() const { return "room\n" + MapText(cells) + list; }
};

// Each case draws some cells anew and gives the list that must result. Changed elements keep their
// places, removed ones close the gap, and added ones go to the end. Offsets are corrected so that
// teleporters keep their partners, and the element outside the field survives every edit.
TEST(SceneryMap, ARoomWithAnElementListIsEditedThroughItsMap) {
  const WallElement wall2{3, 4, MakeElementKind(ElementClass::Wall, 2)};
  const WallElement outside{80, 2, 0x36}, self{30, 5, MakeTeleporterKind(0)};
  const WallElement pastTheEnd{0, 39, MakeTeleporterKind(1)};
  auto teleporter = [](int column, int row, int offset) {
    return WallElement{static_cast<std::uint8_t>(column), static_cast<std::uint8_t>(row),
                       MakeTeleporterKind(offset)};
  };
  const WallElement a1 = teleporter(10, 10, 2), a2 = teleporter(20, 20, -2);
  // When the wall at position 2 goes, (20, 20) moves from position 3 to 2, so the offsets 2 and -2
  // become 1 and -1. When cells are added, the new pair takes positions 7 and 8 and the new wall
  // 9, as in a plain map. The teleporter at position 6 with offset 1 then reaches position 7, a
  // real element, without having been changed.
  struct Case {
    const char* name;
    std::vector<std::tuple<int, int, char>> changes;  // map cells drawn anew
    std::vector<WallElement> expected;
    bool leadsToAdded;  // the teleporter past the end now leads to an added element
  } cases[] = {
      {"as written", {}, {a1, wall2, a2, self, outside, pastTheEnd}, false},
      {"any letter or '?' keeps a listed element",
       {{10, 10, 'q'}, {3, 4, '?'}, {20, 20, '@'}},
       {a1, wall2, a2, self, outside, pastTheEnd},
       false},
      {"the wall taken away: the pair still leads to each other",
       {{3, 4, '.'}},
       {teleporter(10, 10, 1), teleporter(20, 20, -1), self, outside, pastTheEnd},
       false},
      {"the wall in another look and a teleporter made a shortener, in their places",
       {{3, 4, '#'}, {0, 39, '*'}},
       {a1,
        {3, 4, MakeElementKind(ElementClass::Wall, 0)},
        a2,
        self,
        outside,
        {0, 39, MakeElementKind(ElementClass::Shortener, 0)}},
       false},
      {"'@' on the wall: a teleporter to itself",
       {{3, 4, '@'}},
       {a1, {3, 4, MakeTeleporterKind(0)}, a2, self, outside, pastTheEnd},
       false},
      {"new cells after the list, a new pair first",
       {{1, 1, '5'}, {60, 30, 'c'}, {2, 2, 'c'}},
       {a1,
        wall2,
        a2,
        self,
        outside,
        pastTheEnd,
        teleporter(2, 2, 1),
        teleporter(60, 30, -1),
        {1, 1, MakeElementKind(ElementClass::Wall, 5)}},
       true},  // to (2, 2)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListRoom room;
    // The changes are appended to the original cells, and for a cell given twice the later symbol
    // is the one drawn.
    room.cells.insert(room.cells.end(), c.changes.begin(), c.changes.end());
    std::vector<std::string> warnings;
    const auto elements = RoomElements(Compile(room.Text(), &warnings), 1);
    ASSERT_EQ(elements.size(), c.expected.size());
    for (std::size_t i = 0; i < elements.size(); ++i) {
      EXPECT_EQ(elements[i].column, c.expected[i].column) << i;
      EXPECT_EQ(elements[i].row, c.expected[i].row) << i;
      EXPECT_EQ(elements[i].kind, c.expected[i].kind) << i;
    }
    // The number of all warnings is not compared, because the odd elements of this room bring
    // warnings of their own. Just the message about (0, 39) is counted, and it must appear once or
    // not at all.
    EXPECT_EQ(std::count_if(warnings.begin(), warnings.end(),
                            [](const std::string& w) {
                              return w.find(
                                         "(0, 39) led outside the list and now leads to an "
                                         "element the map adds") != std::string::npos;
                            }),
              c.leadsToAdded ? 1 : 0);
  }
}

// These edits leave no sensible list: a target that vanishes while a teleporter still leads to it,
// a letter or '?' where the list has nothing fitting, or an unknown symbol. A new teleporter
// cannot join the listed pair by using its letter a.
TEST(SceneryMap, AMapEditThatWouldBreakTheListIsRefusedNamingTheRow) {
  const struct {
    std::tuple<int, int, char> change;
    const char* message;
  } cases[] = {
      {{20, 20, '.'},
       "the teleporter at (10, 10) leads to the element at (20, 20), which the "
       "map takes away"},
      {{3, 4, 'x'}, "column 3: 'x' lies on an element of the list that is no teleporter"},
      {{1, 1, 'a'}, "column 1: 'a' marks teleporters of the list"},
      {{1, 1, '?'}, "column 1: '?' stands only on an element of the list"},
      {{3, 4, '%'}, "column 3: '%' is not a map symbol"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    ListRoom room;
    room.cells.push_back(c.change);
    std::vector<std::uint8_t> out;
    std::vector<std::string> warnings;
    Failure failure;
    EXPECT_FALSE(assets::CompileScenery(assets::SourceFromText("s.txt", room.Text()), out, warnings,
                                        failure));
    EXPECT_NE(failure.message.find(c.message), std::string::npos) << Describe(failure);
    EXPECT_EQ(failure.line, 2 + 1 + std::get<1>(c.change));  // the map row of the cell
  }
}

TEST(SceneryRoundTrip, TheMapOfAListRoomGivesLinkedTeleportersLettersAndKeepsAtForItself) {
  // Group one: a pair with a wall between; group two: three in a ring after a wall; a
  // teleporter to itself; one onto a wall; one outside the list.
  const std::string text =
      "room\nelements\n1 1 teleporter 2\n2 1 wall 0\n3 1 teleporter -2\n4 1 wall 0\n"
      "5 1 teleporter 1\n6 1 teleporter 1\n7 1 teleporter -2\n8 1 teleporter 0\n9 1 wall 0\n"
      "10 1 teleporter -1\n11 1 teleporter 7\n";
  // Element n of this list stands in column n. Elements 1 and 3 form a pair and get a, while 5, 6
  // and 7 form a ring and get b. Element 10 leads to the wall at 9 and element 11 to position 18,
  // outside the list, so each gets a letter of its own, c and d.
  const auto file = Compile(text);
  const std::string back = Decompile(file);
  EXPECT_NE(back.find("\nmap\n"), std::string::npos) << back;
  // The search string is five characters long, so adding 5 lands on map row 0. The next line end
  // closes that row, and row 1 starts one character later.
  const std::size_t row1 = back.find("\n", back.find("\nmap\n") + 5) + 1;
  EXPECT_EQ(back.substr(row1, 13), ".a#a#bbb@#cd.") << back;
  // The letters alone could not give back offsets such as 7, so equal bytes show that the list was
  // written along with the map.
  EXPECT_EQ(Compile(back), file);
}

// A warning about an element names the line the element stands on (its line of the list,
// its row of the map), not the room's header.
TEST(SceneryText, AWarningAboutAnElementNamesTheElementsLine) {
  const struct {
    std::string text;
    std::string warning;
  } cases[] = {
      {"room\nelements\n3 4 wall 2\n34 38 wall 1\n",
       "s.txt:4: an element lies on the worm's start (column 34, row 38)"},
      {"room\n" + MapText({{3, 4, '#'}, {34, 39, '#'}}),  // map row 39 is line 2 + 1 + 39
       "s.txt:42: an element lies on the worm's start (column 34, row 39)"},
      {"room\nelements\n3 4 wall 2\n10 10 teleporter 3\n",
       "s.txt:4: the teleporter at (10, 10) targets a position outside the list"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> warnings;
    Compile(c.text, &warnings);
    // The whole text is compared, with file name and line number. Other warnings may stand beside
    // it.
    EXPECT_NE(std::find(warnings.begin(), warnings.end(), c.warning), warnings.end())
        << c.text << "\n"
        << ::testing::PrintToString(warnings);
  }
}

TEST(SceneryText, RoomSettingsAndHeaderLandOnTheirBytes) {
  // The literal is split before the letter e because a hex escape takes in every hex digit that
  // follows it, and e is one.
  const std::string text =
      "formatVersion 4711\n"
      "name \"Gr\xC3\xBC\xC3\x9F"
      "e \\\"x\\\" \\x01\"\n"
      "lastClearDate 1995-12-24 18:30:08\n"
      "startRoomCount 2\n"
      "entry 3 name \"Anna\" fill zero points -5 date 2001-02-03\n"
      "room 1\n"
      "startBalls 7\nextraBalls 9\nbarDuration 1234\n"
      "patternSet 1-3,16\nwallLookSet none\nopenBorders oben rechts\nwallMode Fest\n"
      "ball PingPong weight 4 colours 0,7 looks 1-2 speed 3-9\n"
      "ball 15 weight 2\n"
      "reserved92 01 02 03 04 05 06 07 08\n"
      "room 2\nweightSum 99\n";
  std::vector<std::string> warnings;
  const auto file = Compile(text, &warnings);
  EXPECT_EQ(ReadWord(file, kFormatVersionOffset), 4711);
  const std::size_t n = file[kNameLengthOffset];
  // The name starts at byte 5, after the two marker bytes, the version word and the length byte.
  // The UTF-8 source is stored in code page 437, where the two special letters take one byte each,
  // 0x81 and 0xE1.
  EXPECT_EQ(std::string(file.begin() + 5, file.begin() + 5 + static_cast<std::ptrdiff_t>(n)),
            "Gr\x81\xE1"
            "e \"x\" \x01");
  // This is the packed DOS date and time: years since 1980 (1995 gives 15), month and day in the
  // upper word; hour, minute and half the seconds in the lower (8 seconds give 4).
  EXPECT_EQ(ReadUint32(file, LastClearDateOffset(n)),
            (15u << 25 | 12u << 21 | 24u << 16) | (18u << 11 | 30u << 5 | 4u));
  EXPECT_EQ(ReadWord(file, RoomTableOffset(n)), 2);
  EXPECT_EQ(ReadWord(file, RoomTableOffset(n) + 2), 2);

  // Entries are 28 bytes apart and begin with the name, so entry 3 starts 84 bytes into the block.
  std::array<std::uint8_t, kEntryNameLength> name{};
  std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(HighScoreBlockOffset(n) + 3 * 28), 20,
              name.begin());
  // Names are stored scrambled, depending on the entry number, so the same 3 has to be passed to
  // get plain text. With "fill zero" the 16 places behind the four letters are zero bytes instead
  // of blanks.
  ScrambleScoreBytes(3, name);
  EXPECT_EQ(std::string(name.begin(), name.end()), std::string("Anna") + std::string(16, '\0'));

  const auto info = std::span(file).subspan(FirstRoomOffset(n, 2), kRoomInfoSize);
  EXPECT_EQ(RoomStartBalls(info), 7);
  EXPECT_EQ(RoomExtraBalls(info), 9);
  EXPECT_EQ(RoomBarDuration(info), 1234);
  // Patterns are numbered from 1: 1-3 set bits 0 to 2 (7) and 16 sets bit 15 (0x8000). The colours
  // and looks of a ball count from 0 instead, so colours 0,7 give 0x81 and looks 1-2 give 0x06.
  EXPECT_EQ(RoomPatternSet(info), 0x8007);
  EXPECT_EQ(RoomWallLookSet(info), 0);
  EXPECT_EQ(RoomOpenBorders(info), kOpenTop | kOpenRight);
  EXPECT_EQ(RoomWallMode(info) & kWallModeRandom, 0);
  EXPECT_EQ(BallKindWeight(info, 1), 4);
  EXPECT_EQ(BallKindColourSet(info, 1), 0x81);
  EXPECT_EQ(BallKindLookSet(info, 1), 0x06);
  // The upper limit is in the high half of the byte and the lower in the low half, so 3-9 becomes
  // 0x93.
  EXPECT_EQ(BallKindSpeedRange(info, 1), 0x93);
  EXPECT_EQ(BallKindWeight(info, 15), 2);
  // The five standard kinds start with weight 1 each. PingPong is raised to 4 and kind 15 adds 2,
  // which makes 10.
  EXPECT_EQ(RoomWeightSum(info), 1 + 4 + 1 + 1 + 1 + 2);  // computed when not given
  EXPECT_EQ(info[kRoomReservedBOffset + 7], 8);
  // Room 2 keeps the given, wrong weightSum and says so.
  const auto second = std::span(file).subspan(FirstRoomOffset(n, 2) + kRoomInfoSize, kRoomInfoSize);
  EXPECT_EQ(RoomWeightSum(second), 99);
  ASSERT_EQ(warnings.size(), 2u);  // ball 15 without colours and looks, weightSum
  EXPECT_NE(warnings[0].find("ball 15 has a weight but no colours"), std::string::npos)
      << warnings[0];
  EXPECT_NE(warnings[1].find("s.txt:17: weightSum 99 is not the sum"), std::string::npos)
      << warnings[1];
}

// A scenery file with everything the format allows and our map cannot draw.
std::vector<std::uint8_t> OddScenery() {
  // Room 1 cannot be drawn because it has two elements on (5, 5) and one at (255, 255). Room 3
  // fails on order alone: its wall comes before the teleporter, while a map always puts
  // teleporters first. Room 2 is a plain map. The limits of the point numbers, the odd name bytes
  // and the trailing bytes test the header and the end of the file.
  std::string text =
      "formatVersion 1\nname \"\\x00\\x7F\\xFF\xC3\xA4\"\nlastClearDate 0x0000FFFF\n"
      "entry 0 name \"12345678901234567890\" points 2147483647 date 0xFFFFFFFF\n"
      "entry 10 name \"  \" fill zero points -2147483648\n"
      "room\nweightSum 0\nreserved64 FF 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01\n"
      "openBorders 0xF3\nwallMode 0x80\nball 5 weight 0 colours 0x55 speed 7-2\n"
      "elements\n5 5 teleporter 0\n5 5 kind 0x82\n0 0 kind 0xC1\n255 255 wall 3\n"
      "1 1 teleporter 7\n2 2 kind 0x0F\n"
      "room\n" +
      MapText({{1, 1, 'a'}, {2, 1, '#'}}) +              // a lone group letter targets itself
      "room\nelements\n1 1 wall 0\n2 2 teleporter -1\n"  // a teleporter after a wall
      "trailing 01 02 03\n";
  return Compile(text);
}

TEST(SceneryRoundTrip, AnyFileComesBackByteForByte) {
  std::vector<std::vector<std::uint8_t>> files = {FileBytes(DataPath("STANDARD.KSZ")),
                                                  OddScenery()};
  // Random files: random headers, entries, room settings and element lists.
  std::mt19937 random(20240601);
  auto byte = [&] { return static_cast<std::uint8_t>(random() & 0xFF); };
  for (int f = 0; f < 60; ++f) {
    std::vector<std::uint8_t> file = {'Q', 'X', byte(), byte()};
    const std::size_t n = random() % 60;
    file.push_back(static_cast<std::uint8_t>(n));
    // The name and the high score area are filled with random bytes, and the 2 more are the
    // startRoomCount word that stands before the room count.
    for (std::size_t i = 0; i < n + kHighScoreAreaSize + 2; ++i) file.push_back(byte());
    const std::size_t rooms = random() % 4;
    file.insert(file.end(), {static_cast<std::uint8_t>(rooms), 0});
    std::vector<std::size_t> counts;
    for (std::size_t r = 0; r < rooms; ++r) {
      // All counts are written before the first room, so they are kept in a vector and the second
      // loop appends exactly that many elements. About a third of the rooms are made empty on
      // purpose.
      counts.push_back(random() % 3 == 0 ? 0 : random() % 40);
      file.insert(file.end(), {static_cast<std::uint8_t>(counts.back()), 0});
    }
    for (std::size_t r = 0; r < rooms; ++r) {
      for (std::size_t i = 0; i < kRoomInfoSize; ++i)
        file.push_back(f % 2 ? byte() : defaultRoomInfo[i]);
      // Mostly sensible elements, so that map-only rooms come up as well.
      for (std::size_t e = 0; e < counts[r]; ++e) {
        // Every third file takes any byte, so cells outside the field and unknown kinds occur. The
        // others stay within 70 columns and 40 rows, with a class of 0 to 5 in the low half of the
        // kind and a parameter in the high half.
        const bool wild = f % 3 == 0;
        file.push_back(wild ? byte() : static_cast<std::uint8_t>(random() % 70));
        file.push_back(wild ? byte() : static_cast<std::uint8_t>(random() % 40));
        file.push_back(wild ? byte()
                            : static_cast<std::uint8_t>((random() % 16) << 4 | random() % 6));
      }
    }
    // Every fifth file gets up to 4 bytes behind its last room, which the text has to carry along.
    // The number is drawn once, in the loop's first part, and not anew at each step.
    for (std::size_t i = 0, extra = f % 5 == 0 ? random() % 5 : 0; i < extra; ++i)
      file.push_back(byte());
    files.push_back(file);
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string text = Decompile(files[i]);
    EXPECT_EQ(Compile(text), files[i]) << "file " << i << "\n" << text;
  }
}

TEST(SceneryRoundTrip, RoomsTheMapCanDrawAreWrittenAsMapsOnly) {
  // The map compiler itself made this order, teleporters first and the rest by rows, so the map
  // alone is enough to give it back and no list is written.
  const std::string text = "room\n" + MapText({{1, 1, 'a'}, {9, 9, 'a'}, {4, 4, 'v'}, {5, 5, '@'}});
  const std::string back = Decompile(Compile(text));
  EXPECT_NE(back.find("\nmap\n"), std::string::npos);
  EXPECT_EQ(back.find("elements"), std::string::npos) << back;
  // The odd rooms need an element list.
  EXPECT_NE(Decompile(OddScenery()).find("elements\n5 5 teleporter 0\n5 5 kind 0x82\n"),
            std::string::npos);
}

TEST(SceneryRoundTrip, DamagedFilesAreRefused) {
  const auto good = FileBytes(DataPath("STANDARD.KSZ"));
  // The cut at 200 bytes below needs a file longer than that.
  ASSERT_GT(good.size(), 400u);
  const std::size_t n = good[kNameLengthOffset];
  // The cuts go deeper step by step: no marker, a wrong marker, then inside the header, the room
  // table and the last room. FirstRoomOffset with 0 rooms is where the element counts begin, so 3
  // bytes more leave one and a half of them. A single missing byte at the end is enough for the
  // last case.
  const std::vector<std::pair<std::vector<std::uint8_t>, const char*>> cases = {
      {{}, "does not start with \"QX\""},
      {{'Q', 'Y', 0, 0, 0}, "does not start with \"QX\""},
      {{good.begin(), good.begin() + 200}, "ends inside its header"},
      {{good.begin(), good.begin() + static_cast<std::ptrdiff_t>(FirstRoomOffset(n, 0) + 3)},
       "ends inside its room table"},
      {{good.begin(), good.end() - 1}, "ends inside room"},
  };
  for (const auto& [bytes, message] : cases) {
    std::string text;
    Failure failure;
    EXPECT_FALSE(assets::DecompileScenery(bytes, "bad.KSZ", text, failure)) << message;
    EXPECT_NE(failure.message.find(message), std::string::npos) << Describe(failure);
  }
}

TEST(SceneryText, BadSourcesAreRefusedNamingTheLine) {
  const std::string map = MapText({});
  // A map is the 4 characters of "map" and its line end, then rows of 70 symbols and a line end,
  // 71 in all. The two positions are thus row 5, column 7 and row 6, column 8.
  std::string badMap = map;
  badMap[4 + 71 * 5 + 7] = 'x';  // a teleporter letter: fine
  badMap[4 + 71 * 6 + 8] = '%';
  std::string shortMap = "map\n" + std::string(70, '.') + "\n" + std::string(69, '.') + "\n";
  std::string nine = "room\n";
  std::vector<std::tuple<int, int, char>> group;
  // Nine fields in one group are one too many: the last would have to lead back by -8, and an
  // offset reaches from -7 to 7.
  for (int i = 0; i < 9; ++i) group.push_back({i, 3, 'k'});
  const std::vector<BadSource> cases = {
      {"unknown top-level word", "colour 3\n", 1, "unknown setting \"colour\""},
      {"header after a room", "room\nname \"x\"\n", 2, "belongs before the first room"},
      {"name twice", "name \"a\"\nname \"b\"\n", 2, "\"name\" is given twice"},
      {"open quote", "name \"abc\n", 1, "no closing"},
      {"bad escape", "name \"a\\q\"\n", 1, "unknown escape '\\q'"},
      {"not in code page 437", "name \"\xE2\x82\xAC\"\n", 1, "no code page 437 character"},
      {"name too long", "name \"" + std::string(256, 'n') + "\"\n", 1, "at most 255"},
      {"year before 1980", "lastClearDate 1979-01-01\n", 1, "the year 1979 is not 1980..2107"},
      {"year after 2107", "lastClearDate 2108-01-01\n", 1, "the year 2108 is not 1980..2107"},
      {"month 13", "entry 2 date 2026-13-45\n", 1, "the month 13 is not 1..12"},
      {"month 0", "lastClearDate 2026-00-10\n", 1, "the month 00 is not 1..12"},
      {"30 February", "lastClearDate 2026-02-30\n", 1, "the day 30 is not 1..28 in 2026-02"},
      {"29 February, no leap year", "lastClearDate 2100-02-29\n", 1,
       "the day 29 is not 1..28 in 2100-02"},
      {"31 April", "entry 0 date 1995-04-31\n", 1, "the day 31 is not 1..30 in 1995-04"},
      {"day 0", "lastClearDate 1995-05-00\n", 1, "the day 00 is not 1..31 in 1995-05"},
      {"letters in a date", "lastClearDate 1995-Mai-01\n", 1, "bad date 1995-Mai-01"},
      {"hour 24", "lastClearDate 1995-05-01 24:00\n", 1, "the hour 24 is not 0..23"},
      {"minute 60", "lastClearDate 1995-05-01 12:60:00\n", 1, "the minute 60 is not 0..59"},
      {"odd seconds", "lastClearDate 1990-01-01 10:00:01\n", 1, "steps of two"},
      {"entry index", "entry 11 points 3\n", 1, "expected entry 0..10"},
      {"long entry name", "entry 1 name \"123456789012345678901\"\n", 1, "at most 20"},
      {"points too big", "entry 1 points 2147483648\n", 1, "points must be a number"},
      {"room number", "room 2\n", 1, "expected \"room\" or \"room 1\""},
      {"unknown room word", "room\nbarSpeed 3\n", 2, "unknown room setting \"barSpeed\""},
      {"setting twice", "room\nstartBalls 3\nstartBalls 4\n", 3, "\"startBalls\" is given twice"},
      {"byte too big", "room\nstartBalls 256\n", 2, "startBalls must be a number 0..255"},
      {"pattern 0", "room\npatternSet 0,1\n", 2, "numbers 1..16"},
      {"border word", "room\nopenBorders oben hinten\n", 2, "\"hinten\" is not one of"},
      {"wall mode", "room\nwallMode manchmal\n", 2, "wallMode must be Zufall, Fest"},
      {"ball kind", "room\nball Hopser weight 2\n", 2, "not a ball kind"},
      {"ball colour", "room\nball 0 colours 8\n", 2, "numbers 0..7"},
      {"speed", "room\nball 0 speed 3-16\n", 2, "speed must be LOW-HIGH"},
      {"reserved size", "room\nreserved92 00 00\n", 2, "expected 8 bytes, found 2"},
      {"map symbol", "room\n" + badMap, 9, "column 8: '%' is not a map symbol"},
      {"short map row", "room\n" + shortMap, 4, "map row 1 has 69 characters"},
      {"map cut short", "room\n" + map.substr(0, 4 + 71 * 10), 2,
       "the map ends after 10 of 40 rows"},
      {"map twice", "room\n" + map + map, 43, "already has a map"},
      {"big teleporter group", "room\n" + MapText(group), 2, "group 'k' has 9 fields"},
      {"element word", "room\nelements\n1 2 door\n", 3, "unknown element \"door\""},
      {"teleporter too far", "room\nelements\n1 2 teleporter 8\n", 3, "teleporter -7..7"},
      {"trailing before room", "trailing 00\nroom\n", 2, "rooms must come before"},
  };
  for (const BadSource& bad : cases) {
    std::vector<std::uint8_t> out;
    std::vector<std::string> warnings;
    Failure failure;
    EXPECT_FALSE(
        assets::CompileScenery(assets::SourceFromText("s.txt", bad.text), out, warnings, failure))
        << bad.what;
    // Both the line and a part of the message are compared, so a source refused for some other
    // reason does not pass.
    EXPECT_EQ(failure.line, bad.line) << bad.what << ": " << Describe(failure);
    EXPECT_NE(failure.message.find(bad.message), std::string::npos)
        << bad.what << ": " << Describe(failure);
  }
}

TEST(SceneryText, RealCalendarDatesAreTakenAndAnEmptySourceIsReportedAtLineOne) {
  // These are the limits of what is allowed: the first and last year that can be stored, the last
  // day of April, and leap days. 2000 is a leap year because it divides by 400, unlike 2100, which
  // is refused above. The time is the last even second of a day.
  for (const char* date : {"2024-02-29", "2000-02-29", "1980-01-01", "2107-12-31", "1995-04-30"}) {
    SCOPED_TRACE(date);
    const auto file = Compile(std::string("lastClearDate ") + date + " 23:59:58\nroom\n");
    const std::string text = Decompile(file);
    EXPECT_NE(text.find(std::string("lastClearDate ") + date + " 23:59:58"), std::string::npos)
        << text;
  }
  std::vector<std::string> warnings;
  Compile("", &warnings);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], "s.txt:1: the scenery has no room; the game does not load it");
}

// Each room has 70 x 10 walls of 3 bytes, 2100 in all, and 100 bytes of settings. Thirty of them
// make 66000 bytes, past the limit even before the header is added, although no single room is too
// large.
TEST(SceneryText, TooLargeForTheGameIsRefused) {
  std::string text;
  for (int r = 0; r < 30; ++r) {
    std::vector<std::tuple<int, int, char>> cells;
    for (int c = 0; c < 70; ++c)
      for (int row = 0; row < 10; ++row) cells.push_back({c, row, '#'});
    text += "room\n" + MapText(cells);
  }
  std::vector<std::uint8_t> out;
  std::vector<std::string> warnings;
  Failure failure;
  // Size is a failure and not a warning, unlike a source without rooms. The message must name the
  // limit, so that another reason for refusing does not pass.
  EXPECT_FALSE(
      assets::CompileScenery(assets::SourceFromText("s.txt", text), out, warnings, failure));
  EXPECT_NE(failure.message.find("the game loads at most 65535"), std::string::npos)
      << Describe(failure);
}

}  // namespace
