/*
 * Shows the ten help pages over the main menu's list area and turns them until Esc or Enter.
 * ShowHelp clears the area, puts up two mouse buttons, lets ContextPage choose the first page from
 * the menu's selection and then loops over keys and button codes, which pass through the same
 * tests. DrawHelpPage takes its text from Pages, which builds a language's set at its first use.
 * HelpPage holds the page on screen and outlives the viewer, so a later opening can return to it.
 */
#include "screens/help.h"

#include <string>
#include <vector>

#include "host/cp437.h"
#include "host/texts.h"
#include "logo/logo.h"
#include "platform/font.h"
#include "platform/font_codes.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/pictures.h"
#include "platform/video.h"
#include "screens/buttons.h"
#include "screens/menu_state.h"
#include "screens/title.h"

namespace {

constexpr int kPageCount = 10;
// While HelpPage has this value, ContextPage answers 0 whatever entry is selected; ShowHelp then
// stores the real page number over it.
constexpr int kNotYetShown = 255;
constexpr int kButtonRepeatLock = 2500;
constexpr int kTextColumn = 1;
constexpr int kHeadingRow = 4;
constexpr std::uint8_t kHeadingColour = 3, kLineColour = 2;

struct HelpLine {
  int row;
  std::string text;
  // Raises the line by half of TextRowHeight; two lines of page 7 use it.
  bool halfRowHigher = false;
};

struct Page {
  std::string heading;
  std::vector<HelpLine> lines;
};

std::string Cp(std::string_view text) {
  return std::string(text);
}

// Each entry pairs a text row with its string, and a row left out stays blank, such as rows 8 and
// 10 of page 1. Rows must stay within 5..14: the heading takes row 4, and DrawHelpPage clears
// nothing below row 14.
std::vector<Page> BuildPages() {
  using namespace FontCode;
  using texts::T;
  const std::string leftCentreRight{kArrowLeft, kCentreMark, kArrowRight};
  // The braces list the characters one by one; in parentheses the two would be taken as a count
  // and a fill character.
  const std::string upDown{kArrowUp, kArrowDown};
  const std::string quotedH = "\"H\"";
  const std::string withUpDown = Cp(T("help.with")) + upDown + Cp(T("help.with_keys"));
  std::vector<Page> pages(kPageCount);
  pages[0] = {Cp(T("help.0.h")),
              {{5, Cp(T("help.0.5"))},
               {6, Cp(T("help.0.6"))},
               {7, Cp(T("help.0.7"))},
               {8, Cp(T("help.0.8"))},
               {9, Cp(T("help.0.9"))},
               {10, Cp(T("help.0.10"))},
               {11, Cp(T("help.0.11"))}}};
  pages[1] = {Cp(T("help.1.h")),
              {{6, Cp(T("help.1.6"))},
               {7, Cp(T("help.1.7"))},
               {9, Cp(T("help.1.9"))},
               {11, Cp(T("help.1.11"))},
               {12, Cp(T("help.1.12"))}}};
  pages[2] = {Cp(T("help.2.h")),
              {{6, Cp(T("help.2.6")) + std::string{kArrowLeft, kArrowRight}},
               {7, Cp(T("help.2.7"))},
               {8, Cp(T("help.2.8"))},
               {10, Cp(T("help.2.10"))},
               {11, Cp(T("help.2.11"))},
               {12, Cp(T("help.2.12"))}}};
  pages[3] = {Cp(T("help.3.h")),
              {{6, Cp(T("help.3.6"))},
               {7, Cp(T("help.3.7"))},
               {8, Cp(T("help.3.8"))},
               {9, Cp(T("help.3.9"))},
               {11, Cp(T("help.3.11a")) + quotedH + Cp(T("help.3.11b"))},
               {12, Cp(T("help.3.12"))}}};
  pages[4] = {Cp(T("help.4.h")),
              {{6, "  " + leftCentreRight + Cp(T("help.4.6"))},
               {7, Cp(T("help.4.7"))},
               {8, "   " + std::string{kArrowUp} + "   "},
               {9, "  " + leftCentreRight + Cp(T("help.4.9"))},
               {10, "   " + std::string{kArrowDown} + Cp(T("help.4.10"))},
               {12, withUpDown},
               {13, Cp(T("help.4.13"))}}};
  pages[5] = {
      Cp(T("help.5.h")),
      {{6, withUpDown}, {7, Cp(T("help.5.7"))}, {8, Cp(T("help.5.8"))}, {9, Cp(T("help.5.9"))}}};
  pages[6] = {Cp(T("help.6.h")),
              {{6, Cp(T("help.6.6"))},
               {7, Cp(T("help.6.7"))},
               {8, Cp(T("help.6.8"))},
               {9, Cp(T("help.6.9"))},
               {10, Cp(T("help.6.10"))},
               {11, Cp(T("help.6.11"))},
               {12, Cp(T("help.6.12"))}}};
  pages[7] = {Cp(T("help.7.h")),
              {{6, Cp(T("help.7.6"))},
               {7, Cp(T("help.7.7"))},
               {8, Cp(T("help.7.8"))},
               {10, Cp(T("help.7.10")), true},
               {11, Cp(T("help.7.11")), true},
               {12, Cp(T("help.7.12"))},
               {13, Cp(T("help.7.13"))}}};
  pages[8] = {Cp(T("help.8.h")),
              {{6, Cp(T("help.8.6"))},
               {7, Cp(T("help.8.7"))},
               {8, Cp(T("help.8.8"))},
               {10, Cp(T("help.8.10"))},
               {11, Cp(T("help.8.11"))}}};
  pages[9] = {Cp(T("help.9.h")),
              {{6, Cp(T("help.9.6"))},
               {7, Cp(T("help.9.7"))},
               {8, Cp(T("help.9.8"))},
               {9, Cp(T("help.9.9"))},
               {10, Cp(T("help.9.10"))},
               {11, Cp(T("help.9.11"))}}};
  return pages;
}

// The pages in the current language, built once for each.
const std::vector<Page>& Pages() {
  // An empty vector marks a language not yet built, which works because BuildPages returns ten
  // pages. References handed out stay valid, since a slot is filled once and the array has a fixed
  // size.
  static std::vector<Page> pages[texts::kLanguageCount];
  std::vector<Page>& built = pages[static_cast<std::size_t>(texts::CurrentLanguage())];
  if (built.empty()) built = BuildPages();
  return built;
}

// The pictures of the legend, one picture row per text row from row 6.
void DrawLegendPictures() {
  PlayfieldX = 2;
  // Centres a tile on the height of text row 6: a row height of 20 and a tile height of 14 would
  // give 120 + 10 - 7 = 123. The steps of TextRowHeight that follow keep the pictures level with
  // the labels in rows 6 to 11. PlayfieldX and PlayfieldY keep their new values on return.
  PlayfieldY = 6 * TextRowHeight + TextRowHeight / 2 - TileHeight / 2;
  for (int c = 0; c <= 4; ++c) DrawWormPicture(c, 0, c == 0 ? 9 : c == 4 ? 14 : 2, 2);
  PlayfieldY += TextRowHeight;
  DrawBallPicture(0, 0, 1, 4);
  DrawBallPicture(2, 0, 1, 5);
  DrawBallPicture(4, 0, 1, 2);
  PlayfieldY += TextRowHeight;
  DrawWallPicture(0, 0, 9, 7);
  DrawWallPicture(2, 0, 10, 7);
  DrawWallPicture(4, 0, 12, 7);
  PlayfieldY += TextRowHeight;
  DrawWallPicture(0, 0, 4, 7);
  DrawWallPicture(1, 0, 6, 7);
  DrawWallPicture(2, 0, 3, 7);
  DrawWallPicture(3, 0, 5, 7);
  PlayfieldY += TextRowHeight;
  DrawWallPicture(2, 0, 1, 7);
  PlayfieldY += TextRowHeight;
  DrawWallPicture(2, 0, 7, 7);
}

constexpr int kLegendPage = 9;
constexpr int kLegendLabelColumn = 4;

// The list area from row 3 to row 16 (the list's heading to below its last line).
void ClearListArea() {
  HiddenPointer hidden;
  FillBox(16, 3 * TextRowHeight, 624, 16 * TextRowHeight, 0);
}

// The page that explains the selected entry; the last page shown when nothing is
// selected, and the general page at the first opening.
int ContextPage() {
  if (HelpPage == kNotYetShown) return 0;
  if (SelectionColumn == 1) return 4;
  if (SelectionColumn == 2) return 5;
  if (SelectionColumn == 0) {
    // Indexed by SelectionRow: row 0 gives page 1, row 2 gives page 0. A row outside 0..3 falls
    // through to the page shown last.
    static constexpr int kRowPages[] = {1, 2, 0, 3};
    if (SelectionRow >= 0 && SelectionRow <= 3) return kRowPages[SelectionRow];
  }
  return HelpPage;
}

}  // namespace

void DrawHelpPage(int page) {
  if (page < 0 || page >= kPageCount) return;
  HiddenPointer hidden;
  // The box ends one pixel above row 15, so the hint and the buttons there survive a change of
  // page.
  FillBox(16, 4 * TextRowHeight, 624, 15 * TextRowHeight - 1, 0);
  const Page& p = Pages()[static_cast<std::size_t>(page)];
  DrawText(kTextColumn, kHeadingRow, kHeadingColour, p.heading);
  const int column = page == kLegendPage ? kLegendLabelColumn : kTextColumn;
  for (const HelpLine& line : p.lines) {
    const int shift = line.halfRowHigher ? TextRowHeight / 2 : 0;
    // Moving the text origin shifts this line alone; the same amount must be added back before the
    // next line is drawn.
    TextOriginY -= shift;
    DrawText(column, line.row, kLineColour, line.text);
    TextOriginY += shift;
  }
  if (page == kLegendPage) DrawLegendPictures();
}

void ShowHelp() {
  ClearListArea();
  // AddButton registers at the next index, so earlier buttons have to go first, or HitTestButtons
  // could still answer with their codes.
  ButtonCount = 0;
  if (MousePresent) {
    SetMouseXRange(16, 624);
    SetMouseYRange(3 * TextRowHeight, 16 * TextRowHeight);
    SetMousePos(16, 15 * TextRowHeight);
    // Sets the buttons slightly below the top of row 15: with AdapterKind 1 the offset is 4 - 2 =
    // 2 pixels.
    const int y = 15 * TextRowHeight + 4 - 2 * AdapterKind;
    // The parentheses make a std::string first; without them the arrow character would be added to
    // the literal's address instead of being joined to the text.
    const std::string pageCaption = FontCode::kSmallArrowLeft +
                                    (" " + Cp(texts::T("help.change_page")) + " ") +
                                    FontCode::kSmallArrowRight;
    // A left click sends Up and a right click sends Right, so this one button turns back and
    // forward through the scan code tests in the loop.
    AddButton(316, y, 3, 1, 4, Key::kUp, Key::kRight, 0, pageCaption);
    AddButton(446, y, 3, 1, 4, Key::kEscape, NoCode, 0, texts::T("help.close"));
  }
  {
    HiddenPointer hidden;
    DrawText(1, 3, 4, texts::T("help.online"));
    const std::string arrows{FontCode::kArrowLeft, FontCode::kArrowRight, FontCode::kArrowUp,
                             FontCode::kArrowDown};
    DrawText(1, 15, 2, arrows + Cp(texts::T("help.turn")));
  }
  HelpPage = ContextPage();
  DrawHelpPage(HelpPage);
  if (MousePresent) ShowMouse();

  for (;;) {
    const MouseState state = PollMouse();
    AnimateLogo();
    std::uint16_t key = NoCode;
    if (KeyPressed()) {
      key = ReadKey();
    } else {
      key = HitTestButtons(state);
      if (key != NoCode) MouseRepeatLock = kButtonRepeatLock;
    }
    if (key == NoCode) continue;
    // Drops the keys still waiting behind this one, so that a held cursor key does not go on
    // turning pages after it is let go.
    FlushKeyboard();
    const std::uint8_t scan = Key::Scan(key);
    int page = HelpPage;
    // Comparing the scan code accepts H in upper and lower case.
    if (scan == Scan::kH || key == Key::kF1) {
      page = 0;
    } else if (Key::Char(key) == 0) {
      // A code with a character does not get here, so a digit typed on the numeric pad, which
      // shares its scan code with a cursor key, turns no page. The range also takes in Page Up.
      // Adding kPageCount - 1 steps back without a negative remainder: page 0 goes to (0 + 9) % 10
      // = 9.
      if (scan >= Scan::kUp && scan <= Scan::kLeft) page = (HelpPage + kPageCount - 1) % kPageCount;
      // End and Down lie in this range too; page 9 wraps to (9 + 1) % 10 = 0.
      if (scan >= Scan::kRight && scan <= Scan::kPageDown) page = (HelpPage + 1) % kPageCount;
    }
    if (page != HelpPage) {
      HelpPage = page;
      DrawHelpPage(HelpPage);
    }
    if (scan == Scan::kEscape || scan == Scan::kReturn) break;
  }

  ClearListArea();
  ButtonCount = 0;
}
