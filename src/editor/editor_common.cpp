#include "editor/editor_common.h"

#include <algorithm>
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
#include "program/program.h"
#include "scenery/room_store.h"
#include "screens/buttons.h"

namespace {

constexpr auto kDetail = "die Datei ist unverändert."_cp;
constexpr auto kTitle = "Kulissar 1.01S (für Kelvo 1.01)"_cp;

// The message box: text origin (kOriginX, kOriginY), picture origin kOriginY - 3.
constexpr int kOriginX = 10, kOriginY = 120, kLastColumn = 53;

// The last picture row of the list box drawn last (its frame), so that a help panel over
// it covers all of it.
int listBoxFrameRow = 0;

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

int EditorListTop() {
  return 5 * TextRowHeight - 5;
}

void DrawEditorListBox(int textRows) {
  PlayfieldX = 4;
  PlayfieldY = EditorListTop();
  const int h = (textRows * TextRowHeight) / TileHeight + AdapterKind;
  FillPattern(-1, 0, 73, h - 3, 1, 0);
  DrawFrame(-2, -1, 74, h - 2, 3);
  listBoxFrameRow = h - 2;
}

int ScrolledFirstRow(int first, int row, int rowCount) {
  if (row >= 0) {
    if (row < first) first = row;
    if (row >= first + kEditorListRows) first = row - kEditorListRows + 1;
  }
  return std::clamp(first, 0, std::max(rowCount - kEditorListRows, 0));
}

std::string ShownListName(std::string_view name, std::size_t length, bool scrolls) {
  std::string shown(name.substr(0, length));
  if (scrolls) shown.resize(length, ' ');
  return shown;
}

void DrawScrollMarks(bool above, bool below) {
  DrawChar(kScrollMarkColumn, 6, 2, static_cast<std::uint8_t>(above ? FontCode::ArrowUp : ' '));
  DrawChar(kScrollMarkColumn, kEditorListRows + 5, 2,
           static_cast<std::uint8_t>(below ? FontCode::ArrowDown : ' '));
}

int JumpedMark(std::uint8_t scan, int mark, int n, int page) {
  switch (scan) {
    case Scan::Home:
      return 1;
    case Scan::End:
      return n;
    case Scan::PageUp:
      return std::max(mark - page, 1);
    case Scan::PageDown:
      return std::min(mark + page, n);
    default:
      return mark;
  }
}

void ToggleMouse() {
  if (!MouseDriverFound) return;
  MousePresent = !MousePresent;
  if (MousePresent)
    ShowMouse();
  else
    HideMouse();
}

void ShowEditorHelpPanel(std::span<const std::string_view> rows, int lastRow) {
  // Down to the list box's frame at least: a long list box reaches below the panel.
  lastRow = std::max(lastRow, listBoxFrameRow - 1);
  TextOriginX = 4;
  TextOriginY = 5 * TextRowHeight;
  PlayfieldX = 4;
  PlayfieldY = TextOriginY - 5;
  {
    HiddenPointer hidden;
    FillPattern(-1, 0, 73, lastRow, 1, 0);
    DrawFrame(-2, -1, 74, lastRow + 1, 3);
    ButtonCount = 0;
    DrawText(0, 0, 7, "Online-Hilfe:");
    int row = 1;
    for (std::string_view text : rows) DrawText(0, row++, 2, text);
  }
  WaitForKeyOrClick();
}

void ResetEditorCommon() {
  BackgroundPattern = 1;
  listBoxFrameRow = 0;
}
