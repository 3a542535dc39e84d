// What the room editor does for an author beyond placing elements, run in this process on
// sceneries of the test's own: undo and redo across every kind of edit (checked in the
// bytes of the saved file), copying a room, the messages on the title line (saved and
// checked, 200 rooms), the teleporter target as a number, and the open borders on the
// field's frame.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editor/room_editor_fixture.h"
#include "host/cp437.h"
#include "screens/menu_fixture.h"

namespace room_editor_test {
namespace {

constexpr std::uint8_t kWall = 0x00;
constexpr std::uint16_t kLowerK = Key::Word(Scan::kK, 'k'), kLowerR = Key::Word(Scan::kR, 'r'),
                        kLowerW = Key::Word(Scan::kW, 'w');
constexpr std::uint16_t kShiftRight = Key::Word(Scan::kRight, EditorCode::kShiftChar);

class RoomEditorAuthor : public RoomEditorTest {
 protected:
  void SetUp() override { Start(false); }

  std::vector<std::uint8_t> Saved() const { return ReadBytes(File()); }

  // The title line shows text (code page 437) in colour at its message place.
  static ::testing::AssertionResult TitleLineShows(std::string_view text, std::uint8_t colour) {
    return ShowsAt(0, 0, 17, 0, text, colour);
  }

  // The text drawn at (column, row) with the text origin at (originX, originY) leaves the
  // screen as it is: it stands there already.
  static ::testing::AssertionResult ShowsAt(int originX, int originY, int column, int row,
                                            std::string_view text, std::uint8_t colour) {
    const int saveX = TextOriginX, saveY = TextOriginY;
    TextOriginX = originX;
    TextOriginY = originY;
    auto capture = [&] {
      std::vector<std::uint8_t> pixels;
      const int x0 = 8 * TextOriginX + 16 * column, y0 = TextOriginY + row * TextRowHeight;
      for (int y = y0; y < y0 + TextRowHeight; ++y)
        for (int x = x0; x < std::min(640, x0 + 16 * static_cast<int>(text.size())); ++x)
          pixels.push_back(GetPixel(x, y));
      return pixels;
    };
    const std::vector<std::uint8_t> before = capture();
    DrawText(column, row, colour, text);
    const bool same = capture() == before;
    TextOriginX = saveX;
    TextOriginY = saveY;
    if (same) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << text << "\" is not shown";
  }
};

TEST_F(RoomEditorAuthor, UndoAndRedoGoThroughEveryKindOfEditAndStopAtASave) {
  const std::vector<Elements> start = {{{1, 1, kWall}}, {{2, 2, kWall}}};
  Open(start);
  const std::vector<std::uint8_t> original = Saved();
  const Elements moved = {{2, 1, kWall}, {35, 19, kWall}};
  // Each edit, and the rooms after it.
  const std::vector<std::pair<std::uint16_t, std::vector<Elements>>> edits = {
      {Key::kSpace, {{{1, 1, kWall}, {34, 19, kWall}}, {{2, 2, kWall}}}},
      {kShiftRight, {moved, {{2, 2, kWall}}}},
      {kLowerK, {moved, moved, {{2, 2, kWall}}}},               // copied, the copy shown
      {Key::kLowerC, {moved, {}, {{2, 2, kWall}}}},             // the copy cleared
      {Key::kLowerN, {moved, {}, {{2, 2, kWall}}, {}}},         // appended, shown
      {EditorCode::kRoomOn, {{}, {}, {{2, 2, kWall}}, moved}},  // the last moved to the front
      {Key::kLowerD, {{}, {{2, 2, kWall}}, moved}},             // the first deleted
      {Key::kLowerF, {{}, {}, {{2, 2, kWall}}, moved}},         // a new room inserted
  };
  for (const auto& [key, rooms] : edits) Press(key);
  // Every step back, then every step again; a save in the middle writes what is shown.
  for (std::size_t k = edits.size(); k-- > 0;) Press(kLowerR);
  Press(kLowerR);  // nothing more to undo
  EXPECT_TRUE(TitleLineShows("Nichts mehr rückgängig."_cp.view(), 4));
  for (std::size_t k = 0; k < 5; ++k) Press(kLowerW);
  Press(Key::kLowerS);
  EXPECT_EQ(Saved(), SceneryFile(edits[4].second));
  // The save is a wall: nothing to undo or redo past it.
  Press(kLowerW);
  EXPECT_TRUE(TitleLineShows("Nichts zu wiederholen."_cp.view(), 4));
  Press(kLowerR);
  Press(Key::kLowerS);
  EXPECT_EQ(Saved(), SceneryFile(edits[4].second));
  // Undone to the very start, the saved file is the one the editor opened.
  Open(start);
  for (const auto& [key, rooms] : edits) Press(key);
  for (std::size_t k = 0; k < edits.size(); ++k) Press(kLowerR);
  Press(Key::kLowerS);
  EXPECT_EQ(Saved(), original);
}

TEST_F(RoomEditorAuthor, ReloadingForgetsTheStepsAndUndoingASettingPutsItBack) {
  Open({{{1, 1, kWall}}});
  Press(Key::kSpace);
  Press(Key::kLowerL);  // the room read again: the set wall is gone, and so is the step
  Press(kLowerR);
  EXPECT_EQ(StoreElements(), (Elements{{1, 1, kWall}}));
  EXPECT_TRUE(TitleLineShows("Nichts mehr rückgängig."_cp.view(), 4));

  // "oben" opened in the room's settings: the top edge of the frame has gaps, the left
  // one none; undone, the edge is closed again.
  auto frameCellBlack = [](int column, int row) {
    const int x = 8 * (5 + column), y = 30 + 8 * row;
    for (int dy = 0; dy < 8; ++dy)
      for (int dx = 0; dx < 8; ++dx)
        if (GetPixel(x + dx, y + dy) != 0) return false;
    return true;
  };
  EXPECT_FALSE(frameCellBlack(1, -1));
  Keys({Key::kLowerO, Key::kDown, Key::kDown, Key::kSpace, Key::kEscape});
  Pass();
  ASSERT_EQ(RoomOpenBorders(CurrentEditInfo()), kOpenTop);
  EXPECT_TRUE(frameCellBlack(1, -1));
  EXPECT_FALSE(frameCellBlack(2, -1));
  EXPECT_FALSE(frameCellBlack(-1, 1));
  Press(kLowerR);
  EXPECT_EQ(RoomOpenBorders(CurrentEditInfo()), 0);
  EXPECT_FALSE(frameCellBlack(1, -1));
}

TEST_F(RoomEditorAuthor, EachChangeOfARoomSettingIsAStepOfItsOwn) {
  Open({{}, {}});
  const std::vector<std::uint8_t> original = Saved();
  // The file with the start balls of rooms 1 and 2.
  auto withStartBalls = [&](std::uint8_t first, std::uint8_t second) {
    std::vector<std::uint8_t> file = original;
    const std::size_t room1 = FirstRoomOffset(file[kNameLengthOffset], 2);
    file[room1 + kStartBallsOffset] = first;
    file[room1 + kRoomInfoSize + kStartBallsOffset] = second;
    return file;
  };
  // Looking at the settings of both rooms changes nothing and leaves nothing to undo.
  Keys({Key::kLowerO, Key::kTab, Key::kTab, Key::kEscape});
  Press(kLowerR);
  EXPECT_TRUE(TitleLineShows("Nichts mehr rückgängig."_cp.view(), 4));

  // Room 1's start balls 10 -> 12 in two changes, then room 2's 10 -> 11.
  std::vector<std::uint16_t> keys(9, Key::kDown);
  keys.insert(keys.begin(), Key::kLowerO);
  for (std::uint16_t key : {Key::kRight, Key::kRight, Key::kTab, Key::kRight, Key::kEscape})
    keys.push_back(key);
  for (std::uint16_t key : keys) ht::PushKey(key);
  Pass(2);
  ASSERT_EQ(roomStore.currentRoom, 2);
  // Each step back takes one change and shows its room (both rooms are in memory now).
  auto startBalls = [](std::uint16_t room) {
    return int{roomStore.slots[room].buffer.at(kStartBallsOffset)};
  };
  const struct {
    int first, second;
    std::uint16_t shown;
  } steps[] = {{12, 10, 2}, {11, 10, 1}, {10, 10, 1}};
  for (const auto& step : steps) {
    Press(kLowerR);
    EXPECT_EQ(roomStore.currentRoom, step.shown);
    EXPECT_EQ(startBalls(1), step.first);
    EXPECT_EQ(startBalls(2), step.second);
  }
  Press(kLowerR);
  EXPECT_TRUE(TitleLineShows("Nichts mehr rückgängig."_cp.view(), 4));
  Press(kLowerW);
  Press(kLowerW);
  Press(Key::kLowerS);
  EXPECT_EQ(Saved(), withStartBalls(12, 10));
}

TEST_F(RoomEditorAuthor, ACopiedRoomIsByteIdenticalInTheSavedFile) {
  Open({{{1, 1, kWall}, {5, 6, 0x12}, {7, 8, 0x92}}, {{3, 3, kWall}}});
  // Settings of its own, and an element shifted out of the field, which the save drops
  // from both.
  CurrentEditInfo()[kOpenBordersOffset] = kOpenLeft;
  CurrentEditInfo()[kStartBallsOffset] = 17;
  PutElement({0, 30, kWall});
  Press(kLowerK);
  EXPECT_EQ(roomStore.currentRoom, 2);
  EXPECT_TRUE(TitleLineShows("Raum kopiert.", 4));
  Press(Key::kLowerS);
  const std::vector<std::uint8_t> file = Saved();
  const std::size_t table = RoomTableOffset(file[kNameLengthOffset]);
  ASSERT_EQ(ReadWord(file, table + kRoomCountOffsetInTable), 3);
  const std::size_t first = FirstRoomOffset(file[kNameLengthOffset], 3);
  const std::size_t size = RoomSize(ReadWord(file, ElementCountOffset(file[kNameLengthOffset], 1)));
  EXPECT_EQ(ReadWord(file, ElementCountOffset(file[kNameLengthOffset], 2)),
            ReadWord(file, ElementCountOffset(file[kNameLengthOffset], 1)));
  EXPECT_TRUE(std::equal(file.begin() + static_cast<std::ptrdiff_t>(first),
                         file.begin() + static_cast<std::ptrdiff_t>(first + size),
                         file.begin() + static_cast<std::ptrdiff_t>(first + size)));
  EXPECT_EQ(RoomElementsInFile(file, 3), (Elements{{3, 3, kWall}}));
}

TEST_F(RoomEditorAuthor, With200RoomsNFAndKSayWhyNothingHappens) {
  Open(std::vector<Elements>(200));
  for (std::uint16_t key : {Key::kLowerN, Key::kLowerF, kLowerK}) {
    Press(key);
    EXPECT_EQ(roomStore.roomCount, 200);
    EXPECT_TRUE(TitleLineShows("Schon 200 Räume: voll."_cp.view(), 4)) << key;
    // The next key puts the file name back.
    Press(Key::kRight);
    EXPECT_TRUE(TitleLineShows("T.KSZ", 3));
  }
}

TEST_F(RoomEditorAuthor, ASaveSaysSoWithTheCheckOfWhatItSaved) {
  Open({{{1, 1, kWall}}});
  Press(Key::kLowerS);
  EXPECT_TRUE(TitleLineShows("Gesichert, alle lösbar."_cp.view(), 4));

  // A wall on the worm's start: the scenery is saved, and a box names the room and cell.
  PutElement({34, 38, kWall});
  kelvo_test::CurrentDirectory here(scratch_.path());
  ht::Feed("wait 100\nshot warned\nkey Enter\n");
  Press(Key::kLowerS);
  EXPECT_EQ(RoomElementsInFile(Saved(), 1), (Elements{{1, 1, kWall}, {34, 38, kWall}}));
  EXPECT_TRUE(TitleLineShows("Gespeichert.", 4));
  const menu_test::Shot warned = menu_test::ReadShotFile(fs::path(scratch_.path()) / "warned.png");
  // The box's rows (text origin 10, 120): title, room and cell, what is wrong.
  auto rowShows = [&](int row, std::uint8_t colour, std::string_view text) {
    SetVideoMode(VideoMode);
    TextOriginX = 10;
    TextOriginY = 120;
    DrawText(0, row, colour, text);
    for (int y = 120 + row * TextRowHeight; y < 120 + (row + 1) * TextRowHeight; ++y)
      for (int x = 80; x < 80 + 16 * static_cast<int>(text.size()); ++x)
        if (GetPixel(x, y) != warned.At(x, y)) return false;
    return true;
  };
  EXPECT_TRUE(rowShows(0, 4, "Gespeichert, aber:"));
  EXPECT_TRUE(rowShows(1, 2, "Raum 1, x 34 y 38:"));
  EXPECT_TRUE(rowShows(2, 2, "Wurmstart ist belegt"));
}

TEST_F(RoomEditorAuthor, TheTeleporterTargetStandsAsANumberBesideTheStatus) {
  // The second of three, its target outside the list at first.
  Open({{{1, 1, kWall}, {34, 19, 0x72}, {3, 3, kWall}}});
  kelvo_test::CurrentDirectory here(scratch_.path());
  ht::Feed(
      "wait 50\nshot outside\nkey Right\nwait 50\nshot plus\nkey Left\nkey Left\nwait 50\n"
      "shot minus\nkey Enter\n");
  const int originX = TextOriginX, originY = TextOriginY;
  Press(Key::kLowerZ);
  EXPECT_EQ(EditElement(2).kind, 0x92);
  const fs::path dir(scratch_.path());
  const std::pair<const char*, const char*> shots[] = {
      {"outside", "Ziel: --"}, {"plus", "Ziel: +1"}, {"minus", "Ziel: -1"}};
  for (const auto& [name, text] : shots) {
    SCOPED_TRACE(name);
    const menu_test::Shot shot = menu_test::ReadShotFile(dir / (std::string(name) + ".png"));
    SetVideoMode(VideoMode);
    TextOriginX = originX;
    TextOriginY = originY;
    DrawText(30, 2, 2, text);
    bool same = true;
    for (int y = originY + 2 * TextRowHeight; y < originY + 3 * TextRowHeight; ++y)
      for (int x = 8 * originX + 16 * 30; x < 8 * originX + 16 * 38; ++x)
        same = same && GetPixel(x, y) == shot.At(x, y);
    EXPECT_TRUE(same) << text;
    if (std::string_view(name) == "outside") {
      // ... and the title line says why nothing blinks but the field itself.
      TextOriginX = TextOriginY = 0;
      EXPECT_TRUE(menu_test::ShowsText(shot, 17, 0, 4, "Ziel liegt ausserhalb!"));
    }
  }
}

}  // namespace
}  // namespace room_editor_test
