// The room-info form on a small scenery: selection by keys and pointer, the rows' actions
// on the current room's RoomInfo, the hold repeat, room changes, the default settings and
// what the rows show.
#include "editor/room_info.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "form_fixture.h"
#include "host/cp437.h"
#include "platform/keyboard.h"
#include "platform/keys.h"

namespace form_test {
namespace {

// Points of the form on VGA (text origin x 24, y 34): one inside each row's pointer area.
constexpr int kBarX = 400, kBarY = 320;    // "Balkengeschwindigkeit:"
constexpr int kKindX = 300, kKindY = 160;  // "Kugeltyp:"
// A point that hits no row: the pointer here leaves row and option at 255, the no-selection value.
constexpr int kBesideX = 630, kBesideY = 470;

// The room comes in by value, so a test can derive variants from defaultRoomInfo without changing
// the array it later compares against.
RoomInfoBytes WithByte(RoomInfoBytes info, std::size_t offset, std::uint8_t value) {
  info[offset] = value;
  return info;
}

// Both bounds share one byte of the kind's spec, so they have to be packed and written together;
// the tests use bounds from 0 to 15.
RoomInfoBytes WithSpeed(RoomInfoBytes info, std::size_t kind, int from, int to) {
  info[BallKindSpecOffset(kind) + kSpeedRangeOffsetInSpec] =
      MakeSpeedRange(static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(to));
  return info;
}

// Kind 0 alone with weight w (weightSum w).
RoomInfoBytes OnlyKind0(std::uint8_t w) {
  // The other settings stay at their defaults; just the weights and their stored sum are replaced.
  RoomInfoBytes info = defaultRoomInfo;
  // The weight is the byte at the start of a kind's spec. Clearing all of them first makes the sum
  // below equal to w alone.
  for (std::size_t k = 0; k < kBallKindCount; ++k) info[BallKindSpecOffset(k)] = 0;
  info[BallKindSpecOffset(0)] = w;
  // The sum is a word stored low byte first. With a single weight it is at most 255, so the high
  // byte is zero. Weights and sum must be set together, since the form changes both and shows the
  // share from them.
  info[kWeightSumOffset] = w;
  info[kWeightSumOffset + 1] = 0;
  return info;
}

class RoomInfoTest : public FormTest {
 protected:
  // Opens the scenery and the form and runs its first pass.
  void Open(const std::vector<RoomInfoBytes>& rooms = {defaultRoomInfo},
            std::uint16_t current = 1) {
    // The scenery comes first because the form works on its current room. The pass at the end puts
    // the form on the screen, so a test can read texts and pixels right after Open.
    OpenScenery(rooms, current);
    OpenRoomInfoForm(form_);
    Pass();
  }
  // Running single passes instead of the form's own loop lets a test count them, which the hold
  // repeat depends on.
  void Pass() { RunRoomInfoPass(form_, editor_); }
  // Each key in a pass of its own, then a pass that draws what the last one changed.
  void Press(std::initializer_list<std::uint16_t> keys) {
    for (std::uint16_t key : keys) {
      ht::PushKey(key);
      Pass();
    }
    Pass();
  }
  // Goes through Press, so each key costs two passes and the screen is up to date after the last
  // one.
  void Repeat(std::uint16_t key, int times) {
    for (int i = 0; i < times; ++i) Press({key});
  }
  // Keys that select row r from row 0.
  void SelectRow(int r) { Repeat(Key::kDown, r); }
  const RoomInfoForm& Form() const { return form_; }
  // Reads from the current room, so the result follows a room change.
  static std::uint8_t KindByte(std::size_t kind, std::size_t offsetInSpec) {
    return Info()[BallKindSpecOffset(kind) + offsetInSpec];
  }
  // The mouse in use, the pointer at (x, y) with the buttons, and one pass.
  void Pointer(int x, int y, int buttons = 0) {
    // Stays set after the call. A test that goes on with keys alone clears it again, or the
    // pointer keeps taking part in the passes. In buttons, 1 is the left and 2 the right one.
    MousePresent = true;
    ht::SetMouse(x, y, buttons);
    Pass();
  }

  // The form's state for the run the test opens.
  RoomInfoForm form_;
};

TEST_F(RoomInfoTest, ShowsTheRoomsSettings) {
  Open();
  // Counted in text columns of 8 pixels, so 3 is x 24, while TextOriginY is in pixels.
  EXPECT_EQ(TextOriginX, 3);
  EXPECT_EQ(TextOriginY, 34);
  EXPECT_TRUE(ShowsText(0, 0, 7, "Rauminfo-Edit"));
  EXPECT_TRUE(ShowsText(18, 0, 2, "Aktueller Raum:"));
  EXPECT_TRUE(ShowsText(33, 0, 2, "  1"));
  EXPECT_TRUE(ShowsText(0, 2, 2, "Muster:"));
  EXPECT_TRUE(ShowsText(0, 3, 2, "Mauern:"));
  EXPECT_TRUE(ShowsText(30, 3, 2, "Zufall"));
  EXPECT_TRUE(ShowsText(0, 4, 2, "offener Rand:"));
  for (auto [column, name] : {std::pair{14, "oben"}, {19, "unten"}, {25, "links"}, {31, "rechts"}})
    EXPECT_TRUE(ShowsText(column, 4, 2, name));
  EXPECT_TRUE(ShowsText(0, 6, 2, "Kugeltyp:"));
  EXPECT_TRUE(ShowsText(9, 6, 2, "Normal"));
  EXPECT_TRUE(ShowsText(32, 6, 2, "Nr: 1"));
  EXPECT_TRUE(ShowsText(0, 7, 2, "Farben:"));
  EXPECT_TRUE(ShowsText(0, 8, 2, "Aussehen:"));
  EXPECT_TRUE(ShowsText(0, 9, 2, cp437::FromUtf8("Häufigkeit:")));
  EXPECT_TRUE(ShowsText(0, 10, 2, "Geschwindigkeit: von"));
  // Kind 0 shows dashes instead of its speeds, whatever its speed byte holds.
  EXPECT_TRUE(ShowsText(21, 10, 2, " --"));
  EXPECT_TRUE(ShowsText(17, 11, 2, "bis"));
  EXPECT_TRUE(ShowsText(21, 11, 2, " --"));
  EXPECT_TRUE(ShowsText(0, 12, 2, "Anfangskugeln:"));
  EXPECT_TRUE(ShowsText(15, 12, 2, " 10"));
  EXPECT_TRUE(ShowsText(0, 13, 2, "Zusatzkugeln:"));
  EXPECT_TRUE(ShowsText(15, 13, 2, "  3"));
  EXPECT_TRUE(ShowsText(0, 14, 2, "Balkengeschwindigkeit:"));
  EXPECT_TRUE(ShowsText(22, 14, 2, " 150"));
  // Row 0 option 0 is selected: its frame in colour 14 (picture grid x 144, y 79).
  EXPECT_EQ(GetPixel(140, 75), 14);
  // The colours row (grid x 144, y 179): a colour-1 ground under the colour-0 ball, whose
  // colour is not allowed (mark 8); colour 2 is (mark 12).
  EXPECT_EQ(GetPixel(143, 178), 1);
  EXPECT_EQ(GetPixel(142, 177), 8);
  // Options stand 24 pixels apart and the mark begins 2 pixels outside the picture: 144 + 2 * 24 -
  // 2 = 190.
  EXPECT_EQ(GetPixel(190, 177), 12);
  EXPECT_EQ(ButtonCount, 2);
}

// Thirteen rows form a ring. The option number is carried from row to row and cut down to the new
// row's last option: 16 on row 1 becomes 3 on row 2, which has four options, and 0 on row 3, which
// has one. What was cut is not remembered.
TEST_F(RoomInfoTest, UpAndDownWrapAndCarryTheOption) {
  struct Case {
    const char* name;
    std::vector<std::uint16_t> keys;
    int row, option;
  } cases[] = {
      {"Up from row 0 selects row 12", {Key::kUp}, 12, 0},
      {"Down from row 12 selects row 0", {Key::kUp, Key::kDown}, 0, 0},
      {"thirteen Downs come round", std::vector<std::uint16_t>(13, Key::kDown), 0, 0},
      {"Left on row 1 option 0 selects option 16", {Key::kDown, Key::kLeft}, 1, 16},
      {"row 1 option 16 to row 2 selects option 3", {Key::kDown, Key::kLeft, Key::kDown}, 2, 3},
      {"and on to row 3 option 0", {Key::kDown, Key::kLeft, Key::kDown, Key::kDown}, 3, 0},
      {"Right on option 16 wraps to 0", {Key::kDown, Key::kLeft, Key::kRight}, 1, 0},
      {"Up from row 2 option 3 keeps it", {Key::kDown, Key::kDown, Key::kLeft, Key::kUp}, 1, 3},
      {"Left and Right on a one-option value row at its bound", {Key::kUp, Key::kLeft}, 12, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // form_ lives for the whole test, so each case replaces it; otherwise a selection left by the
    // case before could decide where the keys start.
    form_ = RoomInfoForm{};
    Open();
    for (std::uint16_t key : c.keys) Press({key});
    EXPECT_EQ(Form().selectedRow, c.row);
    EXPECT_EQ(Form().selectedOption, c.option);
  }
}

TEST_F(RoomInfoTest, SelectionFramesFollowTheOption) {
  Open();
  Press({Key::kDown, Key::kLeft});  // row 1, option 16
  // Two pixels left of the "Zufall" area, on the frame of option 16.
  EXPECT_EQ(GetPixel(24 + 478, 34 + 65), 14);
  Press({Key::kDown});  // row 2, option 3 ("rechts")
  // The old frame has to be wiped when the selection leaves it, or two options would look
  // selected.
  EXPECT_EQ(GetPixel(24 + 478, 34 + 65), 0);
  EXPECT_EQ(GetPixel(24 + 494, 34 + 90), 14);
  // The same spot beside "oben", option 0 of this row: the row change must not frame the first
  // option.
  EXPECT_EQ(GetPixel(24 + 222, 34 + 90), 0);
}

// The count stops at its bounds instead of wrapping. In a byte, one more than 255 would become 0,
// which is below the least permitted value of 1.
TEST_F(RoomInfoTest, StartBallsStayInsideOneTo255) {
  struct Case {
    std::uint8_t start;
    std::uint16_t key;
    std::uint8_t after;
    const char* shown;
  } cases[] = {
      {255, Key::kRight, 255, "255"}, {1, Key::kLeft, 1, "  1"},    {254, Key::kRight, 255, "255"},
      {2, Key::kLeft, 1, "  1"},      {10, Key::kRight, 11, " 11"}, {10, Key::kLeft, 9, "  9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + (c.key == Key::kLeft ? " Left" : " Right"));
    form_ = RoomInfoForm{};
    Open({WithByte(defaultRoomInfo, kStartBallsOffset, c.start)});
    // Up wraps from row 0, so the steps are 12, 11, 10 and 9.
    Repeat(Key::kUp, 4);  // row 9
    Press({c.key});
    EXPECT_EQ(Info()[kStartBallsOffset], c.after);
    EXPECT_EQ(Form().selectedRow, 9);
    // Left and Right change the value on this row, so the option must stay at 0.
    EXPECT_EQ(Form().selectedOption, 0);
    EXPECT_TRUE(ShowsText(15, 12, 2, c.shown));
  }
}

TEST_F(RoomInfoTest, HoldingAMouseButtonOnAValueRepeatsFasterAndFaster) {
  Open();
  const auto bar = [] { return RoomBarDuration(Info()); };
  // The pass numbers at which the value rose while the right button was held.
  const auto holdFor = [&](int passes) {
    std::vector<int> rises;
    std::uint16_t last = bar();
    // This call already runs pass 0 with the button down, which is why last is read before it.
    Pointer(kBarX, kBarY, 2);
    // Each turn first looks at what the previous pass did, hence pass - 1, and then runs the next
    // one. A rise in the very last pass is therefore not recorded.
    for (int pass = 1; pass < passes; ++pass) {
      if (bar() != last) rises.push_back(pass - 1);
      last = bar();
      Pass();
    }
    return rises;
  };
  // The fourteen gaps below add up to 2925, so the fifteenth rise falls well within 3300 passes.
  const std::vector<int> rises = holdFor(3300);
  // Fourteen gaps need fifteen rises; the assertion keeps rises[i + 1] inside the vector.
  ASSERT_GE(rises.size(), 15u);
  // Each gap is three quarters of the one before, rounded down to a multiple of 3, until it
  // settles at 27. So 750 gives 562.5 and thus 561, and 39 gives 29.25 and thus 27.
  const int expectedGaps[] = {750, 561, 420, 315, 234, 174, 129, 96, 72, 54, 39, 27, 27, 27};
  EXPECT_EQ(rises[0], 0) << "the first rise comes at once";
  for (std::size_t i = 0; i < std::size(expectedGaps); ++i)
    EXPECT_EQ(rises[i + 1] - rises[i], expectedGaps[i]) << i;
  EXPECT_EQ(Form().selectedRow, 11);

  // Released and pressed again: at once, then after 750 passes.
  Pointer(kBarX, kBarY, 0);
  // Read after the release pass, so it holds what the first hold left behind.
  const std::uint16_t before = bar();
  // Passes 0 to 799 hold just the rises at 0 and 750; the next would need another 561 passes. A
  // shorter first gap would show that the release had not reset the speed-up.
  const std::vector<int> again = holdFor(800);
  ASSERT_EQ(again.size(), 2u);
  EXPECT_EQ(again[1] - again[0], 750);
  EXPECT_EQ(bar(), before + 2);
  // The field is four columns wide and the value has three digits here, hence the one blank.
  EXPECT_TRUE(ShowsText(22, 14, 2, " " + std::to_string(bar())));
}

TEST_F(RoomInfoTest, AHeldButtonIsOneStepToUndoAndEveryOtherChangeOneMore) {
  Open();
  const auto bar = [] { return RoomBarDuration(Info()); };
  // The bar's value in undo step i, and the room it shows.
  const auto stepBar = [&](std::size_t i) {
    return RoomBarDuration(editor_.undoSteps.at(i).slots[1].buffer);
  };
  Pointer(kBarX, kBarY, 2);
  for (int pass = 0; pass < 1400; ++pass) Pass();  // rises at once, after 750 and 561 passes
  ASSERT_EQ(bar(), 153);
  ASSERT_EQ(editor_.undoSteps.size(), 1u);
  // Released and pressed again, then the left button, then the Right key: three more.
  Pointer(kBarX, kBarY, 0);
  Pointer(kBarX, kBarY, 2);
  Pointer(kBarX, kBarY, 0);
  Pointer(kBarX, kBarY, 1);
  Pointer(kBarX, kBarY, 0);
  ht::SetMouse(kBesideX + 5, kBesideY, 0);
  MousePresent = false;
  Press({Key::kRight});
  ASSERT_EQ(bar(), 154);
  ASSERT_EQ(editor_.undoSteps.size(), 4u);
  const std::uint16_t expected[] = {150, 153, 154, 153};
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(stepBar(i), expected[i]) << i;
    EXPECT_EQ(editor_.undoSteps[i].currentRoom, 1) << i;
  }
  // A move of the selection, a room change and a value at its bound change nothing.
  Press({Key::kUp, Key::kDown, Key::kTab});
  EXPECT_EQ(editor_.undoSteps.size(), 4u);
  RoomInfoBytes full = defaultRoomInfo;
  WriteWord(full, kBarDurationOffset, 2000);
  form_ = RoomInfoForm{};
  editor_.undoSteps.clear();
  Open({full});
  SelectRow(11);
  Press({Key::kRight});
  EXPECT_TRUE(editor_.undoSteps.empty());
}

TEST_F(RoomInfoTest, BarDurationStaysInsideTenTo2000) {
  struct Case {
    std::uint16_t start;
    int buttons;
    std::uint16_t after;
  } cases[] = {{2000, 2, 2000}, {1999, 2, 2000}, {10, 1, 10}, {11, 1, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    form_ = RoomInfoForm{};
    RoomInfoBytes info = defaultRoomInfo;
    // Written as a word because 2000 does not fit in a byte.
    WriteWord(info, kBarDurationOffset, c.start);
    Open({info});
    // One pass is enough, since the first step of a press comes at once. From 1999 it reaches
    // 2000; from 2000 it must stay.
    Pointer(kBarX, kBarY, c.buttons);
    EXPECT_EQ(RoomBarDuration(Info()), c.after);
    // Lets the button go without a pass. Open runs a pass of its own in the next case, and a
    // button still down there could change the fresh value.
    ht::SetMouse(kBarX, kBarY, 0);
  }
}

TEST_F(RoomInfoTest, BitRowsSetWithTheLeftButtonClearWithTheRightAndInvertWithSpace) {
  Open();
  // Row 0, option 2 (pattern 3) under the pointer: grid x 144 + 48, y 79.
  Pointer(144 + 48 + 4, 82, 2);
  EXPECT_EQ(Form().selectedRow, 0);
  EXPECT_EQ(Form().selectedOption, 2);
  // Option 2 is bit 2: 0xFFFF without 0x0004 is 0xFFFB.
  EXPECT_EQ(RoomPatternSet(Info()), 0xFFFB);
  EXPECT_EQ(Form().holdCountdown, 0) << "a bit row does not slow a held button";
  // The right button clears rather than toggles, so a second pass with it held must leave the bit
  // at 0. This pass also draws the new mark.
  Pass();
  EXPECT_EQ(RoomPatternSet(Info()), 0xFFFB) << "held, the clear is repeated";
  EXPECT_EQ(GetPixel(144 + 48 - 2, 79 - 2), 8);
  Pointer(144 + 48 + 4, 82, 1);
  EXPECT_EQ(RoomPatternSet(Info()), 0xFFFF);
  // Released first, because a left button still held would set the bit again after Space has
  // inverted it.
  Pointer(144 + 48 + 4, 82, 0);
  ht::PushKey(Key::kSpace);
  // The first pass acts on the key and the second draws the result for the pixel check.
  Pass();
  Pass();
  EXPECT_EQ(RoomPatternSet(Info()), 0xFFFB);
  EXPECT_EQ(GetPixel(144 + 48 - 2, 79 - 2), 8);

  // "Zufall" / " Fest " with Space.
  MousePresent = false;
  // Option 2 is carried from row 0 to row 1.
  Press({Key::kDown});
  // Left goes 2, 1, 0 and then wraps to 16, the last option of the row.
  Repeat(Key::kLeft, 3);  // option 2 to 16
  ASSERT_EQ(Form().selectedOption, 16);
  Press({Key::kSpace});
  EXPECT_EQ(Info()[kWallModeOffset], 0xFE);
  EXPECT_TRUE(ShowsText(30, 3, 2, " Fest "));
  EXPECT_EQ(RoomWallLookSet(Info()), 0x001B) << "only wallMode changed";
}

// Moving the pointer is enough to select; no button is pressed in the table. Its points lie mostly
// on the edges of the areas, where an off-by-one would pick a neighbour or nothing.
TEST_F(RoomInfoTest, PointerAreasSelectRowAndOption) {
  struct Case {
    const char* name;
    int x, y;
    int row, option;
  } cases[] = {
      {"far right edge of offener Rand counts as rechts", 24 + 576, 34 + 80, 2, 3},
      {"left edge of offener Rand", 24 + 224, 34 + 80, 2, 0},
      {"right edge of Farben", 24 + 305, 34 + 146, 4, 7},
      {"right edge of Aussehen", 24 + 337, 34 + 166, 5, 7},
      {"last pattern", 24 + 497, 34 + 44, 0, 15},
      {"last wall look", 24 + 369, 34 + 64, 1, 15},
      {"Zufall", 24 + 500, 34 + 70, 1, 16},
      {"room number", 24 + 540, 34 + 5, 12, 0},
      {"Kugeltyp", kKindX, kKindY, 3, 0},
      {"beside the form", kBesideX, kBesideY, 255, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form_ = RoomInfoForm{};
    Open();
    Pointer(c.x, c.y);
    EXPECT_EQ(Form().selectedRow, c.row);
    EXPECT_EQ(Form().selectedOption, c.option);
  }
  // A click at the far right edge opens only the right border.
  Pointer(24 + 576, 34 + 80, 1);
  // Compared as a whole byte, so another border opened by the same click would fail here.
  EXPECT_EQ(Info()[kOpenBordersOffset], kOpenRight);
  Pointer(24 + 576, 34 + 80, 0);
  Pass();
  // An open border's name is drawn in colour 4, a closed one in colour 2. The pass before this
  // draws the change.
  EXPECT_TRUE(ShowsText(31, 4, 4, "rechts"));
}

// The pointer chooses the row when it moves or a button goes down, not on every pass, so
// that the keys work while it rests on the form.
TEST_F(RoomInfoTest, KeysMoveTheSelectionWhileThePointerRestsOnTheForm) {
  Open();
  Pointer(24 + 224, 34 + 80);  // onto "offener Rand"
  ASSERT_EQ(Form().selectedRow, 2);
  // The pointer still rests on row 2 while the keys go on to row 4.
  Press({Key::kDown, Key::kDown});
  EXPECT_EQ(Form().selectedRow, 4);
  for (int i = 0; i < 5; ++i) Pass();
  EXPECT_EQ(Form().selectedRow, 4) << "the resting pointer takes nothing back";
  Pointer(24 + 225, 34 + 80);  // moved by a pixel
  EXPECT_EQ(Form().selectedRow, 2);
  Press({Key::kUp});
  EXPECT_EQ(Form().selectedRow, 1);
  // The position is the same as in the last Pointer call, so only the button going down can bring
  // row 2 back.
  Pointer(24 + 225, 34 + 80, 1);  // a button down where it rests: its row again
  EXPECT_EQ(Form().selectedRow, 2);
}

TEST_F(RoomInfoTest, PointerAreasFollowTheRowHeightOnEga) {
  ht::Options ega;
  ega.adapter = 2;
  ht::StartHeadless(ega);
  // The adapter and mode are set before pictures, font and video mode are set up again for them.
  AdapterKind = 2;
  VideoMode = 0x10;
  LoadPictures();
  LoadFont();
  SetVideoMode(VideoMode);
  InitMouse();
  ASSERT_EQ(TextRowHeight, 15);
  Open();
  ASSERT_EQ(TextOriginY, 29);
  Pointer(24 + 576, 29 + 66);  // "offener Rand:", 4R - 2 .. 5R
  EXPECT_EQ(Form().selectedRow, 2);
  EXPECT_EQ(Form().selectedOption, 3);
  // x is 224, and (224 - 144) / 24 gives option 3; y is 110 below the origin, inside the area from
  // 108.
  Pointer(24 + 200, 29 + 7 * 15 + 5);  // "Farben:", 7R + 3 .. 7R + H + 6
  EXPECT_EQ(Form().selectedRow, 4);
  EXPECT_EQ(Form().selectedOption, 3);
  Pointer(400, 29 + 14 * 15 + 5, 2);  // "Balkengeschwindigkeit:"
  EXPECT_EQ(Form().selectedRow, 11);
  // Draws the new number. The button is still held, but the next step is 750 passes away, so the
  // value stays at 151.
  Pass();
  EXPECT_EQ(RoomBarDuration(Info()), 151);
  EXPECT_TRUE(ShowsText(22, 14, 2, " 151"));
}

TEST_F(RoomInfoTest, NothingSelectedBesideTheFormAndMSwitchesTheMouseOff) {
  Open();
  Pointer(kBesideX, kBesideY);
  ASSERT_EQ(Form().selectedRow, kNoSelection);
  // These keys act on the selected row; with none selected they must neither write to the room nor
  // bring a selection back.
  for (std::uint16_t key : {Key::kLeft, Key::kRight, Key::kSpace}) {
    ht::PushKey(key);
    Pass();
  }
  EXPECT_EQ(Info(), defaultRoomInfo);
  EXPECT_EQ(Form().selectedRow, kNoSelection);
  // Taken before M, as the test is about the change: switching the mouse off hides the pointer
  // once, switching it on shows it once.
  const int shown = ht::MouseLevel();
  ht::PushKey(0x326D);  // M
  Pass();
  EXPECT_FALSE(MousePresent);
  EXPECT_EQ(Form().selectedRow, 0);
  EXPECT_EQ(Form().selectedOption, 0);
  EXPECT_EQ(ht::MouseLevel(), shown - 1);
  Press({Key::kDown});
  EXPECT_EQ(Form().selectedRow, 1) << "the keys select again";
  ht::PushKey(0x326D);
  Pass();
  EXPECT_TRUE(MousePresent);
  EXPECT_EQ(ht::MouseLevel(), shown);
}

TEST_F(RoomInfoTest, TabAndTheRoomRowChangeTheRoomAndKeepTheSelection) {
  // The start balls 11, 12 and 13 serve as labels that tell which room the form is showing.
  const std::vector<RoomInfoBytes> rooms = {WithByte(defaultRoomInfo, kStartBallsOffset, 11),
                                            WithByte(defaultRoomInfo, kStartBallsOffset, 12),
                                            WithByte(defaultRoomInfo, kStartBallsOffset, 13)};
  Open(rooms, 3);
  Press({Key::kDown, Key::kDown, Key::kRight});  // row 2, option 1
  Press({Key::kTab});
  // Tab on the last room wraps to room 1. The requested room must follow, so that the editor and
  // the store agree.
  EXPECT_EQ(roomStore.currentRoom, 1);
  EXPECT_EQ(editor_.requestedRoom, 1);
  EXPECT_EQ(Form().selectedRow, 2);
  EXPECT_EQ(Form().selectedOption, 1);
  EXPECT_EQ(Info()[kStartBallsOffset], 11);
  EXPECT_TRUE(ShowsText(33, 0, 2, "  1"));
  EXPECT_TRUE(ShowsText(15, 12, 2, " 11"));
  Press({Key::kShiftTab});
  EXPECT_EQ(roomStore.currentRoom, 3);
  Press({Key::kShiftTab});
  EXPECT_EQ(roomStore.currentRoom, 2);
  EXPECT_TRUE(ShowsText(15, 12, 2, " 12"));
  // "Aktueller Raum:" with Left and Right.
  Repeat(Key::kUp, 3);
  ASSERT_EQ(Form().selectedRow, 12);
  Press({Key::kRight});
  EXPECT_EQ(roomStore.currentRoom, 3);
  Press({Key::kRight});
  EXPECT_EQ(roomStore.currentRoom, 1);
  Press({Key::kLeft});
  EXPECT_EQ(roomStore.currentRoom, 3);
  // A change made in one room stays with it.
  Repeat(Key::kUp, 3);  // row 9
  // Room 3 goes from 13 to 14. Room 1 must still read 11 and room 3 must still read 14 on the way
  // back.
  Press({Key::kRight});
  Press({Key::kTab});
  EXPECT_EQ(Info()[kStartBallsOffset], 11);
  Press({Key::kShiftTab});
  EXPECT_EQ(Info()[kStartBallsOffset], 14);
}

TEST_F(RoomInfoTest, WeightsKeepTheirSumAndShowTheirShares) {
  Open();
  // The default room: kinds 0 to 4 each 1 of 5, 20 per cent; kind 5 none.
  Repeat(Key::kDown, 3);  // "Kugeltyp:"
  // Six Rights, one at the end of each turn, leave the form on kind 6; the six Lefts after the
  // loop bring it back to kind 0.
  for (int k = 0; k <= 5; ++k) {
    SCOPED_TRACE(k);
    EXPECT_TRUE(ShowsText(13, 9, 2, k < 5 ? "  1/" : "  0/"));
    EXPECT_TRUE(ShowsText(17, 9, 2, "   5"));
    EXPECT_TRUE(ShowsText(23, 9, 2, k < 5 ? "  20 Prozent" : "   0 Prozent"));
    Press({Key::kRight});
  }
  Repeat(Key::kLeft, 6);
  ASSERT_EQ(Form().selectedKind, 0);
  Repeat(Key::kDown, 3);  // "Häufigkeit:"
  Press({Key::kRight});
  EXPECT_EQ(KindByte(0, kWeightOffsetInSpec), 2);
  // The sum is raised along with the weight, from 5 to 6, so 2 of 6 is shown as 33 per cent.
  EXPECT_EQ(RoomWeightSum(Info()), 6);
  EXPECT_TRUE(ShowsText(13, 9, 2, "  2/"));
  EXPECT_TRUE(ShowsText(17, 9, 2, "   6"));
  EXPECT_TRUE(ShowsText(23, 9, 2, "  33 Prozent"));
}

// Key and button differ at the last ball: the Left key refuses to bring the sum to 0, while the
// left mouse button does it. The share then shows as 0, a case in which the sum cannot serve as a
// divisor.
TEST_F(RoomInfoTest, WeightActions) {
  struct Case {
    const char* name;
    RoomInfoBytes info;
    std::uint16_t key;  // 0: the left mouse button
    std::uint8_t weight;
    std::uint16_t sum;
    const char* share;
  } cases[] = {
      {"Space raises", defaultRoomInfo, Key::kSpace, 2, 6, "  33"},
      {"Space on 255 does nothing", OnlyKind0(255), Key::kSpace, 255, 255, " 100"},
      {"Right on 255 does nothing", OnlyKind0(255), Key::kRight, 255, 255, " 100"},
      {"Left lowers", defaultRoomInfo, Key::kLeft, 0, 4, "   0"},
      {"Left keeps the last ball", OnlyKind0(1), Key::kLeft, 1, 1, " 100"},
      {"the left button takes the last ball", OnlyKind0(1), 0, 0, 0, "   0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form_ = RoomInfoForm{};
    Open({c.info});
    SelectRow(6);
    if (c.key != 0) {
      Press({c.key});
    } else {
      Pointer(24 + 300, 34 + 9 * 20 + 5, 1);
      // Released, followed by one more pass, so that the share is drawn before it is read.
      Pointer(24 + 300, 34 + 9 * 20 + 5, 0);
      Pass();
    }
    EXPECT_EQ(KindByte(0, kWeightOffsetInSpec), c.weight);
    EXPECT_EQ(RoomWeightSum(Info()), c.sum);
    // The stored sum is kept by adding and subtracting; counting the weights afresh shows that it
    // has not drifted.
    EXPECT_EQ(RoomWeightSum(Info()), SumOfBallKindWeights(Info()));
    EXPECT_TRUE(ShowsText(23, 9, 2, std::string(c.share) + " Prozent"));
    // A case that used the pointer leaves the mouse on; cleared, the key cases do not depend on
    // their place in the table.
    MousePresent = false;
  }
}

TEST_F(RoomInfoTest, TheLastBallWeightThatStaysSaysWhy) {
  // The title line right of "Kulissar 1.01S" shows the text in colour 4.
  const auto titleShows = [](std::string_view text) {
    const int x = TextOriginX, y = TextOriginY;
    TextOriginX = TextOriginY = 0;
    const ::testing::AssertionResult shown = ShowsText(17, 0, 4, text);
    TextOriginX = x;
    TextOriginY = y;
    return shown;
  };
  const std::string line = "Sonst keine Kugel mehr!";
  Open({OnlyKind0(1)});
  SelectRow(6);
  EXPECT_FALSE(titleShows(line));
  Press({Key::kLeft});
  EXPECT_EQ(KindByte(0, kWeightOffsetInSpec), 1);
  EXPECT_TRUE(titleShows(line));
  // The next key takes it away; a weight that can go lower says nothing.
  Press({Key::kRight, Key::kLeft});
  EXPECT_EQ(KindByte(0, kWeightOffsetInSpec), 1);
  EXPECT_FALSE(titleShows(line));
  EXPECT_TRUE(titleShows(std::string(23, ' ')));
  // A kind of weight 0 beside the last ball is at its bound without a word.
  Press(
      {Key::kUp, Key::kUp, Key::kUp, Key::kRight, Key::kDown, Key::kDown, Key::kDown, Key::kLeft});
  EXPECT_EQ(Form().selectedKind, 1);
  EXPECT_FALSE(titleShows(line));
}

// Raising the lower speed past the upper one pushes the upper along, so 5..5 becomes 6..6.
// Lowering the upper stops at the lower, so 5..5 stays. Both stay within 0 to 15.
TEST_F(RoomInfoTest, SpeedRangeStaysOrdered) {
  struct Case {
    int from, to;
    int row;
    std::uint16_t key;
    int fromAfter, toAfter;
  } cases[] = {
      {5, 5, 7, Key::kRight, 6, 6},     {5, 5, 8, Key::kLeft, 5, 5},
      {5, 9, 8, Key::kLeft, 5, 8},      {0, 3, 7, Key::kLeft, 0, 3},
      {15, 15, 7, Key::kRight, 15, 15}, {15, 15, 8, Key::kRight, 15, 15},
      {3, 9, 7, Key::kLeft, 2, 9},      {3, 9, 8, Key::kRight, 3, 10},
      {3, 9, 7, Key::kRight, 4, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + ".." + std::to_string(c.to) + " row " +
                 std::to_string(c.row) + (c.key == Key::kLeft ? " Left" : " Right"));
    form_ = RoomInfoForm{};
    Open({WithSpeed(defaultRoomInfo, 1, c.from, c.to)});
    // Kind 1 shows its stored speeds as plain numbers; on kind 0 the text checks below would find
    // dashes.
    Press({Key::kDown, Key::kDown, Key::kDown, Key::kRight});  // kind 1, "PingPong"
    // The selection already stands on row 3, so only the difference is left to go.
    SelectRow(c.row - 3);
    Press({c.key});
    const std::uint8_t range = KindByte(1, kSpeedRangeOffsetInSpec);
    EXPECT_EQ(SpeedFrom(range), c.fromAfter);
    EXPECT_EQ(SpeedTo(range), c.toAfter);
    EXPECT_TRUE(
        ShowsText(21, 10, 2, (c.fromAfter < 10 ? "  " : " ") + std::to_string(c.fromAfter)));
    EXPECT_TRUE(ShowsText(21, 11, 2, (c.toAfter < 10 ? "  " : " ") + std::to_string(c.toAfter)));
  }
  // With the mouse: the right button on the lower speed raises both.
  form_ = RoomInfoForm{};
  Open({WithSpeed(defaultRoomInfo, 0, 5, 5)});
  Pointer(24 + 360, 34 + 10 * 20 + 5, 2);
  // The mouse follows the same rule as the key: the upper speed is pushed along.
  EXPECT_EQ(KindByte(0, kSpeedRangeOffsetInSpec), MakeSpeedRange(6, 6));
}

// The stored range and the text are separate things: some kinds show numbers, others dashes, and
// an edit must reach the byte even where the text does not change.
TEST_F(RoomInfoTest, SpeedsShowAsTheKindMovesThem) {
  Open();
  Press({Key::kDown, Key::kDown, Key::kDown});
  struct Shown {
    const char* from;
    const char* to;
  } const shown[] = {{" --", " --"}, {"  1", "  6"}, {" 20", " 60"},
                     {"  0", "  4"}, {"  0", "  5"}, {" --", " --"}};
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE(k);
    EXPECT_TRUE(ShowsText(21, 10, 2, shown[k].from));
    EXPECT_TRUE(ShowsText(21, 11, 2, shown[k].to));
    Press({Key::kRight});
  }
  // "Normal" shows no speed, yet its speed can be changed.
  Repeat(Key::kLeft, 6);
  // From row 3 to row 7, the lower speed.
  Repeat(Key::kDown, 4);
  Press({Key::kRight});
  EXPECT_EQ(KindByte(0, kSpeedRangeOffsetInSpec), MakeSpeedRange(1, 1));
  EXPECT_TRUE(ShowsText(21, 10, 2, " --"));
}

TEST_F(RoomInfoTest, KindSixteenWrapsToNormal) {
  Open();
  Repeat(Key::kDown, 3);
  Press({Key::kLeft});
  // Kinds are counted from 0 here and from 1 on the screen, so 15 appears as "Nr:16".
  EXPECT_EQ(Form().selectedKind, 15);
  // A kind without a name has to blank all eleven columns, or the name shown before would remain.
  EXPECT_TRUE(ShowsText(9, 6, 2, std::string(11, ' ')));
  EXPECT_TRUE(ShowsText(32, 6, 2, "Nr:16"));
  Press({Key::kRight});
  EXPECT_EQ(Form().selectedKind, 0);
  EXPECT_TRUE(ShowsText(9, 6, 2, "Normal     "));
  EXPECT_TRUE(ShowsText(32, 6, 2, "Nr: 1"));
  Press({Key::kLeft});
  EXPECT_TRUE(ShowsText(32, 6, 2, "Nr:16"));
  // The buttons step the kinds too: left back, right on, held with the hold repeat.
  Pointer(kKindX, kKindY, 2);
  EXPECT_EQ(Form().selectedKind, 0);
  // A stepping row starts the hold countdown, unlike the bit rows, where it stays at 0.
  EXPECT_EQ(Form().holdCountdown, 750);
  // The release makes the left button a new press, which steps at once instead of waiting out the
  // countdown.
  Pointer(kKindX, kKindY, 0);
  Pointer(kKindX, kKindY, 1);
  EXPECT_EQ(Form().selectedKind, 15);
  // The kind's rows show its own settings.
  MousePresent = false;
  // Lets the button go before the keys take over.
  ht::SetMouse(kKindX, kKindY, 0);
  // From kind 15 the steps are 0, 1 and 2.
  Repeat(Key::kRight, 3);  // kind 2, "Teleporter"
  EXPECT_TRUE(ShowsText(9, 6, 2, "Teleporter "));
  EXPECT_TRUE(ShowsText(21, 10, 2, " 20"));
}

TEST_F(RoomInfoTest, DefaultSettingsRestoreAllHundredBytes) {
  RoomInfoBytes changed{};
  // Byte i holds i + 7, so settings left unrestored show up in the comparison of the whole array.
  for (std::size_t i = 0; i < changed.size(); ++i) changed[i] = static_cast<std::uint8_t>(i + 7);
  for (bool button : {false, true}) {
    SCOPED_TRACE(button ? "the button" : "S");
    form_ = RoomInfoForm{};
    Open({changed});
    // Kind 1 is selected first, so the restore is tried with a kind other than the first on show.
    Press({Key::kDown, Key::kDown, Key::kDown, Key::kRight});
    if (button) {
      // "Standardeinstellungen" at (64, 366).
      Pointer(80, 370, 1);
      // The pass after the release draws the restored settings for the text checks below.
      ht::SetMouse(80, 370, 0);
      Pass();
      MousePresent = false;
    } else {
      Press({0x1F53});  // S
    }
    EXPECT_EQ(Info(), defaultRoomInfo);
    EXPECT_TRUE(ShowsText(15, 12, 2, " 10"));
    EXPECT_TRUE(ShowsText(22, 14, 2, " 150"));
    EXPECT_TRUE(ShowsText(13, 9, 2, "  1/"));
  }
}

TEST_F(RoomInfoTest, EscAndEndLeaveWithTheRoomShownLast) {
  const std::vector<RoomInfoBytes> rooms(3, defaultRoomInfo);
  // Only the scenery is opened, because EditRoomInfo opens and runs the form itself. Its loop does
  // not return to the test between keys, so they are all queued beforehand: two Tabs lead from
  // room 1 to room 3, then Esc leaves.
  OpenScenery(rooms, 1);
  ht::PushKey(Key::kTab);
  ht::PushKey(Key::kTab);
  ht::PushKey(Key::kEscape);
  EXPECT_EQ(ht::ExitCodeOf([this] { EditRoomInfo(editor_); }), -1);
  // The key that closed the form must not be left for the room editor to act on.
  EXPECT_EQ(editor_.key, NoCode);
  EXPECT_EQ(editor_.requestedRoom, 3);
  EXPECT_EQ(roomStore.currentRoom, 3);

  // "Ende" at (24, 366) with the mouse, its pointer shown as the room editor leaves it.
  MousePresent = true;
  ShowMouse();
  // Point (30, 370) lies just inside the button. The waits keep the move, the press and the
  // release apart in time.
  ht::Feed("move 30 370\nwait 20\ndown left\nwait 20\nup left\n");
  EXPECT_EQ(ht::ExitCodeOf([this] { EditRoomInfo(editor_); }), -1);
  EXPECT_EQ(editor_.key, NoCode);
  EXPECT_EQ(roomStore.currentRoom, 3);
  // Shows and hides are counted, so one left unpaired by the form would move the level away from
  // 0.
  EXPECT_EQ(ht::MouseLevel(), 0);
}

}  // namespace
}  // namespace form_test
