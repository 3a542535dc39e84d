/*
 * Draws a two-page help as a full screen and runs its own input loop until the user closes it.
 * PageLines makes the rows, Built keeps them for each language and page, and EditorHelpLines hands
 * out views into that store for DrawEditorHelpPage. ShowEditorHelp has to set the origins first,
 * since the buttons and the page drawing take their places from them. The page number outlasts the
 * screen in EditorHelpPage, but the caller's origins, video mode and button table do not, so the
 * caller must rebuild its own screen afterwards.
 */
#include "editor/editor_help.h"

#include <array>
#include <string>
#include <vector>

#include "host/cp437.h"
#include "host/host.h"
#include "host/texts.h"
#include "platform/font.h"
#include "platform/font_codes.h"
#include "platform/keyboard.h"
#include "platform/keys.h"
#include "platform/mouse.h"
#include "platform/pictures.h"
#include "platform/video.h"
#include "screens/buttons.h"

int EditorHelpPage = 0;

namespace {

// Sizes the store in Built, bounds EditorHelpLines and wraps the paging. A higher count also needs
// a branch in PageLines, because a page without rows would be built again at every call.
constexpr int kPageCount = 2;
constexpr std::uint8_t kHeading = 7, kSubHeading = 3, kLine = 2;

struct Line {
  int row;
  std::uint8_t colour;
  std::string text;
};

std::vector<Line> PageLines(int page) {
  using texts::T;
  // Copies the text into a string, so a row may be put together from temporaries, as the one with
  // the arrows is.
  auto line = [](int row, std::uint8_t colour, std::string_view text) {
    return Line{row, colour, std::string(text)};
  };
  if (page == 0)
    return {
        line(1, kHeading, T("rhelp.walls")),
        line(2, kSubHeading, T("rhelp.keyboard")),
        line(3, kLine, T("rhelp.0.3")),
        // The font's arrows left, right, up and down.
        line(4, kLine, " \x89\x87\x88\x8A" + std::string(T("rhelp.0.4"))),
        line(5, kLine, T("rhelp.0.5")),
        line(6, kLine, T("rhelp.0.6")),
        line(7, kLine, T("rhelp.0.7")),
        line(8, kLine, T("rhelp.0.8")),
        line(9, kLine, T("rhelp.0.9")),
        line(10, kLine, T("rhelp.0.10")),
        line(11, kLine, T("rhelp.0.11")),
        line(13, kSubHeading, T("rhelp.mouse")),
        line(14, kLine, T("rhelp.0.14")),
        line(15, kLine, T("rhelp.0.15")),
        line(16, kLine, T("rhelp.0.16")),
        line(17, kLine, T("rhelp.0.17")),
        line(18, kLine, T("rhelp.0.18")),
        line(19, kLine, T("rhelp.0.19")),
    };
  if (page == 1)
    return {
        line(1, kHeading, T("rhelp.choose")),
        line(2, kSubHeading, T("rhelp.keyboard")),
        line(3, kLine, T("rhelp.1.3")),
        line(4, kSubHeading, T("rhelp.mouse")),
        line(5, kLine, T("rhelp.1.5")),
        line(7, kHeading, T("rhelp.change")),
        line(8, kSubHeading, T("rhelp.keyboard")),
        line(9, kLine, T("rhelp.1.9")),
        line(10, kSubHeading, T("rhelp.mouse")),
        line(11, kLine, T("rhelp.1.11")),
        line(12, kLine, T("rhelp.1.12")),
        line(13, kLine, T("rhelp.1.13")),
        line(14, kLine, T("rhelp.1.14")),
        line(16, kLine, T("rhelp.1.16")),
        line(17, kLine, T("rhelp.1.17")),
    };
  return {};
}

// The lines of each page in each language, built at their first use.
struct BuiltPage {
  std::vector<Line> lines;
  std::vector<EditorHelpLine> views;
};

const BuiltPage& Built(int page) {
  static BuiltPage built[texts::kLanguageCount][kPageCount];
  // The page is an unchecked index here; EditorHelpLines has already turned away anything but 0
  // and 1.
  BuiltPage& b = built[static_cast<std::size_t>(texts::CurrentLanguage())][page];
  if (b.views.empty()) {
    b.lines = PageLines(page);
    // The views point into the strings of b.lines. They stay valid because the store is static and
    // an entry's lines are never touched again once its views are filled.
    for (const Line& l : b.lines) b.views.push_back({l.row, l.colour, l.text});
  }
  return b;
}

// The origins of the help screen: picture grid at (2, 10), text grid at (3, 15).
void SetHelpOrigins() {
  PlayfieldX = 2;
  PlayfieldY = 10;
  TextOriginX = 3;
  TextOriginY = 15;
}

// Scan codes of the cursor block that page: Up, PgUp, keypad minus, Left and Right, End,
// Down, PgDn, whatever character they deliver.
bool IsPagingKey(std::uint16_t key) {
  // Between the two ranges lies the code of the keypad's middle key, which therefore does not turn
  // the page.
  const std::uint8_t scan = Key::Scan(key);
  return (scan >= Scan::kUp && scan <= Scan::kLeft) ||
         (scan >= Scan::kRight && scan <= Scan::kPageDown);
}

}  // namespace

std::span<const EditorHelpLine> EditorHelpLines(int page) {
  if (page < 0 || page >= kPageCount) return {};
  return Built(page).views;
}

void InitEditorHelp() {
  EditorHelpPage = 0;
}

void DrawEditorHelpPage(int page) {
  HiddenPointer hidden;
  // At text origin (3, 15) the box runs from x = 24 to 616 and starts one row down, so the heading
  // on row 0 stays.
  FillBox(8 * TextOriginX, TextOriginY + TextRowHeight, 8 * (TextOriginX + 74),
          19 * TextRowHeight + TextOriginY, 0);
  for (const EditorHelpLine& line : EditorHelpLines(page))
    DrawText(0, line.row, line.colour, line.text);
}

void ShowEditorHelp() {
  SetHelpOrigins();
  if (MousePresent) HideMouse();
  // BIOS mode 10h has 640 x 350 pixels, mode 12h has 640 x 480.
  SetVideoMode(AdapterKind == 2 ? 0x10 : 0x12);
  DrawFrame(-1, -1, 76, 53, 3);

  ButtonCount = 0;
  if (MousePresent) {
    SetMousePos(16 * TextOriginX + 5, 38 * TileHeight + TextOriginY);
    ButtonCount = 0;
    const int y = 20 * TextRowHeight + TextOriginY;
    const std::string pageCaption = FontCode::kSmallArrowLeft +
                                    (" " + std::string(texts::T("help.change_page")) + " ") +
                                    FontCode::kSmallArrowRight;
    // Both codes are paging keys, so either mouse button turns the page.
    AddButton(16 * TextOriginX + 300, y, 3, 1, 4, Key::kUp, Key::kRight, 0, pageCaption);
    AddButton(16 * TextOriginX + 430, y, 3, 1, 4, Key::kEscape, NoCode, 0, texts::T("help.close"));
  }
  DrawText(0, 0, 4, texts::T("help.online"));
  const std::string arrows{FontCode::kArrowLeft, FontCode::kArrowRight, FontCode::kArrowUp,
                           FontCode::kArrowDown};
  DrawText(0, 20, 2, arrows + std::string(texts::T("help.turn")));

  if (MousePresent) ShowMouse();
  // Any value but 1 opens the first page, whatever was left in the global.
  if (EditorHelpPage != 1) EditorHelpPage = 0;
  DrawEditorHelpPage(EditorHelpPage);

  for (;;) {
    std::uint16_t key = KeyPressed() ? ReadKey() : NoCode;
    // The mouse is asked only when no key was waiting, so at most one action is handled in a
    // round.
    if (key == NoCode) key = HitTestButtons(PollMouse());
    // A close of the window goes to the room editor's end question.
    if (host::CloseRequested()) break;
    if (key == NoCode) continue;
    if (IsPagingKey(key)) {
      // Each paging key steps forward; with two pages that is the same as stepping back.
      EditorHelpPage = (EditorHelpPage + 1) % kPageCount;
      DrawEditorHelpPage(EditorHelpPage);
    }
    const std::uint8_t scan = Key::Scan(key);
    if (scan == Scan::kEscape || scan == Scan::kReturn) break;
  }

  FlushKeyboard();
  ButtonCount = 0;
}
