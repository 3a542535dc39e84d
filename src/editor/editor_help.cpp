#include "editor/editor_help.h"

#include <array>
#include <string>

#include "host/cp437.h"
#include "host/host.h"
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

constexpr int kPageCount = 2;
constexpr std::uint8_t kHeading = 7, kSubHeading = 3, kLine = 2;

// The texts with letters beyond ASCII, in code page 437.
constexpr auto kLeerOrDelete = "   leer ist,sonst löscht es das Feld."_cp;
constexpr auto kDauerloeschen = " Entf(Del) schaltet Dauerlöschen ein."_cp;
constexpr auto kRightDeletes = " rechte Maustaste - löschen"_cp;
constexpr auto kPositionAndPress = " Positionieren,linke Taste drücken."_cp;
constexpr auto kPress = " drücken."_cp;
constexpr auto kFurtherHelp = "Für weitergehende Hilfe schauen sie "_cp;
constexpr auto kDauerloeschenEnd = "  Dauerlöschen."_cp;
constexpr auto kChooseWallType = " Mit /,x wählen sie den Mauertyp aus."_cp;
constexpr auto kChangeWallType = "  Mit /,x verändern sie den Mauertyp."_cp;
constexpr auto kToPage = " zum Blättern"_cp;
constexpr auto kUndoRedo = " R nimmt zurück, W wiederholt."_cp;

constexpr std::array<EditorHelpLine, 18> kPage0 = {{
    {1, kHeading, "Das Mauernsetzen:"},
    {2, kSubHeading, "Tastatur:"},
    {3, kLine, "(Rollen=Scroll-lock muss aus sein)"},
    // The font's arrows left, right, up and down.
    {4, kLine, " \x89\x87\x88\x8A zum Bewegen des Cursors."},
    {5, kLine, " Leertaste setzt Stein,wenn das Feld"},
    {6, kLine, kLeerOrDelete.view()},
    {7, kLine, " Einfg(INS) schaltet Dauersetzen ein."},
    {8, kLine, kDauerloeschen.view()},
    {9, kLine, " Return deaktiviert Dauersetzen und "},
    {10, kLine, kDauerloeschenEnd.view()},
    {11, kLine, kChooseWallType.view()},
    {13, kSubHeading, "Maus:"},
    {14, kLine, " Durch Mausbewegung positionieren Sie"},
    {15, kLine, " den Cursor."},
    {16, kLine, " linke Maustaste - setzen"},
    {17, kLine, kRightDeletes.view()},
    {18, kLine, " T testet, K kopiert den Raum."},
    {19, kLine, kUndoRedo.view()},
}};

constexpr std::array<EditorHelpLine, 15> kPage1 = {{
    {1, kHeading, "Die Mauerauswahl:"},
    {2, kSubHeading, "Tastatur:"},
    {3, kLine, kChangeWallType.view()},
    {4, kSubHeading, "Maus:"},
    {5, kLine, kPositionAndPress.view()},
    {7, kHeading, "Raum wechseln:"},
    {8, kSubHeading, "Tastatur:"},
    {9, kLine, "  Tab,Shift-Tab."},
    {10, kSubHeading, "Maus:"},
    {11, kLine, " Auf Button \"Raum wechseln\" oder"},
    {12, kLine, " \"Raum:...\" in der Statuszeile gehen,"},
    {13, kLine, " dort rechte oder linke Maustaste"},
    {14, kLine, kPress.view()},
    {16, kLine, kFurtherHelp.view()},
    {17, kLine, "bitte in die Dokumentation KELVO.TXT."},
}};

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
  const std::uint8_t scan = Key::Scan(key);
  return (scan >= Scan::kUp && scan <= Scan::kLeft) ||
         (scan >= Scan::kRight && scan <= Scan::kPageDown);
}

}  // namespace

std::span<const EditorHelpLine> EditorHelpLines(int page) {
  if (page == 0) return kPage0;
  if (page == 1) return kPage1;
  return {};
}

void InitEditorHelp() {
  EditorHelpPage = 0;
}

void DrawEditorHelpPage(int page) {
  HiddenPointer hidden;
  FillBox(8 * TextOriginX, TextOriginY + TextRowHeight, 8 * (TextOriginX + 74),
          19 * TextRowHeight + TextOriginY, 0);
  for (const EditorHelpLine& line : EditorHelpLines(page))
    DrawText(0, line.row, line.colour, line.text);
}

void ShowEditorHelp() {
  SetHelpOrigins();
  if (MousePresent) HideMouse();
  SetVideoMode(AdapterKind == 2 ? 0x10 : 0x12);
  DrawFrame(-1, -1, 76, 53, 3);

  ButtonCount = 0;
  if (MousePresent) {
    SetMousePos(16 * TextOriginX + 5, 38 * TileHeight + TextOriginY);
    ButtonCount = 0;
    const int y = 20 * TextRowHeight + TextOriginY;
    const std::string pageCaption =
        FontCode::kSmallArrowLeft + std::string(" Seite wechseln ") + FontCode::kSmallArrowRight;
    AddButton(16 * TextOriginX + 300, y, 3, 1, 4, Key::kUp, Key::kRight, 0, pageCaption);
    AddButton(16 * TextOriginX + 430, y, 3, 1, 4, Key::kEscape, NoCode, 0, "Hilfe beenden");
  }
  DrawText(0, 0, 4, "Online-Hilfe:");
  const std::string arrows{FontCode::kArrowLeft, FontCode::kArrowRight, FontCode::kArrowUp,
                           FontCode::kArrowDown};
  DrawText(0, 20, 2, arrows + std::string(kToPage.view()));

  if (MousePresent) ShowMouse();
  if (EditorHelpPage != 1) EditorHelpPage = 0;
  DrawEditorHelpPage(EditorHelpPage);

  for (;;) {
    std::uint16_t key = KeyPressed() ? ReadKey() : NoCode;
    if (key == NoCode) key = HitTestButtons(PollMouse());
    // A close of the window goes to the room editor's end question.
    if (host::CloseRequested()) break;
    if (key == NoCode) continue;
    if (IsPagingKey(key)) {
      EditorHelpPage = (EditorHelpPage + 1) % kPageCount;
      DrawEditorHelpPage(EditorHelpPage);
    }
    const std::uint8_t scan = Key::Scan(key);
    if (scan == Scan::kEscape || scan == Scan::kReturn) break;
  }

  FlushKeyboard();
  ButtonCount = 0;
}
