/*
 * Draws the high-score list line by line from the stored entries and adds a finished game's result
 * to it. DrawScoreLine hides the pointer and passes a line on to its helper; the helpers share one
 * layout measured from kListColumn and kListRow. EnterHighScoreName makes the entry, draws the
 * list, lets LineEdit take the name on top of the new line and saves the list last.
 */
#include "screens/high_scores.h"

#include <algorithm>
#include <array>
#include <string>

#include "game/game.h"
#include "host/cp437.h"
#include "host/texts.h"
#include "platform/font.h"
#include "platform/mouse.h"
#include "platform/number_text.h"
#include "platform/video.h"
#include "scenery/highscores.h"
#include "screens/buttons.h"
#include "screens/line_edit.h"

namespace {

constexpr int kListColumn = 1;
constexpr int kListRow = 3;
constexpr int kMissedLine = 11;
constexpr int kClearLine = 12;
constexpr std::uint8_t kNormal = 2, kHighlight = 4, kHeading = 3;

void Text(int column, int line, std::uint8_t colour, std::string_view text) {
  DrawText(kListColumn + column, kListRow + line, colour, text);
}

// Blanks the list's columns 0..37 of line: a score or a time wider than its field leaves
// nothing behind for a narrower one drawn later.
void ClearLine(int line) {
  // The fields end at column 37: points in 20..25, hours and colon in 27..29, minutes in 30..31,
  // day and point in 33..35, month in 36..37.
  constexpr int kLineColumns = 38;
  // A text column is 16 pixels wide, while TextOriginX counts in steps of 8. With an origin of 0
  // the box runs from 16 to 16 + 608 - 1 = 623.
  const int x = 8 * (TextOriginX + 2 * kListColumn);
  const int y = TextOriginY + (kListRow + line) * TextRowHeight;
  const int glyphHeight = AdapterKind == 1 ? 16 : 11;
  FillBox(x, y, x + 16 * kLineColumns - 1, y + glyphHeight - 1, 0);
}

// One name character on a cleared line; a character the font cannot show stays blank.
void NameChar(int column, int line, std::uint8_t colour, char ch) {
  DrawChar(kListColumn + column, kListRow + line, colour, static_cast<std::uint8_t>(ch));
}

void DrawPlace(int p) {
  ClearLine(p);
  const HighScoreEntry entry = GetEntry(p);
  const std::uint8_t colour = p == place ? kHighlight : kNormal;
  for (int i = 0; i < static_cast<int>(kEntryNameLength); ++i) {
    const char ch =
        i < static_cast<int>(entry.name.size()) ? entry.name[static_cast<std::size_t>(i)] : ' ';
    NameChar(i, p, colour, ch);
  }
  const std::uint16_t time = TimeHalf(entry.date);
  const std::uint16_t date = DateHalf(entry.date);
  Text(20, p, colour, RightAligned(entry.points, 6));
  Text(27, p, colour, RightAligned(TimeHours(time), 2) + ":");
  Text(30, p, colour, TwoDigits(TimeMinutes(time)));
  Text(33, p, colour, RightAligned(DateDay(date), 2) + ".");
  Text(36, p, colour, TwoDigits(DateMonth(date)));
}

void DrawLastClearing() {
  const PackedDateTime cleared = LastClearDate();
  const std::uint16_t time = TimeHalf(cleared);
  const std::uint16_t date = DateHalf(cleared);
  Text(0, kClearLine, kNormal, texts::T("scores.cleared"));
  Text(17, kClearLine, kNormal, RightAligned(TimeHours(time), 2) + ":");
  Text(20, kClearLine, kNormal, TwoDigits(TimeMinutes(time)));
  Text(25, kClearLine, kNormal, RightAligned(DateDay(date), 2) + ".");
  Text(28, kClearLine, kNormal, TwoDigits(DateMonth(date)) + ".");
  Text(31, kClearLine, kNormal, std::to_string(DateYear(date) + kFirstDateYear));
}

}  // namespace

void DrawScoreLine(int line) {
  HiddenPointer hidden;
  if (line == 0) {
    Text(0, 0, kHeading, texts::T("scores.heading"));
  } else if (line >= 1 && line <= 10) {
    DrawPlace(line);
  } else if (line == kMissedLine) {
    ClearLine(kMissedLine);
    if (place == kPlaceMissed)
      Text(0, kMissedLine, kHighlight,
           std::string(texts::T("scores.reached")) + RightAligned(points, 6));
    else
      Text(0, kMissedLine, 0, std::string(27, ' '));
  } else if (line == kClearLine) {
    DrawLastClearing();
  }
}

void EnterHighScoreName(std::int32_t resultPoints, int resultPlace) {
  if (resultPlace < 1 || resultPlace > 10) return;
  // Opening comes first, because the setters below write straight into this place.
  OpenPlace(resultPlace);
  SetEntryPoints(resultPlace, resultPoints);
  SetEntryDate(resultPlace, ClockNow());
  // Starts as zero bytes, which LineEdit shows as dots. Escape leaves them unchanged, yet the
  // result is still entered and saved.
  std::array<char, kEntryNameLength> name{};
  // These lines fill rows 3..13; rows 14 and 15 are left to the buttons.
  for (int line = 0; line <= 10; ++line) DrawScoreLine(line);
  const bool mouse = MousePresent;
  if (mouse) {
    ButtonCount = 0;
    // The 27 letter buttons and 5 edit buttons make 32, within kMaxButtons.
    AddLetterButtons(16, 14 * TextRowHeight);
    AddEditButtons(16, 15 * TextRowHeight);
    SetMouseXRange(16, 624);
    SetMouseYRange(3 * TextRowHeight, 16 * TextRowHeight);
    SetMousePos(16, 14 * TextRowHeight);
    ShowMouse();
  }
  LineEdit(kListColumn, kListRow + resultPlace, 1, kNormal, kHighlight,
           static_cast<int>(name.size()), static_cast<int>(name.size()), name);
  if (mouse) {
    ButtonCount = 0;
    HideMouse();
  }
  const std::string_view typed(name.data(), name.size());
  SetEntryName(resultPlace, typed);
  // Entry 0 is the best result ever, and a tie leaves it alone: 500 against a stored 500 changes
  // nothing. The clock is read again, so its date can be later than the list entry's by the time
  // spent typing.
  if (GetEntryPoints(0) < resultPoints) {
    SetEntryPoints(0, resultPoints);
    SetEntryDate(0, ClockNow());
    SetEntryName(0, typed);
  }
  WriteHighScores();
}
