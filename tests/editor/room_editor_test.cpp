// The room editor through its real passes over the real store, on small scenery files.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/room_editor_fixture.h"

namespace room_editor_test {
namespace {

constexpr std::uint8_t kWall = 0x00, kWallLook2 = 0x20, kTeleporter = 0x12, kShortener = 0x04;

TEST(PaletteKind, IsTheInverseOfTheElementPicture) {
  for (int p = 1; p <= 24; ++p) {
    ASSERT_GE(PaletteKind(p), 0) << p;
    EXPECT_EQ(ElementPicture(static_cast<std::uint8_t>(PaletteKind(p))), p) << p;
  }
  // Entries a larger picture file might hold place nothing of their own.
  EXPECT_EQ(PaletteKind(0), -1);
  EXPECT_EQ(PaletteKind(25), -1);
  EXPECT_EQ(PaletteKind(40), -1);
}

TEST(TeleporterDistance, SignedMagnitude) {
  struct Case {
    std::uint8_t kind;
    int distance;
  } cases[] = {{0x02, 0}, {0x12, 1}, {0x72, 7}, {0x82, 0}, {0x92, -1}, {0xF2, -7}};
  for (const Case& c : cases) EXPECT_EQ(TeleporterDistance(c.kind), c.distance) << int{c.kind};
}

using RoomEditor = RoomEditorTest;

TEST_F(RoomEditor, OpensOnRoomOneWithTheCursorInTheMiddleAndTheWallSelected) {
  Open({{{1, 1, kWall}}, {}});
  EXPECT_EQ(roomStore.currentRoom, 1);
  EXPECT_EQ(editor_.cursorColumn, 34);
  EXPECT_EQ(editor_.cursorRow, 19);
  EXPECT_EQ(editor_.paletteIndex, 9);
  EXPECT_EQ(editor_.cursorKind, 0x00);
  EXPECT_TRUE(StatusReads(6, 1, "  1"));
  EXPECT_TRUE(StatusReads(14, 2, "  2"));
  EXPECT_TRUE(StatusReads(26, 1, "    1"));
  EXPECT_TRUE(StatusReads(22, 2, "34"));
  EXPECT_TRUE(StatusReads(27, 2, "19"));
  EXPECT_NE(CellPixels(1, 1), PatternPixels());
  EXPECT_EQ(CellPixels(2, 1), PatternPixels());
}

TEST_F(RoomEditor, SpaceSetsReplacesAndDeletes) {
  struct Case {
    const char* what;
    Elements before;
    Elements after;
  } cases[] = {
      {"empty cell: the selected kind", {{1, 1, kWall}}, {{1, 1, kWall}, {34, 19, kWall}}},
      {"same kind: deleted", {{34, 19, kWall}, {1, 1, kWall}}, {{1, 1, kWall}}},
      {"other kind: only the kind changes",
       {{34, 19, kShortener}, {1, 1, kWall}},
       {{34, 19, kWall}, {1, 1, kWall}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start(true);
    Open({c.before});
    Press(Key::kSpace);
    EXPECT_EQ(StoreElements(), c.after);
    EXPECT_TRUE(StatusReads(26, 1, "    " + std::to_string(c.after.size())));
    CloseRoomEditor();
  }
}

TEST_F(RoomEditor, InsSetsAtOnceAndAtEveryCellTheCursorReachesUntilEnter) {
  Open({{}});
  Press(Key::kInsert);
  EXPECT_EQ(StoreElements(), (Elements{{34, 19, kWall}}));
  Press(Key::kRight);
  Press(Key::kDown);
  EXPECT_EQ(StoreElements(), (Elements{{34, 19, kWall}, {35, 19, kWall}, {35, 20, kWall}}));
  Press(Key::kReturn);
  Press(Key::kRight);
  EXPECT_EQ(EditElementCount(), 3);
  // Del deletes the same way.
  Press(Key::kLeft);
  Press(Key::kDelete);
  Press(Key::kUp);
  EXPECT_EQ(StoreElements(), (Elements{{34, 19, kWall}}));
}

TEST_F(RoomEditor, SpaceWhileSettingContinuouslyTogglesWithoutBeingUndone) {
  Open({{}});
  Press(Key::kInsert);
  ASSERT_EQ(EditElementCount(), 1);
  Press(Key::kSpace);  // same kind: deleted, and the continuous setting keeps off this pass
  Pass(3);
  EXPECT_EQ(EditElementCount(), 0);
  Press(Key::kRight);  // still on: the next cell is set
  EXPECT_EQ(StoreElements(), (Elements{{35, 19, kWall}}));
}

TEST_F(RoomEditor, CursorKeysWrapAroundTheField) {
  Open({{}});
  struct Case {
    std::uint16_t key;
    int times;
    int column, row;
  } cases[] = {{Key::kLeft, 35, 69, 19},
               {Key::kRight, 1, 0, 19},
               {Key::kUp, 20, 0, 39},
               {Key::kDown, 1, 0, 0}};
  for (const Case& c : cases) {
    for (int i = 0; i < c.times; ++i) Press(c.key);
    EXPECT_EQ(editor_.cursorColumn, c.column);
    EXPECT_EQ(editor_.cursorRow, c.row);
  }
  // The pointer follows the keyboard cursor.
  MouseState state{};
  GetMouseState(state);
  EXPECT_EQ(state.X, CellX(0));
  EXPECT_EQ(state.Y, CellY(0));
}

TEST_F(RoomEditor, TabAndShiftTabWrapOverTheRooms) {
  struct Case {
    std::uint16_t start;
    std::uint16_t key;
    std::uint16_t shown;
  } cases[] = {
      {3, Key::kTab, 1}, {1, Key::kShiftTab, 3}, {2, Key::kTab, 3}, {2, Key::kShiftTab, 1}};
  for (const Case& c : cases) {
    Start(true);
    Open({{{1, 0, kWall}}, {{2, 0, kWall}}, {{3, 0, kWall}}});
    editor_.requestedRoom = c.start;
    editor_.pendingFlags |= kSelectRoomFlag;
    Pass();
    Press(c.key);
    EXPECT_EQ(roomStore.currentRoom, c.shown) << c.start;
    EXPECT_EQ(StoreElements(), (Elements{{static_cast<std::uint8_t>(c.shown), 0, kWall}}));
    EXPECT_TRUE(StatusReads(6, 1, "  " + std::to_string(c.shown)));
    CloseRoomEditor();
  }
}

// Room n of five holds one wall in column n.
std::vector<Elements> FiveRooms() {
  std::vector<Elements> rooms;
  for (std::uint8_t n = 1; n <= 5; ++n) rooms.push_back({{n, 0, kWall}});
  return rooms;
}

TEST_F(RoomEditor, ScrollLockWithTabMovesTheRoomAndKeepsItShown) {
  struct Case {
    std::uint16_t start;
    std::uint16_t key;
    std::uint16_t place;
    std::vector<int> order;  // the column of each room's wall afterwards
  } cases[] = {{3, Key::kTab, 4, {1, 2, 4, 3, 5}},
               {5, Key::kTab, 1, {5, 2, 3, 4, 1}},
               {3, Key::kShiftTab, 2, {1, 3, 2, 4, 5}},
               {3, EditorCode::kRoomOn, 4, {1, 2, 4, 3, 5}},
               {3, EditorCode::kRoomBack, 2, {1, 3, 2, 4, 5}}};
  for (const Case& c : cases) {
    Start(true);
    Open(FiveRooms());
    editor_.requestedRoom = c.start;
    editor_.pendingFlags |= kSelectRoomFlag;
    Pass();
    // The buttons of the room's position move it without Scroll Lock.
    if (c.key != EditorCode::kRoomOn && c.key != EditorCode::kRoomBack)
      SetKeyboardFlags(host::kScrollLock);
    editor_.key = c.key;
    DispatchEditorKey(editor_);
    Pass();
    EXPECT_EQ(roomStore.currentRoom, c.place);
    EXPECT_EQ(StoreElements(), (Elements{{static_cast<std::uint8_t>(c.start), 0, kWall}}));
    SetKeyboardFlags(0);
    ASSERT_TRUE(SaveScenery());
    const std::vector<std::uint8_t> file = ReadBytes(File());
    for (int n = 1; n <= 5; ++n)
      EXPECT_EQ(RoomElementsInFile(file, n),
                (Elements{{static_cast<std::uint8_t>(c.order[static_cast<std::size_t>(n - 1)]), 0,
                           kWall}}))
          << "start " << c.start << " room " << n;
    CloseRoomEditor();
  }
}

TEST_F(RoomEditor, DeleteShowsTheRoomThatTakesThePlace) {
  struct Case {
    std::uint16_t start;
    std::uint16_t shown;
    int wallColumn;
  } cases[] = {{4, 3, 3}, {2, 2, 3}, {1, 1, 2}};
  for (const Case& c : cases) {
    Start(true);
    Open({{{1, 0, kWall}}, {{2, 0, kWall}}, {{3, 0, kWall}}, {{4, 0, kWall}}});
    editor_.requestedRoom = c.start;
    editor_.pendingFlags |= kSelectRoomFlag;
    Pass();
    Press(Key::kLowerD);
    EXPECT_EQ(roomStore.roomCount, 3);
    EXPECT_EQ(roomStore.currentRoom, c.shown);
    EXPECT_EQ(StoreElements(), (Elements{{static_cast<std::uint8_t>(c.wallColumn), 0, kWall}}));
    EXPECT_TRUE(StatusReads(14, 2, "  3"));
    CloseRoomEditor();
  }
}

TEST_F(RoomEditor, RoomSequenceKeysKeepTheirLimits) {
  // D with one room does nothing; N appends and shows the new room; F inserts a new room
  // at the current place.
  Open({{{1, 0, kWall}}});
  Press(Key::kLowerD);
  EXPECT_EQ(roomStore.roomCount, 1);
  Press(Key::kLowerN);
  EXPECT_EQ(roomStore.roomCount, 2);
  EXPECT_EQ(roomStore.currentRoom, 2);
  EXPECT_EQ(EditElementCount(), 0);
  Press(Key::kShiftTab);
  Press(Key::kLowerF);
  EXPECT_EQ(roomStore.roomCount, 3);
  EXPECT_EQ(roomStore.currentRoom, 1);
  EXPECT_EQ(EditElementCount(), 0);
  Press(Key::kTab);
  EXPECT_EQ(StoreElements(), (Elements{{1, 0, kWall}}));
}

TEST_F(RoomEditor, AppendAndInsertDoNothingWithTwoHundredRoomsButReloadAllStillReloads) {
  std::vector<Elements> rooms(200);
  rooms[0] = {{1, 0, kWall}};
  Open(rooms);
  Press(Key::kSpace);  // an edit that reloading would drop
  ASSERT_EQ(EditElementCount(), 2);
  for (std::uint16_t key : {Key::kLowerN, Key::kLowerF}) {
    Press(key);
    EXPECT_EQ(roomStore.roomCount, 200);
    EXPECT_EQ(roomStore.currentRoom, 1);
    EXPECT_EQ(EditElementCount(), 2);
  }
  Press(Key::kTab);
  Press(Key::kSpace);
  Press(Key::kLowerA);
  EXPECT_EQ(roomStore.roomCount, 200);
  EXPECT_EQ(roomStore.currentRoom, 2);
  EXPECT_EQ(EditElementCount(), 0);
  Press(Key::kShiftTab);
  EXPECT_EQ(StoreElements(), (Elements{{1, 0, kWall}}));
}

TEST_F(RoomEditor, ReloadDropsTheEditsOfTheRoomOrOfAll) {
  Open({{{1, 0, kWall}}, {{2, 0, kWall}}});
  Press(Key::kLowerC);
  EXPECT_EQ(EditElementCount(), 0);
  Press(Key::kLowerL);
  EXPECT_EQ(StoreElements(), (Elements{{1, 0, kWall}}));
  Press(Key::kLowerN);
  Press(Key::kSpace);
  ASSERT_EQ(roomStore.roomCount, 3);
  Press(Key::kLowerA);
  EXPECT_EQ(roomStore.roomCount, 2);
  EXPECT_EQ(roomStore.currentRoom, 2);
  EXPECT_EQ(StoreElements(), (Elements{{2, 0, kWall}}));
}

// The "Raum nachladen" button gives the L key's code: the room as it is in the file.
TEST_F(RoomEditor, TheReloadButtonDropsTheEditsOfTheRoom) {
  Open({{{1, 0, kWall}}, {{2, 0, kWall}}});
  Press(Key::kSpace);
  Press(Key::kTab);
  Press(Key::kSpace);
  ASSERT_EQ(EditElementCount(), 2);
  Click(40 + 140 + 3, 447 + 3, 1);  // "Raum nachladen"
  Pass();
  EXPECT_EQ(roomStore.currentRoom, 2);
  EXPECT_EQ(StoreElements(), (Elements{{2, 0, kWall}}));
  Press(Key::kShiftTab);
  EXPECT_EQ(EditElementCount(), 2) << "the other room keeps its edit";
}

// Without a mouse nothing puts the cursor back on the field: the keys alone must keep it
// there, at the edges too.
TEST_F(RoomEditor, WithoutAMouseTheKeysKeepTheCursorOnTheField) {
  Start(false);
  Open({{{10, 10, kWall}}});
  struct Case {
    int column, row;
    bool scrollLock;
    std::uint16_t key;
    int toColumn, toRow;
    Elements after;
  } cases[] = {
      {69, 19, true, Key::kRight, 69, 19, {{11, 10, kWall}}},
      {68, 19, true, Key::kRight, 69, 19, {{11, 10, kWall}}},
      {0, 19, true, Key::kLeft, 0, 19, {{9, 10, kWall}}},
      {34, 39, true, Key::kDown, 34, 39, {{10, 11, kWall}}},
      {34, 0, true, Key::kUp, 34, 0, {{10, 9, kWall}}},
      {69, 19, false, Key::kRight, 0, 19, {{10, 10, kWall}}},
      {0, 0, false, Key::kUp, 0, 39, {{10, 10, kWall}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.column) + "," + std::to_string(c.row) + " key " +
                 std::to_string(c.key) + (c.scrollLock ? " shifted" : ""));
    Press(Key::kLowerL);  // the room as in the file
    SetKeyboardFlags(0);
    editor_.cursorColumn = static_cast<std::uint8_t>(c.column);
    editor_.cursorRow = static_cast<std::uint8_t>(c.row);
    Pass(2);
    SetKeyboardFlags(c.scrollLock ? host::kScrollLock : 0);
    Press(c.key);
    SetKeyboardFlags(0);
    EXPECT_EQ(editor_.cursorColumn, c.toColumn);
    EXPECT_EQ(editor_.cursorRow, c.toRow);
    EXPECT_EQ(StoreElements(), c.after);
    EXPECT_TRUE(StatusReads(22, 2, (c.toColumn < 10 ? " " : "") + std::to_string(c.toColumn)));
  }
  // Space sets at the cursor the keys brought there.
  Press(Key::kLowerL);
  Press(Key::kSpace);
  EXPECT_EQ(StoreElements(), (Elements{{10, 10, kWall}, {0, 39, kWall}}));
}

TEST_F(RoomEditor, ShiftingWrapsAsBytesAndElementsOutsideAreNeitherDrawnNorSaved) {
  Open({{{0, 5, kWall}, {69, 6, kWallLook2}}});
  PointOutside();  // no cursor box in the way
  SetKeyboardFlags(host::kScrollLock);
  for (int i = 0; i < 71; ++i) {
    editor_.key = Key::kRight;
    DispatchEditorKey(editor_);
  }
  Pass();
  EXPECT_EQ(StoreElements(), (Elements{{71, 5, kWall}, {140, 6, kWallLook2}}));
  for (int column = 0; column < 70; ++column) {
    EXPECT_EQ(CellPixels(column, 5), PatternPixels()) << column;
    EXPECT_EQ(CellPixels(column, 6), PatternPixels()) << column;
  }
  for (int i = 71; i < 256; ++i) {
    editor_.key = Key::kRight;
    DispatchEditorKey(editor_);
  }
  Pass();
  EXPECT_EQ(StoreElements(), (Elements{{0, 5, kWall}, {69, 6, kWallLook2}}));
  EXPECT_NE(CellPixels(0, 5), PatternPixels());
  // One to the left: the first element goes to column 255 and the save drops it.
  editor_.key = Key::kLeft;
  DispatchEditorKey(editor_);
  Pass();
  EXPECT_EQ(StoreElements(), (Elements{{255, 5, kWall}, {68, 6, kWallLook2}}));
  SetKeyboardFlags(0);
  Press(Key::kLowerS);
  EXPECT_EQ(RoomElementsInFile(ReadBytes(File()), 1), (Elements{{68, 6, kWallLook2}}));
  EXPECT_EQ(StoreElements(), (Elements{{68, 6, kWallLook2}}));
  CloseRoomEditor();
}

TEST_F(RoomEditor, TheCursorFollowsAShiftOnlyInsideTheField) {
  Open({{{10, 10, kWall}}});
  struct Case {
    std::uint16_t code;  // a shifting button's code
    int column, row;
  } cases[] = {{0x4DFE, 35, 19}, {0x50FE, 35, 20}, {0x4BFE, 34, 20}, {0x48FE, 34, 19}};
  for (const Case& c : cases) {
    Press(c.code);
    EXPECT_EQ(editor_.cursorColumn, c.column);
    EXPECT_EQ(editor_.cursorRow, c.row);
  }
  EXPECT_EQ(StoreElements(), (Elements{{10, 10, kWall}}));
  for (int i = 0; i < 35; ++i) Press(Key::kRight);
  ASSERT_EQ(editor_.cursorColumn, 69);
  Press(0x4DFE);
  EXPECT_EQ(editor_.cursorColumn, 69);
  EXPECT_EQ(StoreElements(), (Elements{{11, 10, kWall}}));
}

TEST_F(RoomEditor, ALoneTeleporterCanOnlyTargetItself) {
  Open({{{34, 19, kTeleporter}}});
  // Its target (+1) lies outside the list; either step finds only the field itself, stored
  // as distance 0.
  Keys({Key::kLowerZ, Key::kRight, Key::kReturn});
  EXPECT_EQ(EditElement(1).kind, 0x02);
  Keys({Key::kLowerZ, Key::kLeft, Key::kEscape});
  EXPECT_EQ(EditElement(1).kind, 0x02);
  EXPECT_EQ(editor_.pendingFlags & kLeaveEditorFlag, 0);  // Esc ended only the choice
}

TEST_F(RoomEditor, ATeleporterTargetStepsThroughTheDistancesThatLieInTheList) {
  // The teleporter is the second of four elements: distances -1..+2 lie in the list. Right
  // counts up, Left down, wrapping between +7 and -7 past the distances outside.
  Open({{{1, 1, kWall}, {34, 19, 0x02}, {3, 3, kWall}, {4, 4, kWall}}});
  struct Case {
    std::uint16_t key;
    std::uint8_t kind;
  } cases[] = {{Key::kRight, 0x12}, {Key::kRight, 0x22}, {Key::kRight, 0x92}, {Key::kRight, 0x02},
               {Key::kLeft, 0x92},  {Key::kLeft, 0x22},  {Key::kLeft, 0x12}};
  for (const Case& c : cases) {
    Keys({Key::kLowerZ, c.key, Key::kReturn});
    EXPECT_EQ(EditElement(2).kind, c.kind);
  }
  // Z on a cell without a teleporter waits for nothing.
  Press(Key::kRight);
  Press(Key::kLowerZ);
  EXPECT_EQ(EditElement(2).kind, 0x12);
  EXPECT_EQ(ht::KeysWaiting(), 0);
}

TEST_F(RoomEditor, FromATargetOutsideTheListTheFirstStepsGoToMinusAndPlusOne) {
  // The second of three, pointing at +7 (outside the list).
  for (auto [key, kind] : {std::pair{Key::kLeft, 0x92}, std::pair{Key::kRight, 0x12}}) {
    SCOPED_TRACE(kind);
    Open({{{1, 1, kWall}, {34, 19, 0x72}, {3, 3, kWall}}});
    Keys({Key::kLowerZ, key, Key::kReturn});
    EXPECT_EQ(EditElement(2).kind, kind);
    CloseRoomEditor();
  }
}

TEST_F(RoomEditor, TheTargetBlinksWhileItIsChosen) {
  Open({{{34, 19, 0x12}, {10, 10, kWall}}});
  PointOutside();
  const std::vector<std::uint8_t> on = CellPixels(10, 10);
  // Every 255 rounds of a millisecond and a poll the target changes: on, then off.
  kelvo_test::CurrentDirectory here(scratch_.path());
  ht::Feed("wait 450\nshot on\nwait 320\nshot off\nwait 50\nkey Enter\n");
  editor_.cursorColumn = 34;
  editor_.cursorRow = 19;
  editor_.key = Key::kLowerZ;
  DispatchEditorKey(editor_);
  EXPECT_EQ(CellPixels(10, 10), on);  // drawn normally at the end
  EXPECT_EQ(editor_.key, NoCode);
  EXPECT_EQ(EditElement(1).kind, 0x12);
  auto shotCell = [&](const char* name) {
    std::vector<std::uint8_t> rgb;
    int width = 0, height = 0;
    EXPECT_TRUE(ht::ReadPng((fs::path(scratch_.path()) / name).string(), rgb, width, height));
    std::vector<std::uint8_t> cell;
    for (int y = 10 * 8 + 30; y < 10 * 8 + 38; ++y)
      for (int x = 8 * 15; x < 8 * 16; ++x)
        for (int k = 0; k < 3; ++k)
          if (!rgb.empty()) cell.push_back(rgb[static_cast<std::size_t>(3 * (y * width + x) + k)]);
    return cell;
  };
  const std::vector<std::uint8_t> shownOn = shotCell("on.png"), shownOff = shotCell("off.png");
  EXPECT_NE(shownOn, shownOff);
  // Off: the pattern in colour 4, no element; on: as the field draws it.
  bool red = false;
  for (std::size_t i = 0; i + 2 < shownOff.size(); i += 3)
    if (shownOff[i] == 0xAA && shownOff[i + 1] == 0 && shownOff[i + 2] == 0) red = true;
  EXPECT_TRUE(red);
}

TEST_F(RoomEditor, ThePaletteSelectsTheKindAndItsMarkAgreesAfterTheScreenIsBuiltAgain) {
  Open({{}});
  auto markColour = [](int p) { return GetPixel(8 * 77 - 2, 30 + 2 * p * 8 - 2); };
  EXPECT_EQ(markColour(9), 14);
  // Entry 7 (the shortener) by a click on its picture.
  Click(8 * 77 + 3, 30 + 14 * 8 + 3, 1);
  EXPECT_EQ(editor_.paletteIndex, 7);
  EXPECT_EQ(editor_.cursorKind, kShortener);
  EXPECT_EQ(markColour(7), 14);
  EXPECT_EQ(markColour(9), 0);
  // "*" and "/" step with wrap.
  Press('/');
  Press('/');
  EXPECT_EQ(editor_.paletteIndex, 5);
  EXPECT_EQ(editor_.cursorKind, 0x21);
  for (int i = 0; i < 20; ++i) Press('*');
  EXPECT_EQ(editor_.paletteIndex, 1);
  EXPECT_EQ(editor_.cursorKind, kTeleporter);
  // The help and back: the mark stays on entry 1, and Space places a teleporter.
  Keys({Key::kLowerH, Key::kEscape});
  EXPECT_EQ(markColour(1), 14);
  EXPECT_EQ(markColour(9), 0);
  PointAt(5, 5);
  Press(Key::kSpace);
  EXPECT_EQ(StoreElements(), (Elements{{5, 5, kTeleporter}}));
}

TEST_F(RoomEditor, TheRoomSettingsReturnToTheRoomTheyShowedLast) {
  Open({{{1, 0, kWall}}, {{2, 0, kWall}}});
  Press(Key::kInsert);  // continuous setting, switched off by the settings
  Keys({Key::kLowerO, Key::kTab, Key::kEscape});
  EXPECT_EQ(roomStore.currentRoom, 2);
  EXPECT_EQ(StoreElements(), (Elements{{2, 0, kWall}}));
  EXPECT_EQ(editor_.continuousMode, kContinuousOff);
  EXPECT_EQ(ButtonCount, 18);
  EXPECT_TRUE(StatusReads(6, 1, "  2"));
}

TEST_F(RoomEditor, EveryKeyIsSafeOnASceneryThatCannotBeRead) {
  roomStore.directory = scratch_.path();
  OpenRoomEditor(editor_, "FEHLT.KSZ", 1);  // no such file: no rooms
  Pass();
  for (std::uint16_t key :
       {Key::kSpace, Key::kInsert, Key::kRight, Key::kDelete, Key::kDown, Key::kTab, Key::kShiftTab,
        Key::kLowerD, Key::kLowerZ, Key::kLowerC, Key::kLowerL, std::uint16_t{'+'},
        std::uint16_t{'*'}, std::uint16_t{0x4DFE}, Key::kLowerN, Key::kLowerF, Key::kLowerA}) {
    Press(key);
    EXPECT_EQ(editor_.pendingFlags & kLeaveEditorFlag, 0) << std::hex << key;
  }
  Keys({Key::kLowerS, Key::kReturn});  // refused: said so, nothing written
  EXPECT_FALSE(fs::exists(fs::path(scratch_.path()) / "FEHLT.KSZ"));
  Keys({Key::kEscape, Key::kLowerJ, Key::kReturn});
  EXPECT_EQ(editor_.pendingFlags & kLeaveEditorFlag, 0);
  Keys({Key::kEscape, Key::kLowerN});
  EXPECT_NE(editor_.pendingFlags & kLeaveEditorFlag, 0);
  CloseRoomEditor();
}

TEST_F(RoomEditor, PaletteEntriesBeyondTheKindsPlaceNothing) {
  WallPictureCount = 26;  // a picture file with two wall pictures more than there are kinds
  Open({{{30, 19, kWall}}});
  for (int i = 0; i < 16; ++i) Press('*');
  ASSERT_EQ(editor_.paletteIndex, 25);
  Press(Key::kSpace);  // on an empty cell
  Press(Key::kLeft);
  Press(Key::kLeft);
  Press(Key::kLeft);
  Press(Key::kLeft);
  Press(Key::kSpace);  // on a wall of the kind selected before
  Press(Key::kInsert);
  Press(Key::kUp);
  Click(CellX(5), CellY(5), 1);
  EXPECT_EQ(StoreElements(), (Elements{{30, 19, kWall}}));
  Press(Key::kReturn);
  Click(CellX(30), CellY(19), 2);  // deleting still works
  EXPECT_EQ(EditElementCount(), 0);
  Press('*');
  Press('*');
  EXPECT_EQ(editor_.paletteIndex, 1);
  EXPECT_EQ(editor_.cursorKind, kTeleporter);
}

TEST_F(RoomEditor, OnEgaTheFieldPaletteAndRoomLineFollowTheSmallerCells) {
  Start(true, true);
  Open({{}, {}});
  // Field from line 25, cells 6 lines high; palette entry p at 25 + 12p; the room-number
  // line from 259 + 15.
  Click(8 * (7 + 5) + 4, 25 + 6 * 39 + 3, 1);
  Click(8 * 77 + 3, 25 + 12 * 7 + 3, 1);
  EXPECT_EQ(editor_.paletteIndex, 7);
  Click(8 * (8 + 5) + 4, 25 + 6 * 39 + 3, 1);
  EXPECT_EQ(StoreElements(), (Elements{{7, 39, kWall}, {8, 39, kShortener}}));
  Click(8 * 3 + 40, 259 + 15 + 2, 2);
  EXPECT_EQ(roomStore.currentRoom, 2);
  // The lowest button row ends above the screen's last line.
  int lowest = 0;
  for (int i = 1; i <= ButtonCount; ++i)
    lowest = std::max(lowest, ButtonTable[static_cast<std::size_t>(i)].Bottom);
  EXPECT_LT(lowest, 350);
  Keys({Key::kEscape, Key::kLowerN});
  EXPECT_NE(editor_.pendingFlags & kLeaveEditorFlag, 0);
  CloseRoomEditor();
}

TEST_F(RoomEditor, TheMouseSetsWithTheLeftButtonAndDeletesWithTheRight) {
  Open({{}});
  Click(CellX(3), CellY(4), 1);
  Click(CellX(5), CellY(4), 1);
  EXPECT_EQ(StoreElements(), (Elements{{3, 4, kWall}, {5, 4, kWall}}));
  Click(CellX(3), CellY(4), 2);
  EXPECT_EQ(StoreElements(), (Elements{{5, 4, kWall}}));
  EXPECT_NE(CellPixels(5, 4), PatternPixels());
  PointOutside();
  EXPECT_EQ(CellPixels(3, 4), PatternPixels());
}

TEST_F(RoomEditor, TheCoordinatesShowDashesWhileThePointerIsOutsideTheField) {
  Open({{}});
  PointAt(7, 38);
  Pass();
  EXPECT_TRUE(StatusReads(22, 2, " 7"));
  EXPECT_TRUE(StatusReads(27, 2, "38"));
  PointOutside();
  Pass();
  EXPECT_EQ(editor_.cursorColumn, kNoCell);
  EXPECT_TRUE(StatusReads(22, 2, "--"));
  EXPECT_TRUE(StatusReads(27, 2, "--"));
}

TEST_F(RoomEditor, ContinuousSettingSetsNothingWhileThePointerIsOutside) {
  Open({{}});
  PointAt(10, 10);
  Press(Key::kInsert);
  PointAt(11, 10);
  ASSERT_EQ(EditElementCount(), 2);
  PointOutside();
  Pass(3);
  EXPECT_EQ(EditElementCount(), 2);
  PointAt(20, 20);
  EXPECT_EQ(StoreElements(), (Elements{{10, 10, kWall}, {11, 10, kWall}, {20, 20, kWall}}));
}

TEST_F(RoomEditor, TheLineLockHoldsTheRowOfEntryAcrossTheLeftEdgeUntilThePointerLeaves) {
  Open({{}});
  PointOutside();
  // The middle button switches the lock on.
  MiddleClick(2, 2);
  EXPECT_EQ(editor_.lineLock, kLockOn);
  ht::SetMouse(8 * 5 + 2, CellY(12), 0);  // across the left edge into column 0, row 12
  Pass();
  EXPECT_EQ(editor_.lineLock, kLockOn | kLockEngaged | 12 << 8);
  ht::SetMouse(CellX(20), CellY(25), 1);  // down and right with the left button
  Pass(2);
  EXPECT_EQ(editor_.cursorColumn, 20);
  EXPECT_EQ(editor_.cursorRow, 12);
  MouseState state{};
  GetMouseState(state);
  EXPECT_EQ(state.Y, CellY(12));  // the pointer is held on the row
  ht::SetMouse(CellX(20), CellY(12), 0);
  Pass();
  EXPECT_EQ(StoreElements(), (Elements{{20, 12, kWall}}));
  PointOutside();
  EXPECT_EQ(editor_.lineLock, kLockOn);
  // In across the top edge: the column is held.
  ht::SetMouse(CellX(30), 30, 0);
  Pass();
  EXPECT_EQ(editor_.lineLock, kLockOn | kLockEngaged | kLockHoldsColumn | 30 << 8);
  PointAt(40, 30);
  EXPECT_EQ(editor_.cursorColumn, 30);
  EXPECT_EQ(editor_.cursorRow, 30);
  // The middle button again switches it off; the pointer moves freely.
  MiddleClick(CellX(30), CellY(30));
  EXPECT_EQ(editor_.lineLock & kLockOn, 0);
  PointAt(40, 31);
  EXPECT_EQ(editor_.cursorColumn, 40);
}

TEST_F(RoomEditor, TheRoomNumberLineStepsRoomsWithARepeatOf300Passes) {
  Open({{}, {}, {}});
  const int x = 8 * 3 + 40, y = 39 * 8 + 30 + 20 + 5;
  ht::SetMouse(x, y, 2);  // right button held: next room at once, then every 300 passes
  Pass(2);
  EXPECT_EQ(roomStore.currentRoom, 2);
  Pass(kRoomLineRepeat - 2);
  EXPECT_EQ(roomStore.currentRoom, 2);
  Pass(2);
  EXPECT_EQ(roomStore.currentRoom, 3);
  ht::SetMouse(x, y, 0);
  Pass(kRoomLineRepeat);
  ht::SetMouse(x, y, 1);  // the left button: back
  Pass(2);
  EXPECT_EQ(roomStore.currentRoom, 2);
}

TEST_F(RoomEditor, ThePatternKeysStepThroughThePatternsWithWrap) {
  Open({{}});
  ASSERT_GE(PatternCount, 2);
  ASSERT_EQ(editFieldPattern, 1);
  Press('-');
  EXPECT_EQ(editFieldPattern, PatternCount);
  Press('+');
  EXPECT_EQ(editFieldPattern, 1);
  PointOutside();
  EXPECT_EQ(CellPixels(0, 0), PatternPixels());
}

// The selection screen hands the editor its background pattern.
TEST_F(RoomEditor, TheFieldStartsWithThePatternItIsGiven) {
  ASSERT_GE(PatternCount, 3);
  WriteBytes(File(), SceneryFile({{}}));
  roomStore.directory = scratch_.path();
  OpenRoomEditor(editor_, "T.KSZ", 3);
  Pass();
  EXPECT_EQ(editFieldPattern, 3);
  PointOutside();
  EXPECT_EQ(CellPixels(0, 0), PatternPixels());
}

TEST_F(RoomEditor, MSwitchesTheMouseAndACursorOfNoneComesBackToTheMiddle) {
  Open({{}});
  PointOutside();
  ASSERT_EQ(editor_.cursorColumn, kNoCell);
  Press(Key::Word(Scan::kM, 'm'));
  EXPECT_FALSE(MousePresent);
  EXPECT_EQ(editor_.cursorColumn, 34);
  EXPECT_EQ(editor_.cursorRow, 19);
  Press(Key::kRight);  // the mouse is not read: the keyboard cursor stays
  Pass(3);
  EXPECT_EQ(editor_.cursorColumn, 35);
  Press(Key::Word(Scan::kM, 'm'));
  EXPECT_TRUE(MousePresent);
  MouseState state{};
  GetMouseState(state);
  EXPECT_EQ(state.X, CellX(35));
}

TEST_F(RoomEditor, WithoutAMouseDriverMDoesNothing) {
  Start(false);
  Open({{}});
  Press(Key::Word(Scan::kM, 'm'));
  EXPECT_FALSE(MousePresent);
  Press(Key::kSpace);
  EXPECT_EQ(StoreElements(), (Elements{{34, 19, kWall}}));
}

TEST_F(RoomEditor, TheEndQuestion) {
  struct Case {
    char answer;
    bool saved;
  } cases[] = {{'j', true}, {'n', false}, {'z', false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    Start(true);
    Open({{}});
    const std::vector<std::uint8_t> before = ReadBytes(File());
    Press(Key::kSpace);
    const std::uint8_t scan = c.answer == 'j' ? Scan::kJ : c.answer == 'n' ? Scan::kN : Scan::kZ;
    Keys({Key::kEscape, Key::Word(scan, static_cast<std::uint8_t>(c.answer))});
    const bool leaving = (editor_.pendingFlags & kLeaveEditorFlag) != 0;
    EXPECT_EQ(leaving, c.answer != 'z');
    if (!leaving) {
      EXPECT_EQ(EditElementCount(), 1);  // "Zuruek": editing goes on
    }
    CloseRoomEditor();
    const std::vector<std::uint8_t> after = ReadBytes(File());
    EXPECT_EQ(after != before, c.saved);
    if (c.saved) {
      EXPECT_EQ(RoomElementsInFile(after, 1), (Elements{{34, 19, kWall}}));
    }
  }
}

TEST_F(RoomEditor, EnterTakesTheFocusedAnswerOfTheEndQuestionNeinFirst) {
  Open({{}});
  const std::vector<std::uint8_t> before = ReadBytes(File());
  Press(Key::kSpace);  // an edit that "Ja" would save
  Keys({Key::kEscape, Key::kReturn});
  EXPECT_NE(editor_.pendingFlags & kLeaveEditorFlag, 0);
  CloseRoomEditor();
  EXPECT_EQ(ReadBytes(File()), before) << "Enter answered Ja";
}

TEST_F(RoomEditor, AFailedSaveSaysSoAndKeepsEveryEdit) {
  Open({{{1, 1, kWall}}, {{2, 2, kWall}}});
  Press(Key::kSpace);
  Press(Key::kTab);
  Press(Key::kSpace);
  const std::vector<std::uint8_t> before = ReadBytes(File());
  for (bool viaEnd : {false, true}) {
    SCOPED_TRACE(viaEnd ? "Ja" : "Speichern");
    const std::vector<std::uint8_t> rgb = FailedSaveShot(viaEnd);
    EXPECT_NE(rgb, ht::ShownRgb()) << "the message covered the editor's screen";
    EXPECT_EQ(editor_.pendingFlags & kLeaveEditorFlag, 0);
    EXPECT_EQ(ReadBytes(File()), before);
    EXPECT_EQ(roomStore.currentRoom, 2);
    EXPECT_EQ(StoreElements(), (Elements{{2, 2, kWall}, {34, 19, kWall}}));
    EXPECT_EQ(ButtonCount, 18);  // the editor's screen is back
  }
  ht::FailFileOperation(0);
  Keys({Key::kEscape, Key::kLowerJ});
  EXPECT_NE(editor_.pendingFlags & kLeaveEditorFlag, 0);
  CloseRoomEditor();
  const std::vector<std::uint8_t> after = ReadBytes(File());
  EXPECT_EQ(RoomElementsInFile(after, 1), (Elements{{1, 1, kWall}, {34, 19, kWall}}));
  EXPECT_EQ(RoomElementsInFile(after, 2), (Elements{{2, 2, kWall}, {34, 19, kWall}}));
}

TEST_F(RoomEditor, TheLockButtonShowsTheLockAndKeepsItsPlaceInTheTable) {
  Open({{}});
  const int count = ButtonCount;
  const Button lock = ButtonTable[5];
  auto face = [&] {
    std::vector<std::uint8_t> pixels;
    for (int y = lock.Top; y <= lock.Bottom; ++y)
      for (int x = lock.Left; x <= lock.Right; ++x) pixels.push_back(GetPixel(x, y));
    return pixels;
  };
  PointOutside();
  const std::vector<std::uint8_t> off = face();
  Click(lock.Left + 3, lock.Top + 3, 1);
  EXPECT_EQ(editor_.lineLock, kLockOn);
  EXPECT_EQ(ButtonCount, count);
  PointOutside();
  EXPECT_NE(face(), off);  // "Sperre an "
  Click(lock.Left + 3, lock.Top + 3, 2);
  EXPECT_EQ(editor_.lineLock & kLockOn, 0);
  EXPECT_EQ(ButtonCount, count);
  PointOutside();
  EXPECT_EQ(face(), off);
}

}  // namespace
}  // namespace room_editor_test

namespace room_editor_test {
namespace {

// A whole run of EditRooms with the mouse alone, through buttons, palette, field and the
// room-number line, ended with "Ende" and "Ja"; the saved file holds what was drawn.
TEST_F(RoomEditor, AMouseOnlySessionIsSavedAsDrawn) {
  WriteBytes(File(), SceneryFile({{}, {{3, 3, kWall}}}));
  roomStore.directory = scratch_.path();
  auto at = [](int x, int y) { return std::to_string(x) + " " + std::to_string(y) + "\n"; };
  auto cell = [&](int column, int row) { return at(CellX(column), CellY(row)); };
  auto palette = [&](int p) { return at(8 * 77 + 3, 30 + 16 * p + 3); };
  const int row1 = 407, row3 = 447, question = 147 + 20 + 7;
  std::string s = "wait 10\nclick left " + palette(3);  // one-way fields to the right
  s += "move " + cell(5, 3) + "down left\n";
  for (int column = 6; column <= 9; ++column) s += "wait 5\nmove " + cell(column, 3);
  s += "wait 5\nup left\nwait 5\nclick right " + cell(7, 3);
  s += "wait 5\nclick left " + palette(9);             // walls
  s += "wait 5\nclick left " + at(355 + 3, row1 + 3);  // "Sperre": the line lock on
  s += "wait 5\nmove " + at(20, CellY(12)) + "wait 5\nmove " + at(8 * 5 + 1, CellY(12));
  s += "wait 5\ndown left\n";
  for (int column = 1; column <= 10; ++column)
    s += "wait 5\nmove " + cell(column, 12 + column % 3);  // off the row: held on it
  s += "wait 5\nup left\nwait 5\nmove " + at(20, 20) + "wait 5\nclick right " +
       at(355 + 3, row1 + 3);                                      // and off again
  s += "wait 5\nclick right " + at(8 * 3 + 40, 39 * 8 + 30 + 25);  // "Raum:": next room
  s += "wait 5\nclick left " + cell(1, 1);
  s += "wait 5\nclick left " + at(40 + 340 + 3, 427 + 3);  // "Neuen Raum anfuegen"
  s += "wait 5\nclick left " + cell(2, 2);
  s += "wait 5\nclick left " + at(40 + 80 + 3, row3 + 3);  // "Speichern"
  s += "wait 50\nclick left " + cell(4, 4);
  s += "wait 5\nclick left " + at(40 + 40 + 3, row3 + 3);    // "Ende"
  s += "wait 300\nclick left " + at(192 + 3, question + 3);  // "Ja"
  ht::Feed(s);
  EXPECT_EQ(ht::ExitCodeOf([] { EditRooms("T.KSZ", 1); }), -1);
  EXPECT_EQ(ButtonCount, 0);

  const std::vector<std::uint8_t> file = ReadBytes(File());
  Elements first = {{5, 3, 0x01}, {6, 3, 0x01}, {8, 3, 0x01}, {9, 3, 0x01}};
  for (std::uint8_t column = 0; column <= 10; ++column) first.push_back({column, 12, kWall});
  EXPECT_EQ(RoomElementsInFile(file, 1), first);
  EXPECT_EQ(RoomElementsInFile(file, 2), (Elements{{3, 3, kWall}, {1, 1, kWall}}));
  EXPECT_EQ(RoomElementsInFile(file, 3), (Elements{{2, 2, kWall}, {4, 4, kWall}}));
}

}  // namespace
}  // namespace room_editor_test

namespace room_editor_test {
namespace {

// The teleporter target button is out of the field, so the pointer on it leaves no cursor:
// the button acts on the cell the cursor was on when the pointer left the field.
TEST_F(RoomEditor, TheTargetButtonActsOnTheCellThePointerLeft) {
  WriteBytes(File(), SceneryFile({{{10, 10, kTeleporter}, {3, 3, kWall}, {4, 4, kWall}}}));
  roomStore.directory = scratch_.path();
  auto at = [](int x, int y) { return std::to_string(x) + " " + std::to_string(y) + "\n"; };
  const int row3 = 447, question = 147 + 20 + 7;
  std::string s = "wait 10\nmove " + at(CellX(10), CellY(10));
  s += "wait 5\nmove " + at(40 + 325 + 3, row3 + 3);  // onto "Ziel fuer Teleporterfeld"
  s += "wait 5\nclick left " + at(40 + 325 + 3, row3 + 3);
  s += "wait 300\nkey Right\nwait 300\nkey Enter\n";         // distance 1 -> 2
  s += "wait 100\nclick left " + at(40 + 40 + 3, row3 + 3);  // "Ende"
  s += "wait 300\nclick left " + at(192 + 3, question + 3);  // "Ja"
  ht::Feed(s);
  EXPECT_EQ(ht::ExitCodeOf([] { EditRooms("T.KSZ", 1); }), -1);
  EXPECT_EQ(RoomElementsInFile(ReadBytes(File()), 1),
            (Elements{{10, 10, 0x22}, {3, 3, kWall}, {4, 4, kWall}}));
}

// The help moves the pointer onto its own buttons; back in the editor the pointer and with
// it the cursor are where they were.
TEST_F(RoomEditor, AfterTheHelpTheCursorStaysWhereItWas) {
  Open({{}});
  PointAt(20, 7);
  ASSERT_EQ(editor_.cursorColumn, 20);
  Keys({Key::kLowerH, Key::kEscape});
  Pass(2);
  EXPECT_EQ(editor_.cursorColumn, 20);
  EXPECT_EQ(editor_.cursorRow, 7);
  EXPECT_TRUE(StatusReads(22, 2, "20"));
  EXPECT_TRUE(StatusReads(27, 2, " 7"));
}

}  // namespace
}  // namespace room_editor_test

namespace room_editor_test {
namespace {

// A failed save from the end question's "Ja" shows its message over the editor, as after
// "Speichern": the question's box, which reaches below the message's, is gone.
TEST_F(RoomEditor, AFailedSaveFromTheEndQuestionLeavesNothingOfTheQuestion) {
  Open({{{1, 1, kWall}}});
  std::vector<std::vector<std::uint8_t>> shots;
  for (bool viaEnd : {false, true}) {
    shots.push_back(FailedSaveShot(viaEnd));
    ASSERT_EQ(shots.back().size(), std::size_t{640 * 480 * 3});
  }
  ht::FailFileOperation(0);
  // The question's frame spans lines 139 to 202 from x = 96 to 511; the message's ends at
  // line 196.
  for (int y = 180; y <= 210; ++y)
    for (int x = 90; x <= 520; ++x)
      for (int c = 0; c < 3; ++c) {
        const std::size_t at = (static_cast<std::size_t>(y) * 640 + x) * 3 + c;
        ASSERT_EQ(shots[1][at], shots[0][at]) << "x " << x << " y " << y;
      }
}

}  // namespace
}  // namespace room_editor_test
