/*
 * Brings the modules up, then takes the program from the command line to its farewell. Help and
 * origin requests end it before the display is prepared. Otherwise the scenery name is taken, the
 * video settings are chosen and the scenery is loaded, with the selection screen as second chance
 * when loading fails. The steps talk through shared variables such as sceneryLoaded, SceneryName
 * and SavedVideoMode, so their order matters.
 */
#include "frame/startup.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "editor/editor_common.h"
#include "editor/editor_help.h"
#include "editor/scenery_editor.h"
#include "host/cp437.h"
#include "host/host.h"
#include "logo/logo.h"
#include "platform/font.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/pictures.h"
#include "platform/video.h"
#include "program/program.h"
#include "scenery/scenery.h"
#include "screens/buttons.h"
#include "screens/line_edit.h"
#include "screens/main_menu.h"
#include "screens/title.h"

namespace {

constexpr auto kVersionLine = "Kelvo 1.01"_cp;

constexpr auto kHelp03 = "Kelvo benötigt eine VGA- oder EGA-Karte !!!"_cp;
constexpr auto kHelp04 =
    "Kelvo erkennt normalerweise automatisch, welche Grafikkarte in ihrem System"_cp;
constexpr auto kHelp05 = "installiert ist."_cp;
constexpr auto kHelp07 = "Folgende Parameter können übergeben werden:"_cp;
constexpr auto kHelp08 =
    " <szenname> - Szenerie mit der gespielt werden soll (Standardeinstellung:"_cp;
constexpr auto kHelp09 = "              STANDARD.KSZ). \".KSZ\" kann weggelassen werden."_cp;
constexpr auto kHelp10 = " /E - Ega-Grafik erzwingen  ( Es wird nicht mehr geprüft, ob eine   )"_cp;
constexpr auto kHelp11 = " /V - Vga-Grafik einstellen ( entsprechende Karte vorhanden ist !!! )"_cp;
constexpr auto kHelp12 = " /X - Gibt Informationen über die Herkunft dieser Kelvo-Kopie."_cp;
constexpr auto kHelp13 = " /?, /H - Zeigt diesen Hilfetext."_cp;
constexpr auto kHelp15 = "z.B. KELVO  EXTRA /V"_cp;
constexpr auto kHelp16 = " - Startet Kelvo mit der Szenerie EXTRA.KSZ und VGA-Grafik."_cp;

// The lines are printed in this order; the empty entries give blank lines.
constexpr std::array<std::string_view, 16> kHelpText = {
    kVersionLine, "",      kHelp03, kHelp04, kHelp05, "", kHelp07, kHelp08,
    kHelp09,      kHelp10, kHelp11, kHelp12, kHelp13, "", kHelp15, kHelp16};

constexpr auto kMaker = " von Quillmark"_cp;

constexpr int kMouseThreshold = 55;

}  // namespace

void PrintHelpText() {
  for (std::string_view line : kHelpText) host::ConsoleWriteLine(line);
}

void PrintOriginLines() {
  host::ConsoleWriteLine(std::string(kVersionLine.view()) + std::string(kMaker.view()));
  host::ConsoleWriteLine(DistributorLine);
}

void StartUp() {
  CalibrateDelay();
  InitMouse();
  DetectAdapter();
  LoadPictures();
  LoadFont();
  sceneryLoaded = false;
  InitButtons();
  InitLineEdit();
  InitTitle();
  InitEditorHelp();
  InitEditorDirectory();
  RunEditorHook = RunSceneryEditor;
}

void PrepareDisplay() {
  std::uint32_t seed = 0;
  // A seed from the host makes the random draws repeatable; without one the BIOS tick count varies
  // them from start to start.
  if (!host::SeedOption(seed)) seed = host::BiosTicks();
  SeedRandom(seed);

  // Must be read while the start mode is still set, because Farewell switches back to this value.
  SavedVideoMode = GetVideoMode();
  if (MouseDriverFound) MousePresent = true;
  // Mode 0x12 has 480 pixel rows, hence the mouse range 0..479; mode 0x10 has 350.
  if (AdapterKind == 1) {
    VideoMode = 0x12;
    TextRowHeight = 20;
    if (MouseDriverFound) SetMouseYRange(0, 479);
  } else {
    VideoMode = 0x10;
    TextRowHeight = 15;
  }
  PlayfieldHeight = static_cast<std::int32_t>(TileHeight) * 40;
  // Depends on the driver and not on MousePresent, since the M key can switch the mouse off and on
  // during play and the thresholds must then be there.
  if (MouseDriverFound) {
    MouseThresholdX = kMouseThreshold;
    MouseThresholdY = kMouseThreshold;
  }
}

void MainSequence() {
  // When both are asked for, the help text wins over the origin lines.
  if (HasSwitch('?') || HasSwitch('H')) {
    PrintHelpText();
    host::Exit(0);
  }
  if (HasSwitch('X')) {
    PrintOriginLines();
    host::Exit(0);
  }
  // Has to come before LoadScenery, which otherwise would get the default name.
  TakeSceneryName();
  PrepareDisplay();
  ShowTitleScreen();
  LoadScenery(SceneryName);
  if (!sceneryLoaded) {
    // No scenery to play: the selection screen lets the player choose one (Esc keeps the
    // empty name, which loads nothing, and the program ends).
    SceneryName.clear();
    RunSceneryEditor(SceneryName);
    LoadScenery(SceneryName);
  }
  // sceneryLoaded is tested again because the second attempt can fail too; either way the program
  // ends through Farewell.
  if (sceneryLoaded) MainMenu();
  Farewell();
}
