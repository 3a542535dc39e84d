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
