// The editor's room store on small sceneries: offsets, lazy reads, the element and room
// operations, and saves compared byte for byte with what the scenery compiler writes.
#include "scenery/room_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "host/testing.h"
#include "platform/mouse.h"
#include "platform/pictures.h"
#include "platform/video.h"
#include "scenery/room_store_fixture.h"

namespace {

// Cycles through a to z so that a long name has no long run of one letter: length 3 gives "abc",
// length 28 ends in "zab". Length 0 still writes the line, with an empty name.
std::string Named(std::size_t length) {
  std::string name;
  for (std::size_t i = 0; i < length; ++i) name.push_back(static_cast<char>('a' + i % 26));
  return "name \"" + name + "\"\n";
}

// Rooms 1..count with startBalls 1..count and room k holding k - 1 walls in row k.
std::string NumberedRooms(int count) {
  std::string text;
  // Room 3 gets walls at (0, 3) and (1, 3). Both the start balls and the row carry the room's
  // number, so a room read or saved from the wrong place shows up in either one. Room 1 passes an
  // empty list, for which RoomText leaves out the elements line.
  for (int k = 1; k <= count; ++k) text += RoomText(k, k > 1 ? WallRow(0, k - 2, k) : "");
  return text;
}

// Reads through the view of the selected room, so a Select must come first: with no room selected
// CurrentEditInfo is empty.
std::uint8_t CurrentStartBalls() {
  return RoomStartBalls(CurrentEditInfo());
}

TEST_F(RoomStoreTest, HeaderGivesEveryRoomItsOffsetWithoutReadingRooms) {
  struct Case {
    std::size_t nameLength;
    std::vector<int> elementCounts;
  };
  // Together the cases cover an empty and a filled name, rooms without elements, and a scenery
  // without rooms, where the slot loop starts at 1 and finds every slot unused.
  const std::vector<Case> cases = {
      {0, {0, 2, 5}}, {35, {3, 0}}, {35, {1, 1, 1, 1}}, {50, {7}}, {0, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE("name length " + std::to_string(c.nameLength) + ", rooms " +
                 std::to_string(c.elementCounts.size()));
    std::string text = Named(c.nameLength);
    // A count of 0 asks for WallRow(0, -1), whose loop never runs; the empty text then makes
    // RoomText leave out the element list.
    for (int count : c.elementCounts) text += RoomText(4, WallRow(0, count - 1));
    ASSERT_EQ(Open(text), HeaderStatus::Ok);
    const std::size_t r = c.elementCounts.size();
    EXPECT_EQ(roomStore.roomCount, r);
    EXPECT_EQ(roomStore.longName.size(), c.nameLength);
    // The rooms begin after 321 fixed bytes, the name and one two-byte element count per room. For
    // a name of 35 and counts {3, 0}, room 1 starts at 321 + 35 + 4 = 360 and room 2 at 360 + 100
    // + 9 = 469.
    std::size_t offset = 321 + c.nameLength + 2 * r;
    for (std::size_t k = 1; k <= r; ++k) {
      const RoomSlot& slot = roomStore.slots[k];
      const auto count = static_cast<std::uint16_t>(c.elementCounts[k - 1]);
      EXPECT_EQ(slot.record, (FileRecord{static_cast<std::uint32_t>(offset), count}))
          << "room " << k;
      EXPECT_EQ(slot.elementCount, c.elementCounts[k - 1]);
      // An empty buffer shows that the header read took the count from the table alone and left
      // the room itself on disk.
      EXPECT_TRUE(slot.buffer.empty());
      EXPECT_FALSE(slot.damaged);
      // A room takes 100 bytes of info and three bytes per element, so each offset depends on all
      // the counts before it.
      offset += 100 + 3 * static_cast<std::size_t>(c.elementCounts[k - 1]);
    }
    for (std::size_t k = r + 1; k <= kMaxEditorRooms; ++k)
      ASSERT_EQ(roomStore.slots[k], RoomSlot{}) << "slot " << k;
  }
}

TEST_F(RoomStoreTest, SelectionClampsAndLoadsTheRoomsOwnRecord) {
  ASSERT_EQ(Open(NumberedRooms(3)), HeaderStatus::Ok);
  Select(2);
  EXPECT_EQ(CurrentStartBalls(), 2);
  // Loading leaves space for ten more elements than the room has. The buffer is sized by capacity
  // and not by count: 100 + 3 * 11 = 133 bytes for one element.
  EXPECT_EQ(roomStore.slots[2].capacity, 1 + 10);
  EXPECT_EQ(roomStore.slots[2].buffer.size(), 100 + 3 * 11u);
  EXPECT_EQ(EditElementCount(), 1);
  // The info is a view into the slot's buffer, not a copy; writes through it change the room that
  // will be saved.
  EXPECT_EQ(CurrentEditInfo().data(), roomStore.slots[2].buffer.data());
  EXPECT_TRUE(roomStore.slots[1].buffer.empty());

  struct Case {
    std::uint16_t asked, yields, current;
  };
  // The cases run in sequence on one store. Asking for 0 yields 0 but leaves room 2 current from
  // the Select above; numbers beyond the last room become 3.
  for (Case c : {Case{0, 0, 2}, Case{7, 3, 3}, Case{65535, 3, 3}, Case{1, 1, 1}}) {
    std::uint16_t n = c.asked;
    SelectEditRoom(n);
    EXPECT_EQ(n, c.yields) << "asked " << c.asked;
    EXPECT_EQ(roomStore.currentRoom, c.current) << "asked " << c.asked;
    EXPECT_EQ(CurrentStartBalls(), c.current);
  }

  // A scenery without rooms selects nothing.
  ASSERT_EQ(Open(Named(3)), HeaderStatus::Ok);
  // With roomCount 0 the clamp brings 1 down to 0, so there is no current room, the info view is
  // empty and PutElement reports position 0, meaning nothing was placed.
  std::uint16_t n = 1;
  SelectEditRoom(n);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(roomStore.currentRoom, 0);
  EXPECT_TRUE(CurrentEditInfo().empty());
  EXPECT_EQ(PutElement({1, 1, 0}), 0);
}

TEST_F(RoomStoreTest, NewRoomStartsWithDefaultsAndGrowsByTenRecords) {
  ASSERT_EQ(Open(NumberedRooms(1)), HeaderStatus::Ok);
  AppendRoom();
  ASSERT_EQ(roomStore.roomCount, 2);
  EXPECT_EQ(roomStore.slots[2], RoomSlot{});  // a new room: no record, not in memory
  Select(2);
  // The form of std::equal with both ends also compares the lengths, so an info view that is too
  // short or too long fails here instead of being read past its end.
  EXPECT_TRUE(std::equal(defaultRoomInfo.begin(), defaultRoomInfo.end(), CurrentEditInfo().begin(),
                         CurrentEditInfo().end()));
  EXPECT_EQ(EditElementCount(), 0);
  EXPECT_EQ(roomStore.slots[2].capacity, 10);
  // Ten different cells, so each call appends and returns its 1-based position. They fill the
  // initial capacity of 0 + 10 exactly.
  for (std::uint8_t i = 1; i <= 10; ++i) ASSERT_EQ(PutElement({i, 5, 0x10}), i);
  EXPECT_EQ(roomStore.slots[2].capacity, 10);
  // The eleventh element is the first that doesn't fit: capacity goes from 10 to 20 and the buffer
  // to 100 + 60 = 160 bytes.
  EXPECT_EQ(PutElement({11, 5, 0x20}), 11);
  EXPECT_EQ(roomStore.slots[2].capacity, 20);
  EXPECT_EQ(roomStore.slots[2].buffer.size(), 100 + 3 * 20u);
  // Growing may move the buffer's memory, so the current view has to point at the new block; a
  // view kept from before the growth must not be used. The checks below show that info and
  // elements came along.
  EXPECT_EQ(CurrentEditInfo().data(), roomStore.slots[2].buffer.data());
  for (std::uint8_t i = 1; i <= 11; ++i) EXPECT_EQ(EditElement(i).column, i);
  EXPECT_TRUE(std::equal(defaultRoomInfo.begin(), defaultRoomInfo.end(), CurrentEditInfo().begin(),
                         CurrentEditInfo().end()));
}

TEST_F(RoomStoreTest, ElementOperationsKeepTheListOrder) {
  ASSERT_EQ(Open(RoomText(1, WallRow(0, 4))), HeaderStatus::Ok);
  Select(1);
  // An occupied cell: only the kind changes, the position and the count stay.
  EXPECT_EQ(FindElement(2, 1), 3);
  // Positions count from 1, so the wall in column 2 of the row 0..4 is the third element.
  // PutElement returns that place and leaves the list as long as it was.
  EXPECT_EQ(PutElement({2, 1, 0x52}), 3);
  EXPECT_EQ(EditElementCount(), 5);
  EXPECT_EQ(EditElement(3).kind, 0x52);
  // Position 0 stands for "not found", which is why positions start at 1.
  EXPECT_EQ(FindElement(7, 7), 0);

  RemoveElement(0, 1);  // the first of five
  ASSERT_EQ(EditElementCount(), 4);
  // Removing the first element closes the gap: the walls of columns 1 to 4 move from positions
  // 2..5 to 1..4, so position and column now agree.
  for (std::uint16_t i = 1; i <= 4; ++i) {
    EXPECT_EQ(EditElement(i).column, i) << "position " << i;
    EXPECT_EQ(FindElement(i, 1), i);
  }
  RemoveElement(9, 9);  // nothing there
  EXPECT_EQ(EditElementCount(), 4);
  RemoveElement(4, 1);  // the last
  EXPECT_EQ(EditElementCount(), 3);
  EXPECT_EQ(EditElement(4).kind, 0);  // beyond the list

  // Clearing drops the elements only. The buffer keeps its capacity and the room its info, here
  // the start balls.
  const std::size_t capacity = roomStore.slots[1].capacity;
  ClearRoom();
  EXPECT_EQ(EditElementCount(), 0);
  EXPECT_EQ(roomStore.slots[1].capacity, capacity);
  EXPECT_EQ(CurrentStartBalls(), 1);
  RemoveElement(1, 1);  // an empty room
  EXPECT_EQ(EditElementCount(), 0);
}

TEST_F(RoomStoreTest, InsertingKeepsEveryMovedRoomOnItsOwnRecord) {
  ASSERT_EQ(Open(NumberedRooms(5)), HeaderStatus::Ok);
  Select(4);  // one in memory, the others still on disk
  // The edit exists only in memory, so it is lost if the insertion moves the room's record but not
  // its buffer. The save below checks that it arrives in room 5.
  PutElement({60, 30, 0x04});
  InsertRoom(3);
  ASSERT_EQ(roomStore.roomCount, 6);
  EXPECT_EQ(roomStore.slots[3], RoomSlot{});
  for (int room : {1, 2, 4, 5, 6}) {
    const auto n = static_cast<std::uint16_t>(room);
    Select(n);
    // Rooms 1 and 2 keep their numbers, and former rooms 3, 4 and 5 are now 4, 5 and 6. Room 5
    // must therefore show 4 start balls.
    EXPECT_EQ(CurrentStartBalls(), n < 3 ? n : n - 1) << "room " << n;
  }
  Select(3);
  EXPECT_EQ(EditElementCount(), 0);
  EXPECT_EQ(CurrentStartBalls(), 10);  // defaultRoomInfo

  ASSERT_TRUE(SaveScenery());
  std::string expected;
  // The former room numbers in their new order; 0 marks the inserted room, written as a bare
  // "room" so that the compiler fills in the defaults the store gave it.
  for (int k : {1, 2, 0, 3, 4, 5}) {
    if (k == 0) {
      expected += "room\n";
      continue;
    }
    std::string elements = k > 1 ? WallRow(0, k - 2, k) : "";
    // The text form of the element with kind 0x04 put in above; it comes last because PutElement
    // appends.
    if (k == 4) elements += "60 30 shortener\n";
    expected += RoomText(k, elements);
  }
  EXPECT_EQ(ReadFile("TEST.KSZ"), CompileText(expected));
}

TEST_F(RoomStoreTest, DeletingMovesTheLaterRoomsDown) {
  ASSERT_EQ(Open(NumberedRooms(3)), HeaderStatus::Ok);
  Select(2);
  DeleteRoom(2);
  ASSERT_EQ(roomStore.roomCount, 2);
  EXPECT_EQ(roomStore.slots[3], RoomSlot{});
  EXPECT_TRUE(CurrentEditInfo().empty());  // room 3 took the place, not yet in memory
  // Selecting again loads the room through the record that moved down with it, so the former room
  // 3 answers with its 3 start balls.
  Select(2);
  EXPECT_EQ(CurrentStartBalls(), 3);
  DeleteRoom(3);  // above roomCount: nothing
  DeleteRoom(0);
  EXPECT_EQ(roomStore.roomCount, 2);
  ASSERT_TRUE(SaveScenery());
  // Only the room's number changes; its two walls stay in row 3.
  EXPECT_EQ(ReadFile("TEST.KSZ"), CompileText(RoomText(1) + RoomText(3, WallRow(0, 1, 3))));
}

TEST_F(RoomStoreTest, SwappedRoomsAreSavedInTheirNewOrder) {
  ASSERT_EQ(Open(NumberedRooms(4)), HeaderStatus::Ok);
  // No room has been selected, so both are still on disk and the swap has to exchange their file
  // records. The save then copies them in the order 4, 2, 3, 1.
  SwapRooms(1, 4);
  SwapRooms(1, 5);  // no room 5: nothing
  ASSERT_TRUE(SaveScenery());
  EXPECT_EQ(ReadFile("TEST.KSZ"),
            CompileText(RoomText(4, WallRow(0, 2, 4)) + RoomText(2, WallRow(0, 0, 2)) +
                        RoomText(3, WallRow(0, 1, 3)) + RoomText(1)));
}

TEST_F(RoomStoreTest, SaveWritesWhatTheCompilerWritesForTheSameContent) {
  // High score entry, date and name are repeated in the expected text, so the save must carry them
  // over unchanged from the file it read.
  const std::string head =
      "lastClearDate 1995-05-01 12:00:00\n"
      "entry 2 name \"Anna\" fill zero points 250 date 1995-06-01 20:15:00\n" +
      Named(35);
  const std::string room2 =
      "patternSet 1-4\nwallLookSet 2\nopenBorders oben links\nwallMode Fest\n"
      "ball PingPong weight 4 colours 1,2 looks 3 speed 2-9\nbarDuration 400\n"
      "reserved92 01 02 03 04 05 06 07 08\n";
  // The unusual formatVersion and startRoomCount are left out of the expected text: a save writes
  // the editor's own version and a start count of 0 in their place.
  ASSERT_EQ(Open("formatVersion 1234\nstartRoomCount 2\n" + head + RoomText(1, WallRow(0, 3)) +
                 RoomText(2, "5 5 teleporter -3\n6 6 oneway up\n7 7 fieldA\n") + room2 +
                 RoomText(3, WallRow(10, 12))),
            HeaderStatus::Ok);
  // Room 2 edited, rooms 1 and 3 copied from the file without being selected.
  Select(2);
  RemoveElement(6, 6);
  // The cell already holds fieldA, so this changes its kind in place. The order stays teleporter,
  // field, and the wall of the next line goes to the end.
  PutElement({7, 7, 0x05});
  PutElement({69, 39, 0xF0});
  CurrentEditInfo()[kExtraBallsOffset] = 7;
  ASSERT_TRUE(SaveScenery());
  const std::vector<std::uint8_t> expected =
      CompileText(head + RoomText(1, WallRow(0, 3)) +
                  RoomText(2, "5 5 teleporter -3\n7 7 fieldB\n69 39 wall 15\n") + room2 +
                  "extraBalls 7\n" + RoomText(3, WallRow(10, 12)));
  EXPECT_EQ(ReadFile("TEST.KSZ"), expected);
  EXPECT_EQ(Files(), std::vector<std::string>{"TEST.KSZ"});

  // The store now describes the new file: nothing in memory, the new offsets.
  EXPECT_EQ(roomStore.formatVersion, kEditorFormatVersion);
  EXPECT_EQ(roomStore.startRoomCount, 0);
  EXPECT_EQ(roomStore.roomCount, 3);
  EXPECT_EQ(roomStore.currentRoom, 0);
  EXPECT_EQ(roomStore.slots[2].elementCount, 3);
  // Room 3 follows the 321 + 35 + 6 = 362 bytes of header, room 1 with four walls (112) and room 2
  // with three elements (109), which puts it at 583.
  EXPECT_EQ(roomStore.slots[3].record, (FileRecord{321 + 35 + 6 + 112u + 109u, 3}));
  for (std::uint16_t n = 1; n <= 3; ++n) EXPECT_TRUE(roomStore.slots[n].buffer.empty());

  // Saving again without a change gives the same bytes.
  ASSERT_TRUE(SaveScenery());
  // This time no room is in memory, so all three are copied from the file through the offsets the
  // first save left in the store.
  EXPECT_EQ(ReadFile("TEST.KSZ"), expected);
}

TEST_F(RoomStoreTest, SaveDropsElementsOutsideTheField) {
  // From the file: column 70 and row 40; in memory: one shifted to column 255.
  ASSERT_EQ(
      Open(RoomText(1, "70 3 wall 0\n4 4 wall 1\n5 40 wall 2\n6 6 wall 3\n") +
           RoomText(2, "69 39 wall 0\n70 39 wall 0\n") + RoomText(3, "1 1 wall 0\n2 2 wall 0\n")),
      HeaderStatus::Ok);
  Select(3);
  // The field has columns 0..69 and rows 0..39. Rooms 1 and 2 are never selected, so their
  // elements must be dropped while copying from the file; room 3 is loaded and its element is
  // dropped on the way out of memory. The corner (69, 39) is kept.
  SetEditElement(1, {255, 1, 0});
  ASSERT_TRUE(SaveScenery());
  EXPECT_EQ(ReadFile("TEST.KSZ"),
            CompileText(RoomText(1, "4 4 wall 1\n6 6 wall 3\n") + RoomText(2, "69 39 wall 0\n") +
                        RoomText(3, "2 2 wall 0\n")));
}

TEST_F(RoomStoreTest, TwoHundredRoomsTakeNoMore) {
  std::string text = NumberedRooms(1);
  for (int k = 2; k <= 200; ++k) text += "room\n";
  ASSERT_EQ(Open(text), HeaderStatus::Ok);
  ASSERT_EQ(roomStore.roomCount, 200);
  // A full copy of the store, so that a refused insertion or append must leave every compared
  // field alone, not just roomCount.
  const RoomStore before = roomStore;
  InsertRoom(1);
  InsertRoom(199);
  AppendRoom();
  EXPECT_TRUE(roomStore == before);
  DeleteRoom(200);
  // There are 199 rooms now. Inserting needs an existing room to move up, so 200 is refused
  // although the store has space for it; AppendRoom is the way to add at the end.
  InsertRoom(200);  // only 1..199
  EXPECT_EQ(roomStore.roomCount, 199);
  InsertRoom(1);
  EXPECT_EQ(roomStore.roomCount, 200);
  // Former room 1 is the only one written with 1 start ball, and the insertion before it made it
  // room 2.
  Select(2);
  EXPECT_EQ(CurrentStartBalls(), 1);
}

// A file of 201 rooms: the store holds the first 200, but their offsets follow the table
// of all 201 counts, so each room reads as it was written.
TEST_F(RoomStoreTest, TheRoomsOfA201RoomFileAreReadFromTheirOwnOffsets) {
  std::string text = Named(3);
  // Counts of 1 to 7 in turn give neighbouring rooms different sizes, so an error in one count or
  // offset shifts the rooms after it. The row k % 40 stays inside the field.
  auto walls = [](int k) { return k % 7 + 1; };
  for (int k = 1; k <= 201; ++k) text += RoomText(k, WallRow(0, walls(k) - 1, k % 40));
  ASSERT_EQ(Open(text), HeaderStatus::TooManyRooms);
  ASSERT_EQ(roomStore.roomCount, 200);
  // The first room starts at 321 + 3 + 402 = 726. Counting only the 200 rooms the store holds
  // would give 724, and each room would be read two bytes too early.
  std::size_t offset = 321 + 3 + 2 * 201;
  for (int k = 1; k <= 200; ++k) {
    ASSERT_TRUE(roomStore.slots[k].record) << "room " << k;
    EXPECT_EQ(roomStore.slots[k].record->offset, offset) << "room " << k;
    offset += 100 + 3 * static_cast<std::size_t>(walls(k));
  }
  for (int k : {1, 2, 100, 199, 200}) {
    SCOPED_TRACE(k);
    Select(static_cast<std::uint16_t>(k));
    EXPECT_EQ(CurrentStartBalls(), k);
    ASSERT_EQ(EditElementCount(), walls(k));
    EXPECT_EQ(EditElement(1).row, k % 40);
    EXPECT_EQ(EditElement(static_cast<std::uint16_t>(walls(k))).column, walls(k) - 1);
  }
}

// A file the store cannot hold whole is never replaced by a shortened copy.
TEST_F(RoomStoreTest, DamagedFilesAreReadSafelyAndNeverSaved) {
  const std::vector<std::uint8_t> whole =
      CompileText(Named(5) + RoomText(1, WallRow(0, 1)) + RoomText(2, WallRow(0, 2)) +
                  RoomText(3, WallRow(0, 3)));
  // Room 2 starts after the header (321 + 5 + 6 = 332) and room 1 with two walls (106), at 438;
  // room 3 starts 109 bytes on, at 547. The cuts below are measured from these.
  const std::size_t room2 = 321 + 5 + 6 + 106, room3 = room2 + 109;
  std::vector<std::uint8_t> hugeCount = whole;
  // The count claims 65535 elements, far more than the file holds. The whole header is then
  // rejected and no room is kept, unlike a file cut short inside its rooms.
  WriteWord(hugeCount, ElementCountOffset(5, 2), 0xFFFF);
  std::vector<std::uint8_t> manyRooms = CompileText([] {
    std::string text;
    for (int k = 1; k <= 201; ++k) text += "room\n";
    return text;
  }());

  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    HeaderStatus status;
    std::uint16_t rooms;
    std::vector<bool> damaged;  // rooms 1..
  };
  // The table of three counts takes bytes 326 to 331, so a cut at 329 falls inside it. Once the
  // table is complete the status is Ok, and a cut only marks the rooms it reaches: 50 bytes into
  // room 2 damages rooms 2 and 3.
  const std::vector<Case> cases = {
      {"empty file", {}, HeaderStatus::Unreadable, 0, {}},
      {"inside the header", {whole.begin(), whole.begin() + 3}, HeaderStatus::Unreadable, 0, {}},
      {"inside the high scores",
       {whole.begin(), whole.begin() + 200},
       HeaderStatus::Unreadable,
       0,
       {}},
      {"inside the room table",
       {whole.begin(), whole.begin() + 329},
       HeaderStatus::Unreadable,
       0,
       {}},
      {"count beyond any file", hugeCount, HeaderStatus::Unreadable, 0, {}},
      {"inside room 2's info",
       {whole.begin(), whole.begin() + room2 + 50},
       HeaderStatus::Ok,
       3,
       {false, true, true}},
      {"inside room 3's elements",
       {whole.begin(), whole.begin() + room3 + 100 + 5},
       HeaderStatus::Ok,
       3,
       {false, false, true}},
      {"201 rooms", manyRooms, HeaderStatus::TooManyRooms, 200, {}},
      {"a long name of 51",
       CompileText(Named(51) + "room\n"),
       HeaderStatus::LongNameTooLong,
       1,
       {false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetRoomStore();
    EXPECT_EQ(OpenBytes(c.bytes), c.status);
    EXPECT_EQ(roomStore.headerStatus, c.status);
    EXPECT_EQ(roomStore.roomCount, c.rooms);
    for (std::size_t k = 0; k < c.damaged.size(); ++k)
      EXPECT_EQ(roomStore.slots[k + 1].damaged, c.damaged[k]) << "room " << k + 1;
    for (std::uint16_t n = 1; n <= roomStore.roomCount; ++n) Select(n);  // reads what is there
    // Taken after the selections, which load buffers into the store; the comparison then shows
    // only what the refused save would change.
    const RoomStore before = roomStore;
    // Each case is refused, also those with status Ok, where a damaged room is reason enough, and
    // the long name, where the single room is whole.
    EXPECT_FALSE(SaveScenery());
    EXPECT_EQ(ReadFile("TEST.KSZ"), c.bytes);
    EXPECT_EQ(Files(), std::vector<std::string>{"TEST.KSZ"});
    EXPECT_TRUE(roomStore == before);
  }

  // A room cut short shows what could be read: room 3 with its one complete wall.
  OpenBytes({whole.begin(), whole.begin() + room3 + 100 + 5});
  // The five bytes kept after the info are one element of three bytes and two bytes of the next;
  // the incomplete one is not counted.
  Select(3);
  EXPECT_EQ(EditElementCount(), 1);
  EXPECT_EQ(CurrentStartBalls(), 3);
  // Cut inside its RoomInfo: the missing bytes are the defaults.
  OpenBytes({whole.begin(), whole.begin() + room2 + 50});
  Select(2);
  EXPECT_EQ(EditElementCount(), 0);
  EXPECT_EQ(RoomBarDuration(CurrentEditInfo()), 150);
  // Deleting the damaged rooms is the author's choice; then the rest can be saved.
  DeleteRoom(3);
  // Room 3 goes first: deleting room 2 before it would move room 3 down to number 2.
  DeleteRoom(2);
  ASSERT_TRUE(SaveScenery());
  EXPECT_EQ(ReadFile("TEST.KSZ"), CompileText(Named(5) + RoomText(1, WallRow(0, 1))));

  // A missing file reads as nothing and is not created by a save.
  std::filesystem::remove(Path("TEST.KSZ"));
  ResetStore();
  EXPECT_EQ(ReadSceneryHeader(), HeaderStatus::Unreadable);
  EXPECT_FALSE(SaveScenery());
  EXPECT_TRUE(Files().empty());
}

TEST_F(RoomStoreTest, NewSceneryIsWrittenOnlyUnderAFreeName) {
  const std::vector<std::uint8_t> highScores = assets::DefaultHighScoreBlock();
  // Fills the store without reading a file. newFileName is given without an extension and marks a
  // scenery not yet on disk; the single room has no record, so it is saved with the defaults.
  auto fillByHand = [&](const std::string& name) {
    ResetRoomStore();
    roomStore.directory = scratch_.path();
    roomStore.newFileName = name;
    roomStore.longName = "Neue Kulisse";
    // The compiler writes this block when the text has no entries, so the saved file can match the
    // compiled one byte for byte.
    std::copy(highScores.begin(), highScores.end(), roomStore.highScores.begin());
    ResetStore();
    roomStore.roomCount = 1;
  };
  fillByHand("NEU");
  ASSERT_TRUE(SaveScenery());
  EXPECT_EQ(ReadFile("NEU.KSZ"), CompileText("name \"Neue Kulisse\"\nroom\n"));
  EXPECT_EQ(Files(), std::vector<std::string>{"NEU.KSZ"});
  EXPECT_EQ(roomStore.formatVersion, kEditorFormatVersion);

  // A file of that name in any case, listed or not, is never replaced.
  const std::vector<std::uint8_t> other = {'n', 'o', 't', ' ', 'a', ' ', 's', 'c'};
  WriteFile("alt.ksz", other);
  // "ALT" would be saved as ALT.KSZ, which differs from the file on disk in case only. That counts
  // as taken, and both the file and the store stay as they were.
  fillByHand("ALT");
  const RoomStore before = roomStore;
  EXPECT_FALSE(SaveScenery());
  EXPECT_EQ(ReadFile("alt.ksz"), other);
  EXPECT_EQ(Files(), (std::vector<std::string>{"NEU.KSZ", "alt.ksz"}));
  EXPECT_TRUE(roomStore == before);
}

// The store keeps the exact name it was given: the file of that name is read and replaced,
// never its case twin, and the extension keeps its case.
TEST_F(RoomStoreTest, SavingAnExistingFileReplacesExactlyThatName) {
  const std::vector<std::uint8_t> twin = CompileText(NumberedRooms(3));
  WriteFile("MIXED.KSZ", twin);
  ASSERT_EQ(Open(NumberedRooms(2), "Mixed"), HeaderStatus::Ok);
  // Fixture and store agree on Mixed.KSZ at first; the rename gives the file a lower-case
  // extension. This needs a file system that tells case apart, as the twin would otherwise be the
  // same file.
  std::filesystem::rename(Path("Mixed.KSZ"), Path("mixed.ksz"));
  roomStore.fileName = "mixed.ksz";
  ASSERT_EQ(ReadSceneryHeader(), HeaderStatus::Ok);
  // Two rooms prove which file was read, since the twin has three.
  EXPECT_EQ(roomStore.roomCount, 2);
  Select(1);
  PutElement({3, 3, 0});
  ASSERT_TRUE(SaveScenery());
  EXPECT_EQ(Files(), (std::vector<std::string>{"MIXED.KSZ", "mixed.ksz"}));
  EXPECT_EQ(ReadFile("mixed.ksz"),
            CompileText(RoomText(1, "3 3 wall 0\n") + RoomText(2, WallRow(0, 0, 2))));
  EXPECT_EQ(ReadFile("MIXED.KSZ"), twin);
}

TEST_F(RoomStoreTest, FieldIsDrawnWithTheElementsInsideIt) {
  if (!std::filesystem::exists(std::filesystem::path(KELVO_DATA_DIR) / "KPICT.VGA"))
    GTEST_SKIP() << "the pictures have not been built";
  AdapterKind = 1;
  VideoMode = 0x12;
  LoadPictures();
  SetVideoMode(VideoMode);
  InitMouse();
  MousePresent = true;
  ShowMouse();
  PlayfieldX = 5;
  PlayfieldY = 40;
  editFieldPattern = 3;
  ASSERT_EQ(Open(RoomText(1, "0 0 wall 4\n1 0 kind 0x06\n69 39 oneway left\n70 5 wall 0\n")),
            HeaderStatus::Ok);
  Select(1);
  // Turns the second element, at (1, 0), into one at column 255. That frees the cell, so the next
  // PutElement appends there instead of changing a kind.
  SetEditElement(2, {255, 0, 0x06});
  PutElement({1, 0, 0x0F});  // a class that is not drawn
  PutElement({10, 10, 0x02});

  RedrawEditField();
  const int level = host::testing::MouseLevel();
  // A copy is needed, because the expected picture is drawn into the same screen memory
  // afterwards.
  const std::vector<std::uint8_t> drawn(host::Screen(), host::Screen() + host::kScreenWidth * 480);
  SetVideoMode(VideoMode);
  FillPattern(0, 0, 69, 39, 3, 1);
  // Only three elements may appear: wall 4, the one-way element in the last cell and the one put
  // at (10, 10). Columns 70 and 255 lie outside the field, and kind 0x0F has no picture.
  DrawWallPicture(0, 0, 9 + 4, 7);
  DrawWallPicture(69, 39, 3 + 2, 7);
  DrawWallPicture(10, 10, 1, 7);
  const std::vector<std::uint8_t> expected(host::Screen(),
                                           host::Screen() + host::kScreenWidth * 480);
  EXPECT_TRUE(drawn == expected);
  EXPECT_EQ(level, 0);  // the pointer is shown again

  struct Tile {
    std::uint8_t kind;
    int picture;
  };
  // The low four bits of a kind choose the class and the high four a variant. Walls count up from
  // picture 9, so 0xF0 gives 9 + 15 = 24; class 1 starts at 3, so 0x31 gives 6, and 0xF1 gives no
  // more than that. For 0x92 the variant makes no difference, and 0 means nothing is drawn.
  for (Tile t :
       {Tile{0x00, 9}, Tile{0xF0, 24}, Tile{0x01, 3}, Tile{0x31, 6}, Tile{0xF1, 6}, Tile{0x92, 1},
        Tile{0x03, 2}, Tile{0x04, 7}, Tile{0x05, 8}, Tile{0x06, 0}, Tile{0xFF, 0}})
    EXPECT_EQ(ElementPicture(t.kind), t.picture) << int{t.kind};
}

}  // namespace
