/*
 * Brings the program up and carries one run from the command line to the farewell. The modules are
 * initialised first; the help and origin switches then print to the console and exit before a
 * graphics mode is chosen. Otherwise the display settings follow from the adapter and mouse that
 * were found, the title is shown and a scenery is loaded, with the selection screen as a second
 * chance. The main menu runs only once a scenery is loaded.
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
#include "host/texts.h"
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

constexpr int kMouseThreshold = 55;

}  // namespace

void PrintHelpText() {
  using texts::T;
  const std::string_view lines[] = {kVersionLine,         "",
                                    T("console.help.1"),  T("console.help.2"),
                                    T("console.help.3"),  "",
                                    T("console.help.4"),  T("console.help.5"),
                                    T("console.help.6"),  T("console.help.7"),
                                    T("console.help.8"),  T("console.help.9"),
                                    T("console.help.10"), "",
                                    T("console.help.11"), T("console.help.12")};
  for (std::string_view line : lines) host::ConsoleWriteLine(line);
}

void PrintOriginLines() {
  host::ConsoleWriteLine(std::string(kVersionLine.view()) + std::string(texts::T("console.maker")));
  host::ConsoleWriteLine(texts::T("console.distributor"));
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
  // Code that calls through the hook reaches the scenery editor here, so it must be set before the
  // first such call.
  RunEditorHook = RunSceneryEditor;
}

void PrepareDisplay() {
  std::uint32_t seed = 0;
  // A seed given as an option makes the random draws repeatable; otherwise the tick count varies
  // them between runs.
  if (!host::SeedOption(seed)) seed = host::BiosTicks();
  SeedRandom(seed);

  // Has to be read before the switch to graphics: Grow returns to this mode to print its console
  // message.
  SavedVideoMode = GetVideoMode();
  if (MouseDriverFound) MousePresent = true;
  if (AdapterKind == 1) {
    VideoMode = 0x12;
    TextRowHeight = 20;
    if (MouseDriverFound) SetMouseYRange(0, 479);
  } else {
    VideoMode = 0x10;
    TextRowHeight = 15;
  }
  PlayfieldHeight = static_cast<std::int32_t>(TileHeight) * 40;
  if (MouseDriverFound) {
    MouseThresholdX = kMouseThreshold;
    MouseThresholdY = kMouseThreshold;
  }
}

void MainSequence() {
  if (HasSwitch('?') || HasSwitch('H')) {
    PrintHelpText();
    host::Exit(0);
  }
  if (HasSwitch('X')) {
    PrintOriginLines();
    host::Exit(0);
  }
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
  // The second load may have loaded nothing either; then the menu is skipped.
  if (sceneryLoaded) MainMenu();
  Farewell();
}
