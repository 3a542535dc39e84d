// The room editor's help: its two pages to the byte, paging by key and button, leaving,
// and the page kept for the next opening.
#include "editor/editor_help.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "form_fixture.h"
#include "host/cp437.h"
#include "platform/keyboard.h"
#include "platform/keys.h"

namespace form_test {
namespace {

// One expected help line. The text is UTF-8 here and goes through Cp437 before it is compared,
// since the help and the screen hold code page 437 bytes.
struct Line {
  int row;
  std::uint8_t colour;
  std::string text;  // UTF-8
};

// These are already font codes, so they are joined to converted text as they are and must not pass
// through FromUtf8 themselves.
const std::string kArrows = "\x89\x87\x88\x8A";  // the font's left, right, up, down

// The pages as the help must show them.
const std::vector<Line> kExpectedPage0 = {
    {1, 7, "Das Mauernsetzen:"},
    {2, 3, "Tastatur:"},
    {3, 2, "(Rollen=Scroll-lock muss aus sein)"},
    {4, 2, ""},  // the arrows line, compared in code page 437 below
    {5, 2, " Leertaste setzt Stein,wenn das Feld"},
    {6, 2, "   leer ist,sonst löscht es das Feld."},
    {7, 2, " Einfg(INS) schaltet Dauersetzen ein."},
    {8, 2, " Entf(Del) schaltet Dauerlöschen ein."},
    {9, 2, " Return deaktiviert Dauersetzen und "},
    {10, 2, "  Dauerlöschen."},
    {11, 2, " Mit /,x wählen sie den Mauertyp aus."},
    {13, 3, "Maus:"},
    {14, 2, " Durch Mausbewegung positionieren Sie"},
    {15, 2, " den Cursor."},
    {16, 2, " linke Maustaste - setzen"},
    {17, 2, " rechte Maustaste - löschen"},
    {18, 2, " T testet, K kopiert den Raum."},
    {19, 2, " R nimmt zurück, W wiederholt."},
};

// Rows with no entry are blank on the page: here 6 and 15, on page 0 row 12. The number of entries
// must equal the number of lines the help returns, so a blank row is left out rather than entered
// with an empty text.
const std::vector<Line> kExpectedPage1 = {
    {1, 7, "Die Mauerauswahl:"},
    {2, 3, "Tastatur:"},
    {3, 2, "  Mit /,x verändern sie den Mauertyp."},
    {4, 3, "Maus:"},
    {5, 2, " Positionieren,linke Taste drücken."},
    {7, 7, "Raum wechseln:"},
    {8, 3, "Tastatur:"},
    {9, 2, "  Tab,Shift-Tab."},
    {10, 3, "Maus:"},
    {11, 2, " Auf Button \"Raum wechseln\" oder"},
    {12, 2, " \"Raum:...\" in der Statuszeile gehen,"},
    {13, 2, " dort rechte oder linke Maustaste"},
    {14, 2, " drücken."},
    {16, 2, "Für weitergehende Hilfe schauen sie "},
    {17, 2, "bitte in die Dokumentation KELVO.TXT."},
};

// The line in code page 437.
std::string Cp437(const Line& line) {
  // An empty text is the marker for the arrows line, whatever its row, so no other line may have
  // one.
  if (line.text.empty()) return " " + kArrows + " zum Bewegen des Cursors.";
  return cp437::FromUtf8(line.text);
}

// Any page but 0 gives the second one; the tests call it with 0 and 1 only.
const std::vector<Line>& ExpectedPage(int page) {
  return page == 0 ? kExpectedPage0 : kExpectedPage1;
}

// Points on the two buttons of the help (text origin 3: x from 348 and 478, y from 415).
constexpr int kPageButtonX = 360, kEndButtonX = 500, kButtonY = 420;

class EditorHelpTest : public FormTest {
 protected:
  // Runs the help; it must end by itself.
  static void RunHelp() { EXPECT_EQ(ht::ExitCodeOf(ShowEditorHelp), -1) << "the help stayed open"; }

  // Some pixel of the box is not black.
  static bool Lit(int x1, int y1, int x2, int y2) {
    // Both corners belong to the box, so a band from y 2 to 9 is 8 pixels high.
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x)
        if (GetPixel(x, y) != 0) return true;
    return false;
  }

  // The page the screen shows, by its heading; -1 for neither.
  static int ShownPage() {
    // Row 1 is compared with its colour too, so a heading drawn in another colour counts as
    // neither page.
    if (ShowsText(0, 1, 7, "Das Mauernsetzen:")) return 0;
    if (ShowsText(0, 1, 7, "Die Mauerauswahl:")) return 1;
    return -1;
  }
};

TEST_F(EditorHelpTest, PagesHoldTheirTextsToTheByte) {
  for (int page = 0; page < 2; ++page) {
    SCOPED_TRACE(page);
    const auto lines = EditorHelpLines(page);
    const std::vector<Line>& expected = ExpectedPage(page);
    // Stops the test on a mismatch, because the loop below indexes both lists with the same i.
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].row, expected[i].row);
      EXPECT_EQ(int{lines[i].colour}, int{expected[i].colour}) << expected[i].row;
      // Trailing spaces count: some lines end in one, and dropping it fails here.
      EXPECT_EQ(std::string(lines[i].text), Cp437(expected[i])) << expected[i].row;
    }
  }
  EXPECT_TRUE(EditorHelpLines(2).empty());
}

TEST_F(EditorHelpTest, ShowsEachPageWithItsFrameAndHeadings) {
  for (int page = 0; page < 2; ++page) {
    SCOPED_TRACE(page);
    // Set directly, so that the help opens on this page without any paging key.
    EditorHelpPage = page;
    // The key that ends the help must be queued before it runs; the checks then read what it left
    // on the screen.
    ht::PushKey(Key::kEscape);
    RunHelp();
    EXPECT_EQ(TextOriginX, 3);
    EXPECT_EQ(TextOriginY, 15);
    EXPECT_EQ(PlayfieldX, 2);
    EXPECT_EQ(PlayfieldY, 10);
    EXPECT_EQ(ButtonCount, 0);
    EXPECT_TRUE(ShowsText(0, 0, 4, "Online-Hilfe:"));
    EXPECT_TRUE(ShowsText(0, 20, 2, kArrows + cp437::FromUtf8(" zum Blättern")));
    for (const Line& line : ExpectedPage(page))
      EXPECT_TRUE(ShowsText(0, line.row, line.colour, Cp437(line)));
    // The other page's lines are gone: row 18 and the rows the page leaves out are black.
    EXPECT_TRUE(ShowsText(0, page == 0 ? 12 : 6, 2, std::string(37, ' ')));
    // The frame around nearly the whole screen: picture cells from (8, 2) to (631, 441).
    EXPECT_TRUE(Lit(8, 2, 631, 9));
    // Each band is 8 pixels thick, 434 to 441 here. One lit pixel is enough for Lit, so these four
    // checks show that an edge is drawn, not that it has no gaps.
    EXPECT_TRUE(Lit(8, 434, 631, 441));
    EXPECT_TRUE(Lit(8, 2, 15, 441));
    EXPECT_TRUE(Lit(624, 2, 631, 441));
    // Outside the frame every pixel must be black: left of x 8 here, below y 441 in the next
    // check.
    EXPECT_FALSE(Lit(0, 0, 7, 479));
    EXPECT_FALSE(Lit(0, 442, 639, 479));
  }
}

TEST_F(EditorHelpTest, EveryPagingKeySwitchesToTheOtherPage) {
  struct Case {
    const char* name;
    std::vector<std::uint16_t> keys;
    // With two pages each paging key flips between them, so the count decides: the seven keypad
    // digits go 0, 1, 0, 1, 0, 1, 0, 1, and Up twice is back at 0.
    int page;
  } cases[] = {
      {"Up", {Key::kUp}, 1},
      {"PgUp", {Key::kPageUp}, 1},
      {"Left", {Key::kLeft}, 1},
      {"Right", {Key::kRight}, 1},
      {"End", {Key::kEnd}, 1},
      {"Down", {Key::kDown}, 1},
      {"PgDn", {Key::kPageDown}, 1},
      {"keypad minus and plus", {Key::kKeypadMinus, Key::kKeypadPlus, Key::kKeypadMinus}, 1},
      {"keypad digits 8 2 4 6 9 3 1", {0x4838, 0x5032, 0x4B34, 0x4D36, 0x4939, 0x5133, 0x4F31}, 1},
      {"either direction goes to the other page", {Key::kUp, Key::kUp}, 0},
      {"Left then Right", {Key::kLeft, Key::kRight}, 0},
      {"Home, keypad 5, Ins, a, F1 and H do not page",
       {Key::kHome, 0x4C35, Key::kInsert, 0x1E61, Key::kF1, 0x2368},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The page outlives a run, so without this a case would start where the last one ended.
    InitEditorHelp();
    for (std::uint16_t key : c.keys) ht::PushKey(key);
    ht::PushKey(Key::kEscape);
    RunHelp();
    // The variable and the screen are checked apart, since the page could change without being
    // redrawn.
    EXPECT_EQ(EditorHelpPage, c.page);
    EXPECT_EQ(ShownPage(), c.page);
  }
}

TEST_F(EditorHelpTest, PageButtonSwitchesWithEitherMouseButton) {
  for (const char* button : {"left", "right"}) {
    SCOPED_TRACE(button);
    InitEditorHelp();
    MousePresent = true;
    ShowMouse();  // as the room editor leaves it
    const std::string b = button;
    // Press and release are separate steps with waits between them. The closing Esc ends the help
    // even if the click does nothing, and the page check then fails instead of the run hanging.
    ht::Feed("move " + std::to_string(kPageButtonX) + " " + std::to_string(kButtonY) +
             "\nwait 20\ndown " + b + "\nwait 20\nup " + b + "\nwait 50\nkey Esc\n");
    RunHelp();
    EXPECT_EQ(EditorHelpPage, 1);
    EXPECT_EQ(ShownPage(), 1);
    EXPECT_EQ(ht::MouseLevel(), 0) << "the pointer is shown again";
  }
}

TEST_F(EditorHelpTest, EnterEscAndTheEndButtonLeaveWithTheBufferEmptied) {
  // Keys typed ahead: the first one ends the help, the others are thrown away.
  struct Case {
    const char* name;
    // Each word holds the scan code in its high byte and the character in its low byte. The last
    // two cases pair the scan codes of Enter and Esc with other characters, and still have to
    // leave.
    std::vector<std::uint16_t> keys;
  } cases[] = {
      {"Enter", {Key::kReturn, 0x1E61, 0x3062}},
      {"Esc", {Key::kEscape, Key::kDown, 0x1E61}},
      {"Ctrl-Enter", {0x1C0A, 0x1E61}},
      {"Esc with a character of its own", {0x0100, Key::kReturn}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MousePresent = true;
    for (std::uint16_t key : c.keys) ht::PushKey(key);
    RunHelp();
    EXPECT_EQ(ht::KeysWaiting(), 0);
    EXPECT_EQ(ButtonCount, 0);
    // In the Esc case a Down is waiting behind it; page 0 shows that it was thrown away and not
    // acted on.
    EXPECT_EQ(EditorHelpPage, 0);
  }
  // "Hilfe beenden" answers the left button only.
  const std::string moveToEnd =
      "move " + std::to_string(kEndButtonX) + " " + std::to_string(kButtonY) + "\nwait 20\n";
  for (bool left : {true, false}) {
    SCOPED_TRACE(left ? "left button" : "right button");
    MousePresent = true;
    const std::string b = left ? "left" : "right";
    // After a left click the help is closed and Down changes nothing, so the page stays 0. After a
    // right click it is still open, Down turns to page 1 and Esc ends it.
    ht::Feed(moveToEnd + "down " + b + "\nwait 20\nup " + b + "\nwait 20\nkey Down\nkey Esc\n");
    RunHelp();
    EXPECT_EQ(ButtonCount, 0);
    EXPECT_EQ(EditorHelpPage, left ? 0 : 1)
        << "the Down after the click pages only when the help is open";
    InitEditorHelp();
    // The left click ends the help before the script's Down and Esc are used, so the next round
    // gets a new session, with the video mode and mouse set up again.
    ht::StartHeadless();
    SetVideoMode(VideoMode);
    InitMouse();
  }
}

TEST_F(EditorHelpTest, ReopensOnThePageShownLast) {
  ht::PushKey(Key::kDown);
  ht::PushKey(Key::kEscape);
  RunHelp();
  ASSERT_EQ(EditorHelpPage, 1);
  // Sets the mode anew between the runs, so that the heading found below is the second run's own.
  SetVideoMode(VideoMode);
  ht::PushKey(Key::kEscape);
  RunHelp();
  EXPECT_EQ(ShownPage(), 1);
  // From page 1 this turns to page 0 and Enter leaves, so the run after it must open on page 0.
  ht::PushKey(Key::kPageDown);
  ht::PushKey(Key::kReturn);
  RunHelp();
  ht::PushKey(Key::kEscape);
  RunHelp();
  EXPECT_EQ(ShownPage(), 0);
  InitEditorHelp();
  EXPECT_EQ(EditorHelpPage, 0);
}

TEST_F(EditorHelpTest, RunsWithoutTheMouseOnEga) {
  ht::Options ega;
  ega.adapter = 2;
  ega.mouse = false;
  ht::StartHeadless(ega);
  // Set by hand to match the adapter given to the new session, before the pictures and the font
  // are loaded again. Mode 0x10 is EGA's 640 by 350, lower than the 480 lines the frame test
  // covers.
  AdapterKind = 2;
  VideoMode = 0x10;
  InitMouse();
  LoadPictures();
  LoadFont();
  ht::PushKey(Key::kRight);
  ht::PushKey(Key::kEscape);
  RunHelp();
  EXPECT_EQ(GetVideoMode(), 0x10);
  EXPECT_EQ(ButtonCount, 0);
  EXPECT_EQ(ShownPage(), 1);
  for (const Line& line : kExpectedPage1)
    EXPECT_TRUE(ShowsText(0, line.row, line.colour, Cp437(line)));
}

}  // namespace
}  // namespace form_test
