#include "screens/buttons.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/testing.h"
#include "host/texts.h"
#include "platform/keyboard.h"
#include "platform/video.h"
#include "screens_fixture.h"

namespace {

using ButtonsTest = ScreensTest;
namespace ht = host::testing;

// Four different codes, so a result tells both which button was hit and whether its left or right
// code was taken.
constexpr std::uint16_t kA = 0x1E61, kB = 0x3062, kC = 0x2E63, kD = 0x2064;

// buttons is a bit mask: 1 is the left button, 2 the right, 3 both and 4 the middle one.
MouseState At(int x, int y, int buttons) {
  return MouseState{x, y, buttons};
}

TEST_F(ButtonsTest, ButtonCoversItsBevelAndNothingElse) {
  // "Ok" at (100, 50): 2 characters give columns 100..116, lines 50..63 on VGA.
  AddButton(100, 50, 3, 1, 4, kA, kB, 1, "Ok");
  ASSERT_EQ(ButtonCount, 1);
  const Button& b = ButtonTable[1];
  // The edges belong to the button: at 8 pixels a character, "Ok" ends in column 100 + 2 * 8 =
  // 116.
  EXPECT_EQ(b.Left, 100);
  EXPECT_EQ(b.Right, 116);
  EXPECT_EQ(b.Top, 50);
  EXPECT_EQ(b.Bottom, 63);
  // Bright top and right edges, dark grey bottom and left edges, the face between.
  EXPECT_EQ(GetPixel(108, 50), 11);
  EXPECT_EQ(GetPixel(116, 57), 11);
  EXPECT_EQ(GetPixel(108, 63), 8);
  EXPECT_EQ(GetPixel(100, 57), 8);
  EXPECT_EQ(GetPixel(103, 52), 3);

  struct Case {
    int x, y;
    std::uint16_t code;
  } cases[] = {
      {100, 50, kA},    {116, 63, kA},     {116, 50, kA},     {100, 63, kA},
      {99, 57, NoCode}, {117, 57, NoCode}, {108, 49, NoCode}, {108, 64, NoCode},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HitTestButtons(At(c.x, c.y, 1)), c.code) << c.x << "," << c.y;
}

TEST_F(ButtonsTest, NegativeCoordinatesAreNeverInside) {
  AddButton(0, 0, 3, 1, 4, kA, kB, 0, "Ok");
  EXPECT_EQ(HitTestButtons(At(0, 0, 1)), kA);
  EXPECT_EQ(HitTestButtons(At(-1, 5, 1)), NoCode);
  EXPECT_EQ(HitTestButtons(At(5, -1, 2)), NoCode);
  // Cut down to 16 bits this x would be 5, inside the button, so the comparison needs the full
  // int.
  EXPECT_EQ(HitTestButtons(At(-65536 + 5, 5, 1)), NoCode);
}

TEST_F(ButtonsTest, LeftClickOnNoCodeButtonMovesFocusAndSearchGoesOn) {
  AddButton(10, 10, 3, 1, 4, NoCode, kB, 0, "Wide button");
  AddButton(10, 10, 3, 1, 4, kC, NoCode, 0, "Over it");
  AddButton(200, 10, 3, 1, 4, NoCode, kD, 0, "Alone");
  FocusedButton = 3;
  // Button 1 lies under the point but has no left code: it takes the focus from 3 and the search
  // runs on to button 2, which answers. That leaves 1 as the previous focus, not 3.
  EXPECT_EQ(HitTestButtons(At(15, 15, 1)), kC);
  EXPECT_EQ(FocusedButton, 2);
  EXPECT_EQ(PreviousFocusedButton, 1);

  EXPECT_EQ(HitTestButtons(At(205, 15, 1)), NoCode);
  EXPECT_EQ(FocusedButton, 3);
}

// With both buttons down the left codes are searched first. The right codes count when that search
// finds no code, or when it stops at button 1.
TEST_F(ButtonsTest, BothMouseButtonsLeftDecidesExceptOnButtonOne) {
  AddButton(10, 10, 3, 1, 4, kA, kB, 0, "One");
  AddButton(100, 10, 3, 1, 4, kC, kD, 0, "Two");
  AddButton(200, 10, 3, 1, 4, NoCode, kD, 0, "Three");
  EXPECT_EQ(HitTestButtons(At(105, 15, 3)), kC);  // the left pass found button 2
  EXPECT_EQ(HitTestButtons(At(15, 15, 3)), kB);   // button 1: its RightCode replaces
  EXPECT_EQ(HitTestButtons(At(205, 15, 3)), kD);  // the left pass found nothing
  EXPECT_EQ(HitTestButtons(At(105, 15, 2)), kD);
  EXPECT_EQ(HitTestButtons(At(105, 15, 4)), NoCode);  // the middle button does nothing
}

TEST_F(ButtonsTest, FocusMovesCyclicallyAndStartsAtButtonOne) {
  AddButton(10, 10, 3, 1, 4, kA, NoCode, 0, "One");
  FocusedButton = 1;
  FocusNextButton();
  EXPECT_EQ(FocusedButton, 1);
  FocusPreviousButton();
  EXPECT_EQ(FocusedButton, 1);
  EXPECT_EQ(GetPixel(8, 8), 14);  // the frame two pixels outside the button

  AddButton(100, 10, 3, 1, 4, kB, NoCode, 0, "Two");
  AddButton(200, 10, 3, 1, 4, kC, NoCode, 0, "Three");
  // Without a focus both directions go to button 1; a step back from 0 does not wrap to the last
  // button.
  for (auto move : {FocusNextButton, FocusPreviousButton}) {
    FocusedButton = 0;
    move();
    EXPECT_EQ(FocusedButton, 1);
  }
  // The loop left the focus on 1, so one step back wraps to 3 and the next step forward returns to
  // 1.
  FocusPreviousButton();
  EXPECT_EQ(FocusedButton, 3);
  EXPECT_EQ(PreviousFocusedButton, 1);
  EXPECT_EQ(GetPixel(8, 8), 0);  // the old frame is erased
  EXPECT_EQ(GetPixel(198, 8), 14);
  FocusNextButton();
  EXPECT_EQ(FocusedButton, 1);

  ButtonCount = 0;
  FocusedButton = 0;
  FocusNextButton();  // nothing to focus
  EXPECT_EQ(FocusedButton, 0);
  EXPECT_EQ(ActivateFocusedButton(), NoCode);
}

TEST_F(ButtonsTest, FiftyFirstButtonIsDrawnButNeverHit) {
  for (int i = 0; i < kMaxButtons; ++i)
    AddButton(10 * (i % 10), 20 * (i / 10), 3, 1, 4, kA, kB, 0, "");
  // The table is full, so this button is drawn but gets no entry. It stands clear of the others,
  // whose tops end at y = 80, so none of them can answer for it.
  AddButton(300, 300, 3, 1, 4, kC, kD, 0, "Extra");
  EXPECT_EQ(ButtonCount, kMaxButtons);
  EXPECT_EQ(GetPixel(310, 300), 11);
  EXPECT_EQ(HitTestButtons(At(310, 305, 1)), NoCode);
  EXPECT_EQ(HitTestButtons(At(310, 305, 2)), NoCode);
}

TEST_F(ButtonsTest, KeyActivationShowsThePressFor150Ms) {
  AddButton(10, 10, 3, 1, 4, kA, kB, 0, "One");
  FocusedButton = 1;
  const double start = host::MonotonicMs();
  EXPECT_EQ(ActivateFocusedButton(), kA);
  EXPECT_NEAR(host::MonotonicMs() - start, 150, 5);
  EXPECT_EQ(GetPixel(10, 10), 11);  // released look again
}

TEST_F(ButtonsTest, HeldMouseButtonRepeatsAfter500Then425ThenEvery25Ms) {
  AddButton(10, 10, 3, 1, 4, kA, kB, 0, "One");
  // Polls of 5 ms each (and the poll's own moment).
  auto expectWait = [](double start, int polls) {
    const double waited = host::MonotonicMs() - start;
    EXPECT_GE(waited, 5.0 * polls);
    EXPECT_LE(waited, 5.5 * polls);
  };
  const int expectedPolls[] = {100, 85, 5, 5, 5, 5, 5};
  // ButtonRepeatDelay drops by 15 with each hit until it reaches 10, but the wait follows it just
  // once: 100 polls, then 85, and 5 from the third hit on, although 70 is stored by then.
  const int expectedDelay[] = {85, 70, 55, 40, 25, 10, 10};
  // The yes/no question takes clicks from the driver also while the mouse is switched off.
  for (bool present : {true, false}) {
    SCOPED_TRACE(present ? "mouse in use" : "mouse switched off");
    MousePresent = present;
    ht::SetMouse(15, 15, 1);
    for (int i = 0; i < 7; ++i) {
      SCOPED_TRACE(i);
      const double start = host::MonotonicMs();
      EXPECT_EQ(HitTestButtons(PollMouse()), kA);
      expectWait(start, expectedPolls[i]);
      EXPECT_EQ(ButtonRepeatDelay, expectedDelay[i]);
    }
    // Releasing and clicking again starts over at about 500 ms.
    ht::SetMouse(15, 15, 0);
    // HitTestButtons is not called while the button is up, yet this press must be told from the
    // old one still being held.
    ht::SetMouse(15, 15, 1);
    const double start = host::MonotonicMs();
    EXPECT_EQ(HitTestButtons(PollMouse()), kA);
    expectWait(start, 100);
    // Released in time: the next wait is the full one again.
    ht::Feed("wait 100\nup left");
    // The release comes 100 ms into the 500 ms wait; the click still gives its code, and the delay
    // goes back to 100.
    EXPECT_EQ(HitTestButtons(At(15, 15, 1)), kA);
    EXPECT_EQ(ButtonRepeatDelay, 100);
  }
}

// Asks the question with a static callback, which needs no object, and counts its calls. Ask
// clears the counter, so each case shows for itself that the idle work ran.
class YesNoTest : public ScreensTest {
 protected:
  static int idleCalls;
  static void CountIdle() { ++idleCalls; }
  std::uint16_t Ask() {
    idleCalls = 0;
    return AskYesNo(18, 43, 2, "Frage ???", true, CountIdle);
  }
};
int YesNoTest::idleCalls = 0;

TEST_F(YesNoTest, EnterAnswersWithTheFocusedButton) {
  struct Case {
    std::vector<std::uint16_t> keys;
    std::uint16_t answer;
  } cases[] = {
      {{Key::kReturn}, 0x246A},
      {{Key::kRight, Key::kReturn}, 0x316E},
      {{Key::kRight, Key::kRight, Key::kReturn}, 0x246A},
      {{Key::kLeft, Key::kReturn}, 0x316E},
      {{0x2400 | 'J'}, 0x244A},  // any character on the J key answers
      {{0x316E}, 0x316E},
      {{Key::kEscape}, Key::kEscape},
      {{0x1E61, Key::kDown, 0x246A}, 0x246A},  // other keys are ignored
  };
  // The keys are queued before the question opens and none may be left afterwards: ignored keys
  // are taken from the buffer too.
  for (const Case& c : cases) {
    for (std::uint16_t key : c.keys) ht::PushKey(key);
    EXPECT_EQ(Ask(), c.answer);
    EXPECT_GT(idleCalls, 0);
    EXPECT_EQ(ht::KeysWaiting(), 0);
  }
  // After eight questions the table still holds two buttons, so a question does not add its
  // buttons to those of the one before.
  EXPECT_EQ(ButtonCount, 2);
  EXPECT_EQ(TextOriginX, 18);
  EXPECT_EQ(TextOriginY, 120);
}

TEST_F(YesNoTest, ClickOnNeinAnswersNo) {
  // "Nein" lies 30 pixels right of "Ja", on the button row below the question.
  const int y = 117 + TextRowHeight + 7 + 3;
  ht::Feed("move 180 " + std::to_string(y) + "\ndown left\nwait 20\nup left");
  EXPECT_EQ(Ask(), 0x316E);
  EXPECT_EQ(FocusedButton, 2);
}

// In English "Yes" answers to Y and to J (a hand that learnt the German keys is never
// lost), "No" to N; in German Y stays no answer.
TEST_F(YesNoTest, YesAnswersToYAndJInEnglishOnly) {
  constexpr std::uint16_t kY = 0x2C79, kJ = 0x246A, kN = 0x316E, kZ = 0x157A;
  struct Case {
    texts::Language language;
    std::vector<std::uint16_t> keys;
    std::uint16_t answer;
  } cases[] = {
      {texts::Language::kEnglish, {kY}, Key::kYes},
      {texts::Language::kEnglish, {0x2C59}, Key::kYes},  // Y in upper case
      {texts::Language::kEnglish, {kJ}, kJ},
      {texts::Language::kEnglish, {kZ, kN}, kN},
      {texts::Language::kEnglish, {Key::kReturn}, Key::kYes},
      {texts::Language::kGerman, {kY, kN}, kN},
      {texts::Language::kGerman, {kY, kJ}, kJ},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys.front());
    texts::SetLanguage(c.language);
    for (std::uint16_t key : c.keys) ht::PushKey(key);
    EXPECT_EQ(Ask(), c.answer);
    EXPECT_EQ(ht::KeysWaiting(), 0);
  }
  texts::SetLanguage(texts::Language::kGerman);
}

// An English caption's highlighted letter is its key's: where a word begins with it, else
// its first place; none where the caption has not the letter.
TEST(HotLetterTest, EnglishCaptionsHighlightTheirKeysLetter) {
  texts::SetLanguage(texts::Language::kEnglish);
  struct Case {
    std::string_view caption;
    std::uint16_t code;
    int index;
  } cases[] = {
      {"Yes", Key::kYes, 1},
      {"No", Key::kNo, 1},
      {"Room options", Key::kLowerO, 6},
      {"Reload room", Key::kLowerL, 3},
      {"Reload all", Key::kLowerA, 8},
      {"Teleporter target (Z)", Key::kLowerZ, 20},
      {"Back (Z)", Key::kLowerZ, 7},
      {"OK", Key::Word(0x18, 'd'), 1},  // by the scan code, whatever the character
      {"Help", Key::kLowerS, 0},
      {"Ende", Key::kEscape, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(HotIndexOf(c.caption, c.code), c.index) << c.caption;
  texts::SetLanguage(texts::Language::kGerman);
  EXPECT_EQ(KeyLetterOf(Key::kYes), 'j');
}

}  // namespace
