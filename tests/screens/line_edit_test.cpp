/*
 * Runs the one-line text editor on short fields with scripted keys and mouse clicks. Edit queues
 * the script and calls LineEdit, which returns when a key or button ends the input; the test then
 * looks at the field, at LastEditKey for how it ended, and at the cells on the screen. InsertMode
 * is global and outlives a call, so tests that depend on it set it themselves or call
 * InitLineEdit.
 */
#include "screens/line_edit.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "host/testing.h"
#include "platform/font.h"
#include "platform/keyboard.h"
#include "screens/buttons.h"
#include "screens_fixture.h"

namespace {

namespace ht = host::testing;
using LineEditTest = ScreensTest;

constexpr int kColumn = 1, kRow = 3;  // cells x 16.., lines 60..79

// Edits field at (kColumn, kRow) with the script's input; the script starts after the
// editor has emptied the keyboard buffer.
template <std::size_t N>
std::string Edit(std::array<char, N>& field, std::string_view script, int start = 1,
                 int clickWidth = static_cast<int>(N)) {
  ht::Feed("wait 1\n" + std::string(script));
  LineEdit(kColumn, kRow, start, 0, 0, static_cast<int>(N), clickWidth, field);
  // The length is given, so zero bytes in the field count and unfilled places show in the
  // comparison.
  return std::string(field.data(), N);
}

// Takes at most five characters; a shorter text leaves zero bytes behind it.
std::array<char, 5> Field(std::string_view text) {
  std::array<char, 5> field{};
  std::copy(text.begin(), text.end(), field.begin());
  return field;
}

TEST_F(LineEditTest, EscLeavesTheFieldAsItWas) {
  auto field = Field("ABCDE");
  EXPECT_EQ(Edit(field, "type XY\nkey Backspace\nkey Del\nkey Esc"), "ABCDE");
  EXPECT_EQ(Key::Scan(LastEditKey), 0x01);

  // The same through the button "Abbrechen".
  AddEditButtons(16, 300);
  // There is no Enter or Esc in this script: the click on the button has to end the editing and
  // discard the typed characters.
  EXPECT_EQ(Edit(field, "type XY\nmove 20 305\ndown left\nwait 10\nup left"), "ABCDE");
  EXPECT_EQ(LastEditKey, 0x011B);
}

TEST_F(LineEditTest, KeysEditTheField) {
  // Positions count from 1. Backspace at 3 removes the B left of the cursor and Del at 2 the B
  // under it, so both turn "ABCDE" into "ACDE " with a blank moved in at the end.
  struct Case {
    const char* name;
    std::string start;
    int position;
    const char* script;
    std::string result;
  } cases[] = {
      {"insert pushes out the last character", "ABCDE", 1, "type XY", "XYABC"},
      {"overwrite", "ABCDE", 1, "key Ins\ntype XY", "XYCDE"},
      {"typing at the last position replaces it", "ABCDE", 1, "key End\ntype Z", "ABCDZ"},
      {"Backspace at position 1 does nothing", "ABCDE", 1, "key Backspace", "ABCDE"},
      {"Backspace deletes left of the cursor", "ABCDE", 3, "key Backspace", "ACDE "},
      {"Del at the end blanks the last character", "ABCDE", 1, "key End\nkey Del", "ABCD "},
      {"Del pulls the rest left", "ABCDE", 2, "key Del", "ACDE "},
      {"the cursor stops at both ends", "ABCDE", 1, "key Left\nkey Left\ntype Q", "QABCD"},
      {"Home and Right", "ABCDE", 4, "key Home\nkey Right\nkey Ins\ntype Q", "AQCDE"},
      {"a start beyond the field is its end", "ABCDE", 9, "key Ins\ntype Q", "ABCDQ"},
      {"zero bytes are replaced one by one", std::string(5, '\0'), 1, "type AB",
       std::string("AB\0\0\0", 5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Some cases press Ins; without this, overwrite mode would carry over into the next one, which
    // may expect inserting.
    InitLineEdit();
    auto field = Field(c.start);
    EXPECT_EQ(Edit(field, std::string(c.script) + "\nkey Enter", c.position), c.result);
    EXPECT_EQ(LastEditKey, Key::kReturn);
  }
}

TEST_F(LineEditTest, InsertModeIsKeptAcrossFields) {
  auto first = Field("ABCDE");
  Edit(first, "key Ins\nkey Enter");
  EXPECT_FALSE(InsertMode);
  auto second = Field("12345");
  // Inserting would have given "X1234"; the 2 in second place shows that overwriting is still on.
  EXPECT_EQ(Edit(second, "type X\nkey Enter"), "X2345");
}

TEST_F(LineEditTest, LetterButtonsTypeCapitalsSmallLettersAndBlanks) {
  AddLetterButtons(16, 280);
  AddEditButtons(16, 300);
  ASSERT_EQ(ButtonCount, 32);
  // Overwriting leaves the untouched x's in place, so the result shows exactly three typed
  // characters: a capital from the left button, a small letter and a blank from the right.
  InsertMode = false;
  auto field = Field("xxxxx");
  const std::string result = Edit(field,
                                  "move 20 285\ndown left\nwait 10\nup left\nwait 10\n"
                                  "move 40 285\ndown right\nwait 10\nup right\nwait 10\n"
                                  "move 540 285\ndown right\nwait 10\nup right\nwait 10\n"
                                  "move 85 305\ndown left\nwait 10\nup left");  // Ok
  EXPECT_EQ(result, "Ab xx");
  EXPECT_EQ(LastEditKey, 0x1C0D);
}

TEST_F(LineEditTest, LeftButtonOnTheFieldMovesTheCursorBothButtonsDoNot) {
  InsertMode = false;
  struct Case {
    const char* name;
    const char* press;
    const char* release;
    int clickWidth;
    std::string result;
  } cases[] = {
      {"left button on cell 3", "down left", "up left", 5, "xxQxx"},
      {"both buttons", "down left\ndown right", "up left\nup right", 5, "Qxxxx"},
      {"cell 3 beyond the click width", "down left", "up left", 2, "Qxxxx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto field = Field("xxxxx");
    // x = 56 lies in column 56 / 16 = 3. The field starts in column 1, so this is its third cell,
    // and the Q typed after the click shows where the cursor stood.
    const std::string script = std::string("move 56 65\n") + c.press + "\nwait 5\n" + c.release +
                               "\nwait 5\ntype Q\nkey Enter";
    EXPECT_EQ(Edit(field, script, 1, c.clickWidth), c.result);
  }
}

TEST_F(LineEditTest, EmptyCellsShowDotsAndTypedCharactersReplaceThem) {
  // The dots and letters compared here come from the font, so without it the test would prove
  // nothing.
  if (!fontLoaded_) GTEST_SKIP() << "the font has not been built";
  DrawChar(0, 10, 2, '.');
  const std::string dot = CellPixels(0, 10);
  DrawChar(0, 11, 2, 'A');
  const std::string letterA = CellPixels(0, 11);
  // Zero bytes and blanks are mixed because both count as empty and must show the same dot.
  std::array<char, 5> field = {'\0', ' ', '\0', ' ', '\0'};
  Edit(field, "type A\nkey Esc");
  EXPECT_EQ(CellPixels(kColumn, kRow), letterA);
  // Cell 2 holds the cursor.
  for (int cell = 3; cell <= 5; ++cell)
    EXPECT_EQ(CellPixels(kColumn + cell - 1, kRow), dot) << cell;
}

TEST_F(LineEditTest, AnEmptyFieldEndsAtOnce) {
  std::array<char, 0> field{};
  // No input is queued, so the call has to return by itself; it reports the same scan code as Esc.
  LineEdit(kColumn, kRow, 1, 0, 0, 0, 0, field);
  EXPECT_EQ(Key::Scan(LastEditKey), 0x01);
}

}  // namespace
