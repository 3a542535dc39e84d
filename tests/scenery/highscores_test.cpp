#include "scenery/highscores.h"

#include <gtest/gtest.h>

#include "host/cp437.h"
#include "program/program.h"
#include "scenery_fixture.h"

namespace {

std::string Padded(std::string name, char fill) {
  name.resize(kEntryNameLength, fill);
  return name;
}

// The file's bytes outside the 312 bytes of the high-score area at 5 + n.
std::vector<std::uint8_t> OutsideArea(std::vector<std::uint8_t> bytes, std::size_t n) {
  bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(5 + n),
              bytes.begin() + static_cast<std::ptrdiff_t>(5 + n + kHighScoreAreaSize));
  return bytes;
}

std::vector<std::uint8_t> AreaOf(const std::vector<std::uint8_t>& bytes, std::size_t n) {
  auto from = bytes.begin() + static_cast<std::ptrdiff_t>(5 + n);
  return {from, from + static_cast<std::ptrdiff_t>(kHighScoreAreaSize)};
}

std::vector<std::uint8_t> MemoryArea() {
  std::span<std::uint8_t> area = SceneryHighScoreArea();
  return {area.begin(), area.end()};
}

TEST(Scramble, UndoesItselfDependsOnTheIndexAndRestartsPerField) {
  std::array<std::uint8_t, kEntryNameLength> plain{};
  for (std::size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<std::uint8_t>('A' + i);
  std::vector<std::array<std::uint8_t, kEntryNameLength>> stored;
  for (int index = 0; index < 11; ++index) {
    auto bytes = plain;
    ScrambleScoreBytes(index, bytes);
    EXPECT_NE(bytes, plain) << index;
    for (const auto& earlier : stored) EXPECT_NE(bytes[0], earlier[0]) << index;
    stored.push_back(bytes);
    ScrambleScoreBytes(index, bytes);
    EXPECT_EQ(bytes, plain) << index;
  }
  // A 4-byte field uses the first four key bytes of the name's stream.
  std::array<std::uint8_t, 4> zeros{};
  std::array<std::uint8_t, kEntryNameLength> nameZeros{};
  ScrambleScoreBytes(6, zeros);
  ScrambleScoreBytes(6, nameZeros);
  EXPECT_TRUE(std::equal(zeros.begin(), zeros.end(), nameZeros.begin()));
}

// The stored bytes of one entry, written down once: the sceneries on players' disks hold
// their lists in exactly this form, whatever the scramble's code says.
TEST(Scramble, AKnownEntryIsStoredAsTheseBytes) {
  const HighScoreEntry entry{"Anna", 1250, PackDateTime(2024, 3, 7, 14, 5, 0)};
  ASSERT_EQ(entry.date, 0x586770A0u);
  constexpr std::array<std::uint8_t, kHighScoreEntrySize> kStored = {
      0xFE, 0xCD, 0xC0, 0x37, 0x0D, 0xD9, 0x5C, 0xAC, 0x1B, 0x4F,  // name "Anna", zero-padded
      0xCA, 0x42, 0xE9, 0x05, 0xF8, 0x18, 0x77, 0xFB, 0xE6, 0x2E,
      0x5D, 0xA7, 0xAE, 0x56,   // points 1250
      0x1F, 0xD3, 0xC9, 0x0E};  // date 7.03.2024 14:05
  std::array<std::uint8_t, kHighScoreBlockSize> block{};
  StoreHighScoreEntry(block, 3, entry);
  const auto at = static_cast<std::ptrdiff_t>(HighScoreEntryOffset(3));
  EXPECT_TRUE(std::equal(kStored.begin(), kStored.end(), block.begin() + at));
  const HighScoreEntry read = ReadHighScoreEntry(block, 3);
  EXPECT_EQ(read.name, Padded("Anna", '\0'));
  EXPECT_EQ(read.points, 1250);
  EXPECT_EQ(read.date, entry.date);
}

TEST_F(SceneryTest, EntriesAreStoredScrambledAndTheClearDatePlain) {
  TestScenery s;
  s.longName = "Kulisse";
  LoadScenery(Write("H.KSZ", s));
  ASSERT_TRUE(sceneryLoaded);
  std::span<std::uint8_t> area = SceneryHighScoreArea();
  SetLastClearDate(0x11223344);
  EXPECT_EQ(std::vector<std::uint8_t>(area.begin(), area.begin() + 4),
            (std::vector<std::uint8_t>{0x44, 0x33, 0x22, 0x11}));

  HighScoreEntry entry{"Zoë"_cp, -123456, 0x5A5A0101};
  SetEntry(4, entry);
  HighScoreEntry back = GetEntry(4);
  EXPECT_EQ(back.name, Padded(std::string("Zoë"_cp), '\0'));
  EXPECT_EQ(back.points, -123456);
  EXPECT_EQ(back.date, 0x5A5A0101u);

  // The stored points are the plain bytes under the keystream of index 4.
  std::array<std::uint8_t, 4> points{};
  WriteInt32(points, 0, -123456);
  ScrambleScoreBytes(4, points);
  const std::size_t at = 4 + 4 * kHighScoreEntrySize + kEntryPointsOffset;
  EXPECT_TRUE(std::equal(points.begin(), points.end(), area.begin() + at));

  // Names are cut at 20 characters; other indices are left alone.
  SetEntryName(5, std::string(25, 'q'));
  EXPECT_EQ(GetEntryName(5), std::string(20, 'q'));
  std::vector<std::uint8_t> before = MemoryArea();
  for (int outside : {-1, 11, 1000}) {
    SetEntry(outside, entry);
    EXPECT_EQ(GetEntryPoints(outside), 0);
    EXPECT_EQ(GetEntryName(outside), std::string(20, ' '));
  }
  EXPECT_EQ(MemoryArea(), before);
}

TEST_F(SceneryTest, OpenPlaceMovesTheLowerPlacesDown) {
  LoadScenery(Write("H.KSZ", TestScenery{}));
  ASSERT_TRUE(sceneryLoaded);
  // Entry e starts with 1000 * e points; after OpenPlace(p), place j holds what j - 1 held
  // for j = p..10.
  for (int place : {1, 5, 10}) {
    SCOPED_TRACE(place);
    for (int e = 0; e <= 10; ++e) SetEntry(e, {"Spieler" + std::to_string(e), 1000 * e, 0});
    OpenPlace(place);
    for (int j = 0; j <= 10; ++j) {
      int from = j >= place ? j - 1 : j;
      EXPECT_EQ(GetEntryPoints(j), 1000 * from) << j;
      EXPECT_EQ(GetEntryName(j), Padded("Spieler" + std::to_string(from), '\0')) << j;
    }
  }
  std::vector<std::uint8_t> before = MemoryArea();
  for (int place : {0, -1, 11, 12}) OpenPlace(place);
  EXPECT_EQ(MemoryArea(), before);
}

TEST_F(SceneryTest, ResetHighScoresBothWays) {
  TestScenery s;
  s.longName = "Reset";
  const std::size_t n = s.longName.size();
  for (bool onlyInMemory : {false, true}) {
    SCOPED_TRACE(onlyInMemory);
    std::string path = Write("R.KSZ", s);
    const std::vector<std::uint8_t> original = ReadBytes(path);
    LoadScenery(path);
    ASSERT_TRUE(sceneryLoaded);
    SeedRandom(7);
    const PackedDateTime earliest = ClockNow();
    ResetHighScores(onlyInMemory);
    EXPECT_GE(LastClearDate(), earliest);
    EXPECT_LE(LastClearDate(), ClockNow());
    const int expectedPoints[] = {0, 10000, 900, 800, 700, 600, 500, 400, 300, 200, 100};
    for (int i = 1; i <= 10; ++i) {
      HighScoreEntry e = GetEntry(i);
      EXPECT_EQ(e.points, expectedPoints[i]) << i;
      EXPECT_EQ(e.date, 0u) << i;
      EXPECT_TRUE(e.name == Padded("TM", ' ') || e.name == Padded("RK", ' ')) << i;
    }
    EXPECT_EQ(GetEntryName(1), Padded("TM", ' '));

    const std::vector<std::uint8_t> after = ReadBytes(path);
    if (onlyInMemory) {
      EXPECT_EQ(GetEntry(0).points, 0);
      EXPECT_EQ(GetEntry(0).date, 0u);
      EXPECT_EQ(GetEntryName(0), Padded("TM", ' '));
      EXPECT_EQ(after, original);
    } else {
      EXPECT_EQ(GetEntryPoints(0), 0);  // entry 0 of the fixture: "Spieler0", 0, date 0
      EXPECT_EQ(GetEntryName(0), Padded("Spieler0", '\0'));
      EXPECT_EQ(OutsideArea(after, n), OutsideArea(original, n));
      EXPECT_EQ(AreaOf(after, n), MemoryArea());
    }
  }
}

TEST_F(SceneryTest, ResetKeepsTheBestEverWithItsPoints) {
  TestScenery s;
  LoadScenery(Write("R.KSZ", s));
  SetEntry(0, {"Champion", 123456, 77});
  ResetHighScores(false);
  EXPECT_EQ(GetEntryPoints(0), 123456);
  EXPECT_EQ(GetEntryDate(0), 77u);
  LoadScenery(sceneryFileName);  // the file has it too
  EXPECT_EQ(GetEntryPoints(0), 123456);
  EXPECT_EQ(GetEntryPoints(1), 10000);
}

TEST_F(SceneryTest, WriteHighScoresTouchesOnlyItsBytes) {
  for (std::string name : {std::string(), std::string(35, 'N')}) {
    SCOPED_TRACE(name.size());
    TestScenery s;
    s.longName = name;
    s.rooms.resize(2);
    s.rooms[1].elements = {{1, 1, 0}, {2, 2, 0}};
    std::vector<std::uint8_t> bytes = SceneryBytes(s);
    bytes.push_back(0x99);  // trailing bytes stay too
    std::string path = Write("W.KSZ", bytes);
    LoadScenery(path);
    ASSERT_TRUE(sceneryLoaded);
    SetEntry(3, {"Neu", 4711, 0x12345678});
    SetLastClearDate(0xCAFE);
    WriteHighScores();
    const std::vector<std::uint8_t> after = ReadBytes(path);
    ASSERT_EQ(after.size(), bytes.size());
    EXPECT_EQ(OutsideArea(after, name.size()), OutsideArea(bytes, name.size()));
    EXPECT_EQ(AreaOf(after, name.size()), MemoryArea());
    EXPECT_NE(AreaOf(after, name.size()), AreaOf(bytes, name.size()));
  }
}

// A list that cannot land in its own scenery's file changes no file, and the list in memory
// goes back to what the file holds, so that no screen shows an entry that is not on disk.
TEST_F(SceneryTest, WriteHighScoresThatCannotLandChangesNoFileAndShowsWhatTheFileHolds) {
  TestScenery s;
  s.longName = "Alt";
  std::string path = Write("W.KSZ", s);
  LoadScenery(path);
  ASSERT_TRUE(sceneryLoaded);
  const std::vector<std::uint8_t> loaded = MemoryArea();
  SetEntryPoints(2, 999);
  ASSERT_NE(MemoryArea(), loaded);

  // The file is gone: nothing is created.
  std::filesystem::remove(path);
  EXPECT_FALSE(WriteHighScores());
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(MemoryArea(), loaded);

  // Another scenery now has the name: its header differs, so it is left alone.
  TestScenery other;
  other.longName = "Ganz anderer Name";
  Write("W.KSZ", other);
  const std::vector<std::uint8_t> otherBytes = ReadBytes(path);
  SetEntryPoints(2, 999);
  EXPECT_FALSE(WriteHighScores());
  EXPECT_EQ(ReadBytes(path), otherBytes);
  EXPECT_EQ(MemoryArea(), loaded);

  // A file cut short before the end of the area is not lengthened.
  std::vector<std::uint8_t> shortFile = SceneryBytes(s);
  shortFile.resize(100);
  Write("W.KSZ", shortFile);
  SetEntryPoints(2, 999);
  EXPECT_FALSE(WriteHighScores());
  EXPECT_EQ(ReadBytes(path), shortFile);
  EXPECT_EQ(MemoryArea(), loaded);
}

// Another scenery with a long name of the same length (so the same area offset) that took
// the loaded file's place keeps its own list; a copy of the loaded scenery (another file,
// same header and room table) and the loaded file itself get it.
TEST_F(SceneryTest, WriteHighScoresLandsOnlyOnTheLoadedScenery) {
  TestScenery s;
  s.longName = "Erste";
  s.rooms.resize(2);
  const std::string path = Write("W.KSZ", s);
  LoadScenery(path);
  ASSERT_TRUE(sceneryLoaded);

  TestScenery other = s;
  other.longName = "Zweit";  // same length
  other.rooms.resize(3);
  const std::vector<std::uint8_t> otherBytes = SceneryBytes(other);
  Write("W.KSZ", otherBytes);
  SetEntryPoints(1, 4711);
  EXPECT_FALSE(WriteHighScores());
  EXPECT_EQ(ReadBytes(path), otherBytes);
  EXPECT_NE(GetEntryPoints(1), 4711) << "the refused entry is not shown";

  // A copy of the loaded scenery in another file: the same header and room table.
  const std::vector<std::uint8_t> copy = SceneryBytes(s);
  std::filesystem::remove(path);
  Write("W.KSZ", copy);
  SetEntryPoints(1, 4712);
  EXPECT_TRUE(WriteHighScores());
  EXPECT_EQ(AreaOf(ReadBytes(path), s.longName.size()), MemoryArea());
  EXPECT_EQ(OutsideArea(ReadBytes(path), s.longName.size()), OutsideArea(copy, s.longName.size()));
  EXPECT_EQ(GetEntryPoints(1), 4712);
}

// Two Kelvos play one scenery. What the other wrote into the file meanwhile (an entry, a
// clear) is kept: the write adds this program's one change to the list as the file holds it,
// and the list shown is that list.
TEST_F(SceneryTest, AListWrittenMeanwhileByAnotherKelvoIsMergedNotErased) {
  TestScenery s;
  s.longName = "Zwei";
  kelvo_test::HighScoreList list;
  list[0] = {"Best", 50000, 1};
  for (int i = 1; i <= 10; ++i)
    list[static_cast<std::size_t>(i)] = {"P" + std::to_string(i), (11 - i) * 1000, 1};
  s.entries = list;
  const std::string path = Write("W.KSZ", s);
  LoadScenery(path);
  ASSERT_TRUE(sceneryLoaded);
  const std::vector<std::uint8_t> start = MemoryArea();
  auto entriesOf = [](std::vector<std::uint8_t>& area) {
    return std::span(area).subspan(kLastClearDateSize, kHighScoreBlockSize);
  };
  auto names = [&entriesOf](std::vector<std::uint8_t> area) {
    std::vector<std::string> out;
    for (int i = 0; i <= 10; ++i) {
      std::string name = ReadHighScoreEntry(entriesOf(area), i).name;
      out.push_back(name.substr(0, name.find_first_of(std::string(" \0", 2))));
    }
    return out;
  };
  // The file as the other Kelvo leaves it: its list from start with one entry or a clear.
  auto otherWrites = [&](const HighScoreEntry* entry, int place, PackedDateTime clearDate) {
    std::vector<std::uint8_t> bytes = ReadBytes(path), area = start;
    auto entries = entriesOf(area);
    if (clearDate != 0) {
      for (std::size_t k = 0; k < kLastClearDateSize; ++k)
        area[k] = static_cast<std::uint8_t>(clearDate >> (8 * k));
      for (int i = 1; i <= 10; ++i) StoreHighScoreEntry(entries, i, {"Leer", (11 - i) * 10, 0});
    }
    if (entry) {
      for (int j = 10; j > place; --j)
        StoreHighScoreEntry(entries, j, ReadHighScoreEntry(entries, j - 1));
      StoreHighScoreEntry(entries, place, *entry);
    }
    std::copy(area.begin(), area.end(),
              bytes.begin() + 5 + static_cast<std::ptrdiff_t>(s.longName.size()));
    kelvo_test::WriteBytes(path, bytes);
  };
  const HighScoreEntry theirs{"Andere", 5500, PackDateTime(2024, 6, 1, 11, 0, 0)};
  const HighScoreEntry ours{"Ich", 5200, PackDateTime(2024, 6, 1, 12, 0, 0)};

  // The other's entry, then ours, both for place 6 of the list they read: both are in the
  // list, each where it ranks, and only the last place fell off.
  otherWrites(&theirs, 6, 0);
  OpenPlace(6);
  SetEntry(6, ours);
  ASSERT_TRUE(WriteHighScores());
  std::vector<std::string> got = names(AreaOf(ReadBytes(path), s.longName.size()));
  EXPECT_EQ(got, (std::vector<std::string>{"Best", "P1", "P2", "P3", "P4", "P5", "Andere", "Ich",
                                           "P6", "P7", "P8"}));
  EXPECT_EQ(MemoryArea(), AreaOf(ReadBytes(path), s.longName.size()))
      << "the list shown is the file's";

  // The other cleared the list after this game started: our entry goes into the cleared
  // list, and the entries from before the clear stay gone.
  LoadScenery(path);
  otherWrites(nullptr, 0, PackDateTime(2024, 6, 1, 12, 30, 0));
  OpenPlace(1);
  SetEntry(1, {"Neu", 20000, PackDateTime(2024, 6, 1, 13, 0, 0)});
  ASSERT_TRUE(WriteHighScores());
  got = names(AreaOf(ReadBytes(path), s.longName.size()));
  EXPECT_EQ(got[1], "Neu");
  for (int i = 2; i <= 10; ++i) EXPECT_EQ(got[i], "Leer") << i;

  // This program clears: what the other wrote before is cleared too.
  LoadScenery(path);
  otherWrites(&theirs, 1, 0);
  ResetHighScores(false);
  got = names(AreaOf(ReadBytes(path), s.longName.size()));
  for (int i = 1; i <= 10; ++i) EXPECT_TRUE(got[i] == "TM" || got[i] == "RK") << i << got[i];
}

TEST_F(SceneryTest, AnOwnBufferTakesTheOperationsUntilTheSceneryIsUsedAgain) {
  TestScenery s;
  std::string path = Write("E.KSZ", s);
  LoadScenery(path);
  const std::vector<std::uint8_t> loaded = MemoryArea();
  const std::vector<std::uint8_t> file = ReadBytes(path);

  std::array<std::uint8_t, 4> clearDate{};
  std::array<std::uint8_t, kHighScoreBlockSize> entries{};
  UseHighScoreBuffer(clearDate, entries);
  const PackedDateTime earliest = ClockNow();
  ResetHighScores(true);
  WriteHighScores();  // the loaded file does not get the editor's list
  EXPECT_EQ(ReadBytes(path), file);
  EXPECT_EQ(MemoryArea(), loaded);
  EXPECT_GE(ReadUint32(clearDate, 0), earliest);
  EXPECT_LE(ReadUint32(clearDate, 0), ClockNow());
  EXPECT_EQ(ReadHighScoreEntry(entries, 1).points, 10000);
  EXPECT_EQ(ReadHighScoreEntry(entries, 0).name, Padded("TM", ' '));

  UseSceneryHighScores();
  EXPECT_EQ(GetEntryPoints(1), 1000);
  ReleaseScenery();  // no scenery: nothing to read or write, and no fault
  EXPECT_EQ(GetEntryPoints(1), 0);
  SetEntryPoints(1, 5);
  ResetHighScores(false);
  OpenPlace(1);
  EXPECT_EQ(ReadBytes(path), file);
}

TEST(PackedDateTime, FieldsOfZeroAndOfAFullDate) {
  EXPECT_EQ(DateDay(DateHalf(0)), 0);
  EXPECT_EQ(DateMonth(DateHalf(0)), 0);
  EXPECT_EQ(DateYear(DateHalf(0)) + kFirstDateYear, 1980);
  EXPECT_EQ(TimeHours(TimeHalf(0)), 0);
  EXPECT_EQ(TimeMinutes(TimeHalf(0)), 0);

  PackedDateTime t = PackDateTime(2024, 12, 31, 23, 59, 58);
  EXPECT_EQ(DateDay(DateHalf(t)), 31);
  EXPECT_EQ(DateMonth(DateHalf(t)), 12);
  EXPECT_EQ(DateYear(DateHalf(t)) + kFirstDateYear, 2024);
  EXPECT_EQ(TimeHours(TimeHalf(t)), 23);
  EXPECT_EQ(TimeMinutes(TimeHalf(t)), 59);
  EXPECT_EQ(TimeHalf(t) & 31, 29);
  // Years outside what seven bits hold stay at the ends instead of spilling into the month.
  EXPECT_EQ(DateYear(DateHalf(PackDateTime(1970, 1, 1, 0, 0, 0))), 0);
  EXPECT_EQ(DateYear(DateHalf(PackDateTime(2200, 1, 1, 0, 0, 0))), 127);
}

}  // namespace
