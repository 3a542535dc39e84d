// The texts of Kulissar's panels, prompts, questions and messages as the program shows
// them, each compared in code page 437 with the text written here in UTF-8: a text that
// reached the screen as UTF-8 bytes shows other glyphs ("angew  hlte") and fails.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/editor_common.h"
#include "editor_run_fixture.h"
#include "host/cp437.h"

namespace editor_test {
namespace {

struct PanelRow {
  int column, row;
  std::uint8_t colour;
  std::string text;  // UTF-8; the arrows stand for the font's arrows
};

struct PanelCase {
  const char* name;
  int sceneries;       // one-room sceneries S1.KSZ, S2.KSZ ... in the folder
  std::string script;  // ends with the shot "panel"; what follows leaves the program
  std::vector<PanelRow> rows;
};

// The text in code page 437, with the font's arrow codes for the arrows.
std::string Cp437(const std::string& utf8) {
  std::string text = utf8;
  const std::pair<std::string, char> arrows[] = {
      {"→", '\x87'}, {"↑", '\x88'}, {"←", '\x89'}, {"↓", '\x8A'}};
  for (const auto& [arrow, code] : arrows)
    for (std::size_t at = text.find(arrow); at != std::string::npos; at = text.find(arrow))
      text.replace(at, arrow.size(), 1, code);
  std::string out;
  std::size_t from = 0;
  for (std::size_t i = 0; i <= text.size(); ++i)
    if (i == text.size() || (text[i] >= '\x87' && text[i] <= '\x8A')) {
      out += cp437::FromUtf8(text.substr(from, i - from));
      if (i < text.size()) out.push_back(text[i]);
      from = i + 1;
    }
  return out;
}

// The help panel's rows start at text row 6, column 2, under "Online-Hilfe:".
std::vector<PanelRow> HelpPanel(const std::vector<std::string>& rows) {
  std::vector<PanelRow> out = {{2, 5, 7, "Online-Hilfe:"}};
  for (std::size_t i = 0; i < rows.size(); ++i)
    out.push_back({2, 6 + static_cast<int>(i), 2, rows[i]});
  return out;
}

std::vector<PanelCase> Cases() {
  const std::string open = std::string(kToSelection);
  return {
      {"SelectionHelp", 1, open + "key h\nwait 200\nshot panel\nkey x\nwait 200\n",
       HelpPanel({"Mit ↓↑ oder der Maus versetzen Sie", "die rote Szeneriemarkierung. Mit",
                  "der Leertaste oder \"Ende\" wählen Sie", "die hervorgehobene Szenerie aus und",
                  "kehren ins Kelvo-Hauptmenü zurück.", "", "Mit →← versetzen Sie die Button-",
                  "markierung. Mit Return aktivieren", "Sie den angewählten Button.", "",
                  "Weitere Hilfen erhalten Sie in der", "Datei \"Kelvo.TXT\" und in den ",
                  "jeweiligen Programmteilen."})},
      {"ChooserHelp", 1, open + "key v\nwait 200\nkey h\nwait 200\nshot panel\nkey x\nwait 200\n",
       HelpPanel({"Mit den Cursortasten oder der Maus", "wählen Sie ein Verzeichnis aus.",
                  "Mit Enter oder der linken Maustaste", "wechseln Sie in das angewählte ",
                  "Verzeichnis.", "", "Mit OK akzeptieren Sie das aktuelle", "Verzeichnis. ", "",
                  "Genauere Hilfen erhalten Sie in der", "Datei \"Kelvo.TXT\"."})},
      {"DeleteQuestion",
       2,
       open + "key l\nwait 200\nshot panel\nkey n\nwait 200\n",
       {{5, 6, 4, "Wirklich löschen ?"}}},
      {"NewSceneryPrompts",
       1,
       open + "key n\nwait 200\nshot name\ntype neu\nkey Enter\nwait 200\nshot panel\nkey "
              "Esc\nwait 200\n",
       {{2, 5, 7, "Neue Szenerie einrichten:"}, {2, 6, 2, "Ausführlicher Szeneriename:"}}},
      {"NewNamePrompt",
       1,
       open + "key a\nwait 200\nshot panel\nkey Esc\nwait 200\n",
       {{2, 5, 7, "Neuer Name:"}}},
  };
}

using PanelTextsTest = EditorRunTest;

TEST_F(PanelTextsTest, EveryPanelRowShowsItsTextInTheCodePage) {
  for (const PanelCase& tc : Cases()) {
    SCOPED_TRACE(tc.name);
    const fs::path dir = CaseDir(tc.name);
    for (int i = 1; i <= tc.sceneries; ++i)
      WriteBytes(dir / ("S" + std::to_string(i) + ".KSZ"),
                 SceneryBytes(Tagged("Szenerie " + std::to_string(i), "P")));
    const ProgramRun run =
        Run(dir, {"NOPE"}, tc.script + "key Esc\nwait 200\nkey Esc\nwait 200\nkey Esc\nwait 300\n");
    EXPECT_EQ(run.code, 0);
    const Shot panel = ReadShotFile(dir / "panel.png");
    for (const PanelRow& row : tc.rows)
      EXPECT_TRUE(ShowsText(panel, row.column, row.row, row.colour, Cp437(row.text))) << row.text;
  }
}

TEST(PanelTexts, TheSaveFailureMessageHoldsItsTextInTheCodePage) {
  EXPECT_EQ(kSaveFailedLine, cp437::FromUtf8("Speichern fehlgeschlagen -"));
  EXPECT_EQ(kSaveFailedDetail, cp437::FromUtf8("die Datei ist unverändert."));
}

}  // namespace
}  // namespace editor_test

namespace editor_test {
namespace {

// A help panel covers the whole list box beneath it, also the taller box of a list that
// scrolls: no entry and no scroll mark of the list's last row shows below the panel.
TEST_F(PanelTextsTest, AHelpPanelCoversTheLongListBeneathIt) {
  struct Case {
    const char* name;
    bool ega;
    std::string open;  // from the selection screen to its help or the chooser's
  } cases[] = {
      {"SelectionVga", false, "key h\n"},
      {"SelectionEga", true, "key h\n"},
      {"ChooserVga", false, "key v\nwait 200\nkey h\n"},
      {"ChooserEga", true, "key v\nwait 200\nkey h\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = CaseDir(c.name);
    // 20 sceneries and 40 folders: both lists scroll (two folders a row).
    for (int i = 10; i < 50; ++i) {
      if (i < 30)
        WriteBytes(dir / ("S" + std::to_string(i) + ".KSZ"),
                   SceneryBytes(Tagged("Szenerie " + std::to_string(i), "P")));
      fs::create_directories(dir / ("d" + std::to_string(i)));
    }
    std::vector<std::string> args = {"NOPE"};
    if (c.ega) args.push_back("/E");
    const ProgramRun run = Run(dir, args,
                               std::string(kToSelection) + c.open +
                                   "wait 200\nshot panel\nkey x\nwait 200\nkey Esc\nwait "
                                   "200\nkey Esc\nwait 200\nkey Esc\nwait 300\n");
    EXPECT_EQ(run.code, 0);
    const Shot panel = ReadShotFile(dir / "panel.png");
    // The list's last text row (the 14th from row 6), where entries and the down arrow are
    // drawn in colour 2; the panel's own rows end above it.
    const int rowHeight = c.ega ? 15 : 20, top = 19 * rowHeight;
    EXPECT_FALSE(panel.Has(24, top, 615, top + rowHeight - 1, 2));
  }
}

}  // namespace
}  // namespace editor_test
