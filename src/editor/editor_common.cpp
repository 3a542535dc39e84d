#include "editor/editor_common.h"

#include <string>

#include "host/cp437.h"
#include "host/host.h"
#include "platform/font.h"
#include "platform/keyboard.h"
#include "platform/keys.h"
#include "platform/mouse.h"
#include "platform/pictures.h"
#include "platform/video.h"
#include "program/program.h"
#include "scenery/room_store.h"
#include "screens/buttons.h"

namespace {

constexpr auto kDetail = "die Datei ist unverändert."_cp;
constexpr auto kTitle = "Kulissar 1.01S (für Kelvo 1.01)"_cp;

// The message box: text origin (kOriginX, kOriginY), picture origin kOriginY - 3.
constexpr int kOriginX = 10, kOriginY = 120, kLastColumn = 53;

}  // namespace

const std::string_view kSaveFailedDetail = kDetail.view();

int BackgroundPattern = 1;

int ChooseBackgroundPattern() {
  BackgroundPattern = Random(PatternCount) + 1;
  return BackgroundPattern;
}

void InitEditorDirectory() {
  std::string current;
  if (host::GetCurrentDirectory(current) == host::kOk) roomStore.directory = current;
}

void WaitForKeyOrClick() {
  for (;;) {
    if (KeyPressed()) break;
    if (MousePresent && PollMouse().Buttons != 0) break;
  }
  FlushKeyboard();
  if (MousePresent)
    while (PollMouse().Buttons != 0) {
    }
}

void ShowSaveFailed() {
  TextOriginX = kOriginX;
  TextOriginY = kOriginY;
  PlayfieldX = kOriginX;
  PlayfieldY = kOriginY - 3;
  const int buttonY = PlayfieldY + 2 * TextRowHeight + 7;
  // Down to the button's bottom edge (7 or 5 lines of the mini font plus 7) and a margin.
  const int lastRow = (buttonY + (AdapterKind == 1 ? 14 : 12) + 3 - PlayfieldY) / TileHeight;
  {
    HiddenPointer hidden;
    FillPattern(-1, 0, kLastColumn, lastRow, 1, 0);
    DrawFrame(-2, -1, kLastColumn + 1, lastRow + 1, 3);
    DrawText(0, 0, 4, kSaveFailedLine);
    DrawText(0, 1, 2, kSaveFailedDetail);
  }
  ButtonCount = 0;
  AddButton(8 * PlayfieldX, buttonY, 3, 1, 4, Key::Return, NoCode, 1, "OK");
  WaitForKeyOrClick();
  ButtonCount = 0;
}

void DrawEditorBackground() {
  TextOriginX = 0;
  PlayfieldX = 0;
  PlayfieldY = 0;
  DrawFrame(0, 0, 78, 55, 3);
  FillPattern(1, 1, 77, 54, ChooseBackgroundPattern(), 1);
  DrawFrame(2, 1, 74, 6, 3);
  FillPattern(3, 2, 73, 5, 1, 0);
  TextOriginY = 2;
  DrawText(5, 1, 7, kTitle);
  TextOriginY = 0;
}

void ResetEditorCommon() {
  BackgroundPattern = 1;
}
