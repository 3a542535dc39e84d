/*
 * Shows the ten help pages in the main menu's list area and lets the user leaf through them. The
 * page texts are built once, at first use, and DrawHelpPage paints one page from them. ShowHelp
 * picks the first page from the menu's selection, then loops: it turns a key or a button click
 * into a new HelpPage, and redraws only when that number changes. HelpPage outlives the viewer, so
 * a later opening can return to the last page. Text rows and cleared boxes line up only with the
 * text origin at the top left of the screen.
 */
#include "screens/help.h"

#include <string>
#include <vector>

#include "host/cp437.h"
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
// Lies outside 0..9, so it can never be mistaken for a page; ContextPage replaces it with page 0
// before anything is drawn.
constexpr int kNotYetShown = 255;
constexpr int kButtonRepeatLock = 2500;
constexpr int kTextColumn = 1;
constexpr int kHeadingRow = 4;
constexpr std::uint8_t kHeadingColour = 3, kLineColour = 2;

struct HelpLine {
  int row;
  std::string text;
  // Set for lines that stand between two text rows; the page lists leave it out everywhere else.
  bool halfRowHigher = false;
};

struct Page {
  std::string heading;
  std::vector<HelpLine> lines;
};

// Gives a std::string, which can be joined to other strings with +, where a string_view cannot.
std::string Cp(std::string_view text) {
  return std::string(text);
}

// The index of a page matters: ContextPage and kLegendPage pick pages by number, so moving one
// means changing them too. Lines must stay in rows 5 to 14, the part DrawHelpPage clears below the
// heading, and within 38 characters.
std::vector<Page> BuildPages() {
  using namespace FontCode;
  const std::string leftCentreRight{kArrowLeft, kCentreMark, kArrowRight};
  const std::string upDown{kArrowUp, kArrowDown};
  const std::string quotedH = "\"H\"";
  std::vector<Page> pages(kPageCount);
  pages[0] = {"Allgemeines:",
              {{5, "Dieses Programm bräuchte eigentlich"_cp},
               {6, "keine Hilfe,da die Namensgebungen ein-"},
               {7, "deutig sind und die Bedienung kinder-"},
               {8, "leicht ist.Haben sie dennoch Probleme,"},
               {9, "die diese Hilfen nicht beantworten,"},
               {10, "schauen sie erst einmal in die Text-"},
               {11, "datei auf dieser Diskette."}}};
  pages[1] = {"Menüpunkt Start/Ende:"_cp,
              {{6, "Return,Leertaste,linke Maustaste: "},
               {7, "  Startet das eigentliche Spiel. "},
               {9, "ESC,rechte Maustaste: Beendet Kelvo."},
               {11, "Vergeht eine gewisse Zeit ohne Tasten-"},
               {12, "druck,wird auf Demo umgeschaltet."}}};
  pages[2] = {"Menüpunkt Stufe:"_cp,
              {{6, "Mit den Tasten Leertaste,Return," + std::string{kArrowLeft, kArrowRight}},
               {7, "oder den Maustasten ändert man den "_cp},
               {8, "Schwierigkeitsgrad (Geschwindigkeit)."},
               {10, "Je höher der Schwierigkeitsgrad ist,"_cp},
               {11, "desto mehr Punkte erhält man für die"_cp},
               {12, "Kugeln."}}};
  pages[3] = {"Menüpunkt Kulissar:"_cp,
              {{6, "Startet das in Kelvo 1.0 integrierte"},
               {7, "Programm Kulissar 1.0,mit dem man z.B."},
               {8, "Szeneries auswählen oder nach seinen"_cp},
               {9, "Wünschen verändern kann."_cp},
               {11, "Dort bekommen sie mit " + quotedH + Cp(" Hilfe über"_cp)},
               {12, "die Bedienung von Kulissar."}}};
  // The leading blanks put the up and down arrows in the fourth character cell, exactly above and
  // below the centre mark of the row between them.
  pages[4] = {"Menüpunkt Steuerung:"_cp,
              {{6, "  " + leftCentreRight + "  Der Wurm biegt nach rechts bzw."},
               {7, "       links relativ zu sich ab."},
               {8, "   " + std::string{kArrowUp} + "   "},
               {9, "  " + leftCentreRight + Cp("  Der Wurm fährt in die gedrückte"_cp)},
               {10, "   " + std::string{kArrowDown} + "   Richtung."},
               {12, "Mit " + upDown + ",Leertaste oder den Maustasten"},
               {13, "wechseln sie die Einstellung."}}};
  pages[5] = {"Menüpunkt Raum:"_cp,
              {{6, "Mit " + upDown + ",Leertaste oder den Maustasten"},
               {7, "wechseln sie den Raum,in dem sie"},
               {8, "starten wollen.Der gewählte Raum"_cp},
               {9, "wird verkleinert dargestellt."}}};
  pages[6] = {"Direkte Tasteneingaben:",
              {{6, "L:Löscht die Rangliste."_cp},
               {7, "H:Hilfe"},
               {8, "E:Kulissar"},
               {9, "3:Automatik"},
               {10, "A:Anfangsbildschirm"},
               {11, "M:Maus an/aus"},
               {12, "ESC:Beendet Spiel"}}};
  // The two raised lines land on rows 9.5 and 10.5, which leaves equal gaps to row 8 above and row
  // 12 below.
  pages[7] = {"Grundsätzliches zum Spiel:"_cp,
              {{6, "Abbrechen kann man ein Spiel jederzeit"},
               {7, "durch ESC oder durch gleichzeitiges "},
               {8, "Drücken beider Maustasten."_cp},
               {10, "Drücken sie die Leertaste oder die"_cp, true},
               {11, "linke Maustaste für Pause."_cp, true},
               {12, "Der Wurm kann mit den Cursortasten"},
               {13, "oder der Maus gelenkt werden."}}};
  pages[8] = {"Statuszeile beim Spielen:",
              {{6, "Der aktuelle Punktestand wird in der"},
               {7, "Statuszeile angegeben. Der Punkt Platz"},
               {8, "gibt den bisher erreichten Platz an."},
               {10, "\"Kugeln\" gibt die Anzahl der noch zu "},
               {11, "fressenden Kugeln an."}}};
  // Each label starts with a colon because its pictures stand to the left. The rows 6 to 11 must
  // keep the order in which DrawLegendPictures goes down the page.
  pages[9] = {"Legende:",
              {{6, ":Der Wurm"},
               {7, ":Zu fressende Kugeln"},
               {8, ":Mauern[ Nicht gegenrennen! ]"},
               {9, ":Einbahnstrassen"},
               {10, ":Teleporterfeld ( Wurmloch )"},
               {11, ":Verkürzungsfeld"_cp}}};
  return pages;
}

const std::vector<Page>& Pages() {
  // Built on the first call and kept until the program ends, so references to a page stay valid.
  static const std::vector<Page> pages = BuildPages();
  return pages;
}

// The pictures of the legend, one picture row per text row from row 6.
void DrawLegendPictures() {
  PlayfieldX = 2;
  // Centres a tile on text row 6; each later step of one TextRowHeight keeps that centring for the
  // next row.
  PlayfieldY = 6 * TextRowHeight + TextRowHeight / 2 - TileHeight / 2;
  // Columns 0 to 4 get the pictures 9, 2, 2, 2 and 14: two different ends around three equal
  // middle pieces.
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
// Leaves the space left of the labels to the pictures.
constexpr int kLegendLabelColumn = 4;

// The list area from row 3 to row 16 (the list's heading to below its last line).
void ClearListArea() {
  HiddenPointer hidden;
  FillBox(16, 3 * TextRowHeight, 624, 16 * TextRowHeight, 0);
}

// The page that explains the selected entry; the last page shown when nothing is
// selected, and the general page at the first opening.
int ContextPage() {
  // Tested before the selection, so the very first opening shows the general page whatever entry
  // is selected.
  if (HelpPage == kNotYetShown) return 0;
  if (SelectionColumn == 1) return 4;
  if (SelectionColumn == 2) return 5;
  if (SelectionColumn == 0) {
    // Indexed by menu row: row 0 gives page 1 and row 1 page 2, while row 2 gets the general page
    // 0 and row 3 page 3.
    static constexpr int kRowPages[] = {1, 2, 0, 3};
    if (SelectionRow >= 0 && SelectionRow <= 3) return kRowPages[SelectionRow];
  }
  return HelpPage;
}

}  // namespace

void DrawHelpPage(int page) {
  if (page < 0 || page >= kPageCount) return;
  HiddenPointer hidden;
  // Stops short of rows 3 and 15, so the title, the paging hint and the buttons survive a page
  // change.
  FillBox(16, 4 * TextRowHeight, 624, 15 * TextRowHeight - 1, 0);
  const Page& p = Pages()[static_cast<std::size_t>(page)];
  DrawText(kTextColumn, kHeadingRow, kHeadingColour, p.heading);
  const int column = page == kLegendPage ? kLegendLabelColumn : kTextColumn;
  for (const HelpLine& line : p.lines) {
    const int shift = line.halfRowHigher ? TextRowHeight / 2 : 0;
    // Rows are whole numbers, so a half row is reached by moving the origin for one line; the same
    // amount is added back afterwards.
    TextOriginY -= shift;
    DrawText(column, line.row, kLineColour, line.text);
    TextOriginY += shift;
  }
  if (page == kLegendPage) DrawLegendPictures();
}

void ShowHelp() {
  ClearListArea();
  // Drops the caller's buttons, so that a click cannot hit one that is no longer on screen.
  // Without a mouse no others are added.
  ButtonCount = 0;
  if (MousePresent) {
    SetMouseXRange(16, 624);
    SetMouseYRange(3 * TextRowHeight, 16 * TextRowHeight);
    SetMousePos(16, 15 * TextRowHeight);
    const int y = 15 * TextRowHeight + 4 - 2 * AdapterKind;
    const std::string pageCaption =
        FontCode::kSmallArrowLeft + std::string(" Seite wechseln ") + FontCode::kSmallArrowRight;
    // One button leafs both ways: a left click sends Up, which goes back a page, and a right click
    // sends Right, which goes forward.
    AddButton(316, y, 3, 1, 4, Key::kUp, Key::kRight, 0, pageCaption);
    AddButton(446, y, 3, 1, 4, Key::kEscape, NoCode, 0, "Hilfe beenden");
  }
  {
    HiddenPointer hidden;
    DrawText(1, 3, 4, "Online-Hilfe:");
    const std::string arrows{FontCode::kArrowLeft, FontCode::kArrowRight, FontCode::kArrowUp,
                             FontCode::kArrowDown};
    DrawText(1, 15, 2, arrows + Cp(" zum Blättern"_cp));
  }
  HelpPage = ContextPage();
  DrawHelpPage(HelpPage);
  if (MousePresent) ShowMouse();

  for (;;) {
    const MouseState state = PollMouse();
    AnimateLogo();
    std::uint16_t key = NoCode;
    // ReadKey is called only when a key is waiting, so the loop keeps running and the logo keeps
    // moving.
    if (KeyPressed()) {
      key = ReadKey();
    } else {
      key = HitTestButtons(state);
      if (key != NoCode) MouseRepeatLock = kButtonRepeatLock;
    }
    if (key == NoCode) continue;
    // Keys that piled up from a held key are dropped, so paging stops when the key is let go.
    FlushKeyboard();
    const std::uint8_t scan = Key::Scan(key);
    int page = HelpPage;
    if (scan == Scan::kH || key == Key::kF1) {
      // H and F1 lead to the general page from anywhere.
      page = 0;
    } else if (Key::Char(key) == 0) {
      // Only keys without a character get here: keypad digits typed with Num Lock share these scan
      // codes but carry one. Paging wraps round: back from page 0 gives (0 + 9) % 10 = 9, forward
      // from page 9 gives 0.
      if (scan >= Scan::kUp && scan <= Scan::kLeft) page = (HelpPage + kPageCount - 1) % kPageCount;
      if (scan >= Scan::kRight && scan <= Scan::kPageDown) page = (HelpPage + 1) % kPageCount;
    }
    if (page != HelpPage) {
      HelpPage = page;
      DrawHelpPage(HelpPage);
    }
    if (scan == Scan::kEscape || scan == Scan::kReturn) break;
  }

  // The pointer stays visible and its range stays as set above; the caller sets up its own.
  ClearListArea();
  ButtonCount = 0;
}
