// The program as a whole, run headless as a separate process: what it prints and how it
// ends for the command lines that end it before the main menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "support/helpers.h"
#include "support/scenery_writer.h"

namespace fs = std::filesystem;

namespace {

const fs::path kProgram = fs::path(KELVO_BINARY_DIR) / "bin" / "kelvo";
const fs::path kData = KELVO_DATA_DIR;

struct Outcome {
  std::string out;
  int code = -1;
};

// Without other input the machine runs ten minutes of its time, then it is closed.
const std::string kJustWait = "wait 600000\n";

// Runs program headless in directory with the given parameters and input script; stdout
// and exit code.
Outcome RunProgram(const fs::path& program, const fs::path& directory,
                   const std::vector<std::string>& parameters,
                   const std::string& script = kJustWait) {
  Outcome run;
  run.code =
      kelvo_test::RunHeadless(program.string(), directory.string(), script, parameters, run.out);
  return run;
}

// A fresh empty directory for one test, removed afterwards.
class ProgramRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_.emplace("kelvo-frame");
    directory_ = scratch_->path();
  }
  void TearDown() override { scratch_.reset(); }

  Outcome RunHere(const std::vector<std::string>& parameters,
                  const std::string& script = kJustWait) {
    return RunProgram(kProgram, directory_, parameters, script);
  }
  // A copy of the program that has no data directory beside it.
  fs::path LonelyProgram() {
    fs::path copy = directory_ / "kelvo";
    fs::copy_file(kProgram, copy);
    return copy;
  }

  std::optional<kelvo_test::ScratchDirectory> scratch_;
  fs::path directory_;
};

const std::string kHelp =
    "Kelvo 1.01\n"
    "\n"
    "Kelvo benötigt eine VGA- oder EGA-Karte !!!\n"
    "Kelvo erkennt normalerweise automatisch, welche Grafikkarte in ihrem System\n"
    "installiert ist.\n"
    "\n"
    "Folgende Parameter können übergeben werden:\n"
    " <szenname> - Szenerie mit der gespielt werden soll (Standardeinstellung:\n"
    "              STANDARD.KSZ). \".KSZ\" kann weggelassen werden.\n"
    " /E - Ega-Grafik erzwingen  ( Es wird nicht mehr geprüft, ob eine   )\n"
    " /V - Vga-Grafik einstellen ( entsprechende Karte vorhanden ist !!! )\n"
    " /X - Gibt Informationen über die Herkunft dieser Kelvo-Kopie.\n"
    " /?, /H - Zeigt diesen Hilfetext.\n"
    "\n"
    "z.B. KELVO  EXTRA /V\n"
    " - Startet Kelvo mit der Szenerie EXTRA.KSZ und VGA-Grafik.\n";

const std::string kOrigin = "Kelvo 1.01 von Quillmark\nVertrieb: Lumadex\n";
const std::string kNoAdapter =
    "Keine Ega- oder Vgakarte installiert !!!\nMit KELVO /H oder /? erhalten sie Hilfe.\n";
const std::string kFarewell = "Oh wie öde DOS doch ist !!!\n";

TEST_F(ProgramRunTest, HelpAndOriginTextsByteForByte) {
  struct Case {
    std::vector<std::string> parameters;
    const std::string& expected;
  };
  const std::vector<Case> cases = {
      {{"/?"}, kHelp},
      {{"/H"}, kHelp},
      {{"/h"}, kHelp},
      {{"-H"}, kHelp},
      {{"/HELP"}, kHelp},
      {{"EXTRA", "-?"}, kHelp},
      {{"/X", "/H"}, kHelp},
      {{"/H", "/X"}, kHelp},
      {{"/X"}, kOrigin},
      {{"-x"}, kOrigin},
      {{"--adapter", "ega", "/X"}, kOrigin},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& p : c.parameters) line += p + " ";
    SCOPED_TRACE(line);
    Outcome run = RunHere(c.parameters);
    EXPECT_EQ(run.out, c.expected);
    EXPECT_EQ(run.code, 0);
  }
}

TEST_F(ProgramRunTest, NoAdapterStopsUnlessHelpIsAsked) {
  Outcome without = RunHere({"--adapter", "none"});
  EXPECT_EQ(without.out, kNoAdapter);
  EXPECT_EQ(without.code, 1);

  Outcome origin = RunHere({"--adapter", "none", "/X"});
  EXPECT_EQ(origin.out, kNoAdapter);
  EXPECT_EQ(origin.code, 1);

  Outcome help = RunHere({"--adapter", "none", "/H"});
  EXPECT_EQ(help.out, kHelp);
  EXPECT_EQ(help.code, 0);
}

// A forced adapter needs a window; without a display that is a host error like any other.
TEST_F(ProgramRunTest, AForcedAdapterWithoutADisplayEndsWithAHostError) {
  for (const char* force : {"/V", "/E"}) {
    SCOPED_TRACE(force);
    std::string output;
    const int code = kelvo_test::RunCommand(
        "cd " + kelvo_test::Quote(directory_.string()) +
            " && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " +
            kelvo_test::Quote(kProgram.string()) + " " + force + " </dev/null",
        output, true);
    EXPECT_EQ(code, 2);
    EXPECT_EQ(output,
              "kelvo: no X or Wayland display to open the window on (start kelvo in a desktop "
              "session, or use --headless)\n");
  }
}

// Without a display the probe finds no adapter: the adapter's lines, then why, code 1;
// help and origin still end normally and say nothing of the display.
TEST_F(ProgramRunTest, WithoutADisplayTheAdapterStopSaysWhyAndFails) {
  struct Case {
    const char* parameters;
    int code;
    std::string output;
  } cases[] = {
      {"", 1,
       kNoAdapter +
           "kelvo: no X or Wayland display to open the window on (start kelvo in a desktop "
           "session, or use --headless)\n"},
      {"/H", 0, kHelp},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameters);
    std::string output;
    const int code = kelvo_test::RunCommand(
        "cd " + kelvo_test::Quote(directory_.string()) +
            " && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " +
            kelvo_test::Quote(kProgram.string()) + " " + c.parameters + " </dev/null",
        output, true);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(output, c.output);
  }
}

// kelvo /tmp/.../Mein.ksz plays that file (it is neither ignored nor the switch /T):
// clearing its list in the menu ("L", Enter) writes the clear date into it.
TEST_F(ProgramRunTest, AnAbsolutePathNamesTheSceneryToPlay) {
  const fs::path elsewhere = directory_ / "elsewhere";
  fs::create_directories(elsewhere);
  const fs::path file = elsewhere / "Mein.ksz";
  const std::vector<std::uint8_t> before = kelvo_test::SceneryBytes({});
  {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(before.data()),
              static_cast<std::streamsize>(before.size()));
  }
  ASSERT_TRUE(file.is_absolute());
  Outcome run = RunHere({file.string()},
                        "wait 300\nkey Space\nwait 500\nkey l\nwait 200\nkey Enter\nwait "
                        "300\nkey Esc\nwait 300\n");
  EXPECT_EQ(run.code, 0);
  std::ifstream in(file, std::ios::binary);
  const std::vector<std::uint8_t> after{std::istreambuf_iterator<char>(in),
                                        std::istreambuf_iterator<char>()};
  ASSERT_EQ(after.size(), before.size());
  EXPECT_NE(after, before) << "the list of this file was cleared";
}

TEST_F(ProgramRunTest, MissingPictureAndFontFilesStopWithTheirMessages) {
  fs::path program = LonelyProgram();
  Outcome noPictures = RunProgram(program, directory_, {});
  EXPECT_EQ(noPictures.out, "Fehler beim Laden der Bilder-Datei !!! - Datei nicht gefunden.\n");
  EXPECT_EQ(noPictures.code, 1);

  fs::copy_file(kData / "KPICT.VGA", directory_ / "KPICT.VGA");
  Outcome noFont = RunProgram(program, directory_, {});
  EXPECT_EQ(noFont.out, "Fehler beim Laden der Font-Datei !!! - Datei nicht gefunden.\n");
  EXPECT_EQ(noFont.code, 1);

  // /E asks for the EGA files, which are not here either.
  Outcome vgaWins = RunProgram(program, directory_, {"/V", "/E", "-e"});
  EXPECT_EQ(vgaWins.out, "Fehler beim Laden der Font-Datei !!! - Datei nicht gefunden.\n")
      << "/V wins over /E";
  Outcome ega = RunProgram(program, directory_, {"/E"});
  EXPECT_EQ(ega.out, "Fehler beim Laden der Bilder-Datei !!! - Datei nicht gefunden.\n");
}

// The title screen, then the main menu, left through its question.
TEST_F(ProgramRunTest, ALoadedSceneryRunsTheMenuAndEndsWithTheFarewell) {
  fs::copy_file(kData / "STANDARD.KSZ", directory_ / "STANDARD.KSZ");
  const std::string quit =
      "wait 500\nkey Space\nwait 3000\nkey Escape\nwait 1000\nkey j\nwait 60000\n";
  for (const std::vector<std::string>& parameters :
       std::vector<std::vector<std::string>>{{}, {"standard"}, {"/E", "Standard.ksz"}}) {
    SCOPED_TRACE(parameters.empty() ? "" : parameters.back());
    Outcome run = RunHere(parameters, quit);
    EXPECT_EQ(run.out, kFarewell);
    EXPECT_EQ(run.code, 0);
  }
}

TEST_F(ProgramRunTest, ASceneryThatCannotBeLoadedEndsWithTheFarewellAfterTheSelectionScreen) {
  std::ofstream(directory_ / "KAPUTT.KSZ") << "no scenery";
  for (const std::vector<std::string>& parameters :
       std::vector<std::vector<std::string>>{{}, {"FEHLT"}, {"kaputt"}}) {
    SCOPED_TRACE(parameters.empty() ? "" : parameters.back());
    // Past the title screen into the selection screen, which Esc leaves without a name.
    Outcome run = RunHere(parameters, "wait 300\nkey Space\nwait 300\nkey Esc\nwait 300\n");
    EXPECT_EQ(run.out, kFarewell);
    EXPECT_EQ(run.code, 0);
  }
}

}  // namespace
