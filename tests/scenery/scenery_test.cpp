/*
 * Loads small sceneries built in memory through a temporary file and checks what the global
 * scenery state then reports. LoadScenery fills or clears one shared block, LocateRoom moves the
 * current room inside it, and the current-room accessors give views into that block, so a test has
 * to load before it locates and locate before it reads. The expected positions are worked out by
 * hand from the file layout, and refused files are checked for leaving no trace of the scenery
 * held before. The fixture releases the block after each test that uses it.
 */
#include "scenery/scenery.h"

#include <gtest/gtest.h>

#include "scenery_fixture.h"

namespace {

// Subtracts data pointers, so the part must be a view into the loaded block; a view of a copy
// would give a meaningless number.
std::size_t OffsetInBlock(std::span<const std::uint8_t> part) {
  return static_cast<std::size_t>(part.data() - SceneryBlock().data());
}

// Three rooms: the first with two elements, the second with none, the third with one.
TestScenery ThreeRooms(std::string name) {
  TestScenery s;
  s.longName = std::move(name);
  s.rooms.resize(3);
  s.rooms[0].elements = {{0, 0, MakeElementKind(ElementClass::Wall, 3)},
                         {69, 39, MakeTeleporterKind(-1)}};
  // Rooms 2 and 3 get start balls of their own, so a test can tell from 22 or 33 which room was
  // located; room 1 keeps the test writer's default.
  s.rooms[1].info[kStartBallsOffset] = 22;
  s.rooms[2].info[kStartBallsOffset] = 33;
  s.rooms[2].elements = {{5, 6, MakeElementKind(ElementClass::OneWay, 2)}};
  return s;
}

TEST_F(SceneryTest, HeaderAndRoomsLieWhereTheLongNameSaysWithEmptyAndLongName) {
  // The long name has a variable length and moves everything behind it: with 0 characters the
  // first room starts at 327, with 35 at 362.
  for (std::string name : {std::string(), std::string(35, 'x')}) {
    SCOPED_TRACE(name.size());
    const std::size_t n = name.size();
    LoadScenery(Write("A.KSZ", ThreeRooms(name)));
    ASSERT_TRUE(sceneryLoaded);
    EXPECT_EQ(formatVersion, kEditorFormatVersion);
    EXPECT_EQ(longName(), name);
    EXPECT_EQ(LastClearDate(), 0x2A4B1234u);
    EXPECT_EQ(GetEntry(7).points, 7000);
    EXPECT_EQ(GetEntryName(7), std::string("Spieler7") + std::string(12, '\0'));
    EXPECT_EQ(roomCount(), 3);
    EXPECT_EQ(elementCount(1), 2);
    EXPECT_EQ(elementCount(2), 0);
    EXPECT_EQ(elementCount(3), 1);

    // Room 1 right after the room table, room 2 after 100 + 2 * 3 bytes, room 3 (after an
    // empty room) 100 bytes later.
    const std::size_t firstRoom = 317 + n + 4 + 2 * 3;
    EXPECT_EQ(loadedRoom, 1);
    EXPECT_EQ(OffsetInBlock(currentRoomInfo()), firstRoom);
    EXPECT_EQ(OffsetInBlock(currentElements()), firstRoom + 100);
    // Two elements of three bytes each.
    EXPECT_EQ(currentElements().size(), 6u);
    LocateRoom(2);
    EXPECT_EQ(OffsetInBlock(currentRoomInfo()), firstRoom + 106);
    EXPECT_EQ(RoomStartBalls(currentRoomInfo()), 22);
    EXPECT_TRUE(currentElements().empty());
    LocateRoom(3);
    EXPECT_EQ(OffsetInBlock(currentRoomInfo()), firstRoom + 206);
    EXPECT_EQ(RoomStartBalls(currentRoomInfo()), 33);
    // The single element of room 3 takes the last three bytes, so the block ends exactly there.
    EXPECT_EQ(OffsetInBlock(currentElements()) + 3, SceneryBlock().size());
  }
}

TEST_F(SceneryTest, LocateRoomClampsToTheRoomsAndReadsElements) {
  LoadScenery(Write("A.KSZ", ThreeRooms("Name")));
  ASSERT_TRUE(sceneryLoaded);
  struct Case {
    int asked, located, startBalls;
  };
  // Numbers above the room count land on the last room, zero and negative ones on the first.
  for (Case c : {Case{1, 1, 10}, Case{3, 3, 33}, Case{4, 3, 33}, Case{65535, 3, 33}, Case{0, 1, 10},
                 Case{-5, 1, 10}}) {
    SCOPED_TRACE(c.asked);
    LocateRoom(c.asked);
    EXPECT_EQ(loadedRoom, c.located);
    EXPECT_EQ(RoomStartBalls(currentRoomInfo()), c.startBalls);
    EXPECT_EQ(currentElementCount(), elementCount(c.located));
  }
  LocateRoom(1);
  WallElement teleporter = CurrentElement(2);
  EXPECT_EQ(teleporter.column, 69);
  EXPECT_EQ(teleporter.row, 39);
  EXPECT_EQ(ElementClassOf(teleporter.kind), ElementClass::Teleporter);
  EXPECT_EQ(TeleporterOffset(teleporter.kind), -1);
  // Elements count from 1 and room 1 has two, so 0, 3 and -1 all miss and give kind 0. The element
  // counts below do not clamp as LocateRoom does: a room number outside 1 to 3 gives 0.
  for (int outside : {0, 3, -1}) EXPECT_EQ(CurrentElement(outside).kind, 0) << outside;
  EXPECT_EQ(elementCount(0), 0);
  EXPECT_EQ(elementCount(4), 0);
}

TEST_F(SceneryTest, StartRoomCountZeroMeansAllRoomsInMemoryOnly) {
  TestScenery s = ThreeRooms("N");
  s.rooms.resize(5);
  // A stored 0 reads back as 5, the room count, while a stored 3 stays 3.
  for (std::uint16_t stored : {std::uint16_t{0}, std::uint16_t{3}}) {
    SCOPED_TRACE(stored);
    s.startRoomCount = stored;
    std::string path = Write("S.KSZ", s);
    LoadScenery(path);
    ASSERT_TRUE(sceneryLoaded);
    EXPECT_EQ(startRoomCount(), stored == 0 ? 5 : 3);
    EXPECT_EQ(roomCount(), 5);
    EXPECT_EQ(ReadBytes(path), SceneryBytes(s));  // the file keeps its word
  }
}

TEST_F(SceneryTest, LoadingTwiceReplacesTheBlock) {
  std::string a = Write("A.KSZ", ThreeRooms("Erste"));
  LoadScenery(a);
  LocateRoom(3);
  // Kept as an offset, not a pointer, so the comparison holds even if the second load puts the
  // block elsewhere.
  std::size_t infoAt = OffsetInBlock(currentRoomInfo());
  LoadScenery(a);
  ASSERT_TRUE(sceneryLoaded);
  EXPECT_EQ(sceneryFileName, a);
  EXPECT_EQ(loadedRoom, 1);  // a new load starts at room 1
  LocateRoom(3);
  EXPECT_EQ(OffsetInBlock(currentRoomInfo()), infoAt);
  EXPECT_EQ(GetEntryPoints(10), 10000);

  TestScenery other;
  other.longName = "Zweite";
  std::string b = Write("B.KSZ", other);
  LoadScenery(b);
  ASSERT_TRUE(sceneryLoaded);
  EXPECT_EQ(sceneryFileName, b);
  EXPECT_EQ(longName(), "Zweite");
  EXPECT_EQ(roomCount(), 1);
  std::vector<std::uint8_t> expected = SceneryBytes(other);
  // The name has 6 characters, which places the table. The count is a 16-bit word with its low
  // byte first, so setting one byte to 1 is enough.
  expected[RoomTableOffset(6)] = 1;  // startRoomCount 0 becomes the room count
  EXPECT_EQ(std::vector<std::uint8_t>(SceneryBlock().begin(), SceneryBlock().end()), expected);
}

// Every file the game cannot play is refused; a scenery held before is gone afterwards.
TEST_F(SceneryTest, RefusedFilesLeaveNothingLoaded) {
  const std::vector<std::uint8_t> good = SceneryBytes(ThreeRooms("Gut"));
  // The name has 3 characters, so the table starts at 320: start room count at +0, room count at
  // +2, three element counts from +4, first room at +10.
  const std::size_t table = RoomTableOffset(3);
  // Works on a copy of the good file, so each case carries only its own defect.
  auto changed = [&](auto change) {
    std::vector<std::uint8_t> bytes = good;
    change(bytes);
    return bytes;
  };
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  // The sizes follow from the good file's 639 bytes. Cutting at table + 9 leaves five of the six
  // count bytes; a count of 2 for room 3 asks for three bytes more than exist; 200 rooms need a
  // table up to byte 724, already past the end.
  std::vector<Case> cases = {
      {"empty file", {}},
      {"magic only", {'Q', 'X'}},
      {"wrong magic", changed([](auto& b) { b[1] = 'Y'; })},
      {"lower-case magic", changed([](auto& b) { b[0] = 'q'; })},
      {"65536 bytes", changed([](auto& b) { b.resize(65536, 0); })},
      {"no rooms", changed([&](auto& b) { b[table + 2] = b[table + 3] = 0; })},
      {"header cut in the high scores", changed([](auto& b) { b.resize(200); })},
      {"table cut before roomCount", changed([&](auto& b) { b.resize(table + 3); })},
      {"table cut in the element counts", changed([&](auto& b) { b.resize(table + 4 + 5); })},
      {"last room one byte short", changed([](auto& b) { b.pop_back(); })},
      {"first room cut", changed([&](auto& b) { b.resize(table + 10 + 50); })},
      {"element count too large", changed([&](auto& b) { b[table + 8] = 2; })},
      {"room count too large", changed([&](auto& b) { b[table + 2] = 200; })},
  };
  std::string goodPath = Write("GUT.KSZ", good);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A good scenery is loaded before each bad one, otherwise the checks for emptiness would pass
    // without anything having been cleared.
    LoadScenery(goodPath);
    ASSERT_TRUE(sceneryLoaded);
    std::string path = Write("BAD.KSZ", c.bytes);
    LoadScenery(path);
    EXPECT_FALSE(sceneryLoaded);
    // The file name is set even when the load is refused.
    EXPECT_EQ(sceneryFileName, path);
    EXPECT_TRUE(SceneryBlock().empty());
    EXPECT_TRUE(currentRoomInfo().empty());
    EXPECT_TRUE(currentElements().empty());
    EXPECT_EQ(roomCount(), 0);
    EXPECT_EQ(loadedRoom, 0);
    EXPECT_EQ(GetEntryPoints(3), 0);
    EXPECT_EQ(GetEntryName(3), std::string(20, ' '));
  }
  for (std::string name : {(dir_ / "FEHLT.KSZ").string(), std::string()}) {
    LoadScenery(goodPath);
    LoadScenery(name);
    EXPECT_FALSE(sceneryLoaded) << name;
  }
}

TEST_F(SceneryTest, TheLargestPlayableFileAndTrailingBytesAreAccepted) {
  std::vector<std::uint8_t> bytes = SceneryBytes(ThreeRooms("Rand"));
  // 65535 is the largest accepted size, one below the refused 65536; the filler lies behind the
  // last room and is ignored.
  bytes.resize(65535, 0xEE);
  LoadScenery(Write("GROSS.KSZ", bytes));
  ASSERT_TRUE(sceneryLoaded);
  EXPECT_EQ(SceneryBlock().size(), 65535u);
  LocateRoom(3);
  EXPECT_EQ(CurrentElement(1).column, 5);
}

TEST(SceneryBlock, EveryRoomMustFitWithManyRooms) {
  TestScenery s;
  s.rooms.resize(200);
  // Only the last room has elements, so the single byte removed below is missing from room 200
  // alone, and a check that stopped at an earlier room would not notice.
  s.rooms[199].elements.resize(30, WallElement{1, 2, 0});
  std::vector<std::uint8_t> bytes = SceneryBytes(s);
  EXPECT_TRUE(SceneryBlockUsable(bytes));
  bytes.resize(bytes.size() - 1);
  EXPECT_FALSE(SceneryBlockUsable(bytes));
}

}  // namespace
