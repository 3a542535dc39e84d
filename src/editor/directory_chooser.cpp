#include "editor/directory_chooser.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/editor_common.h"
#include "host/cp437.h"
#include "host/host.h"
#include "platform/font.h"
#include "platform/keyboard.h"
#include "platform/keys.h"
#include "platform/mouse.h"
#include "platform/pictures.h"
#include "platform/video.h"
#include "scenery/room_store.h"
#include "screens/buttons.h"

namespace {

// The subdirectories of the directory ("..", not "."; no hidden ones), in search order.
std::vector<std::string> directoryList;
std::string startDirectory;
// The directory shown last, which a directory that cannot be entered gives way to.
std::string lastGoodDirectory;
int markedIndex = 1;  // 1-based; 255 when the pointer marks nothing
int drawnIndex = 0;
int markedEntry = 0;
int firstRow = 0;  // list rows scrolled out at the top (two entries a row)
// Where the pointer was seen last; the mark follows the pointer when it moves.
int lastPointerX = -1, lastPointerY = -1;

constexpr int kNoEntry = 255;
constexpr int kVisibleRows = kEditorListRows;
constexpr int kVisibleEntries = 2 * kVisibleRows;
constexpr std::size_t kShownNameLength = 16;
constexpr std::size_t kShownDirectoryLength = 36;
constexpr int kMouseReadsWhileHeld = 1500;

constexpr auto kHelp02 = "wählen Sie ein Verzeichnis aus."_cp;
constexpr auto kHelp04 = "wechseln Sie in das angewählte "_cp;

const std::array<std::string_view, 11> kHelpRows = {"Mit den Cursortasten oder der Maus",
                                                    kHelp02,
                                                    "Mit Enter oder der linken Maustaste",
                                                    kHelp04,
                                                    "Verzeichnis.",
                                                    "",
                                                    "Mit OK akzeptieren Sie das aktuelle",
                                                    "Verzeichnis. ",
                                                    "",
                                                    "Genauere Hilfen erhalten Sie in der",
                                                    "Datei \"Kelvo.TXT\"."};

// "OK" answers with O's scan code (and a "d" as its character), which is what accepts.
constexpr std::uint16_t kAcceptCode = Key::Word(Scan::O, 'd');

struct ButtonLayout {
  int offset;
  std::string_view caption;
  std::uint16_t leftCode;
  int hotIndex;
};
constexpr std::array<ButtonLayout, 4> kButtons = {{
    {0, "Hilfe", Key::LowerH, 1},
    {40, "OK", kAcceptCode, 1},
    {70, "Abbrechen", Key::Escape, 0},
    {130, "AnfangsVerzeichnis", Key::LowerA, 1},
}};

int EntryCount() {
  return static_cast<int>(directoryList.size());
}
int ListRows() {
  return std::min((EntryCount() + 1) / 2, kVisibleRows);
}

// Makes directory an absolute path without "." or ".." through the host's current
// directory, which is put back afterwards. A directory that cannot be entered gives way to
// the one shown before.
void NormaliseDirectory() {
  std::string remembered;
  const bool haveCurrent = host::GetCurrentDirectory(remembered) == host::kOk;
  std::string normal;
  if (host::ChangeDirectory(roomStore.directory) == host::kOk &&
      host::GetCurrentDirectory(normal) == host::kOk) {
    roomStore.directory = normal;
    lastGoodDirectory = normal;
  } else {
    roomStore.directory = lastGoodDirectory;
  }
  if (haveCurrent) host::ChangeDirectory(remembered);
  if (!roomStore.directory.empty() &&
      (roomStore.directory.back() == '\\' || roomStore.directory.back() == '/'))
    roomStore.directory.pop_back();
}

void BuildDirectoryList() {
  directoryList.clear();
  std::vector<host::FoundFile> found;
  host::FindFiles(roomStore.directory, "*.*", host::kAttrDirectory, found);
  for (const host::FoundFile& file : found)
    if ((file.attributes & host::kAttrDirectory) != 0 && file.name != ".")
      directoryList.push_back(file.name);
}

// The heading: the directory, the root as "/", a long path by its end.
std::string ShownDirectory() {
  std::string shown = roomStore.directory.empty() ? std::string("/") : roomStore.directory;
  if (shown.back() == ':') shown.push_back('\\');
  if (shown.size() > kShownDirectoryLength)
    shown = "..." + shown.substr(shown.size() - (kShownDirectoryLength - 3));
  return shown;
}

bool ScrollTo(int i) {
  const int n = EntryCount();
  const int first = ScrolledFirstRow(firstRow, i >= 1 && i <= n ? (i - 1) / 2 : -1, (n + 1) / 2);
  const bool moved = first != firstRow;
  firstRow = first;
  return moved;
}

void DrawEntry(int i, std::uint8_t colour) {
  if (i < 1 || i > EntryCount()) return;
  const int row = (i + 1) / 2 - firstRow;
  if (row < 1 || row > kVisibleRows) return;
  DrawText(i % 2 == 1 ? 2 : 21, row + 5, colour,
           ShownListName(directoryList[static_cast<std::size_t>(i - 1)], kShownNameLength,
                         EntryCount() > kVisibleEntries));
}

void DrawShownEntries() {
  const int n = EntryCount();
  for (int i = 2 * firstRow + 1; i <= std::min(n, 2 * (firstRow + kVisibleRows)); ++i)
    DrawEntry(i, 2);
  if (n > kVisibleEntries) {
    // An odd last row of a scrolled list leaves a right cell of the row before.
    if (2 * (firstRow + kVisibleRows) > n)
      DrawText(21, kVisibleRows + 5, 2, std::string(kShownNameLength, ' '));
    DrawScrollMarks(firstRow > 0, 2 * (firstRow + kVisibleRows) < n);
  }
}

// The entry under the pointer (1.., possibly past the end), kNoEntry off the list.
int EntryAt(const MouseState& state) {
  const int top = EditorListTop();
  if (state.X < 4 || state.X > 596) return kNoEntry;
  if (state.Y < top + TextRowHeight || state.Y >= top + (ListRows() + 1) * TextRowHeight)
    return kNoEntry;
  return (state.X - 32) / 304 + 2 * ((state.Y - top) / TextRowHeight) - 1 + 2 * firstRow;
}

int Wrapped(int value, int n) {
  return ((value % n) + n) % n;
}

void Navigate(std::uint8_t scan) {
  const int n = EntryCount();
  int m = markedIndex;
  if (m < 1 || m > n) m = 1;
  switch (scan) {
    case Scan::Down:
      m = Wrapped(m + 1, n) + 1;
      break;
    case Scan::Right:
      m = Wrapped(m, n) + 1;
      break;
    case Scan::Up:
      m = Wrapped(m + n - 3, n) + 1;
      break;
    case Scan::Left:
      m = Wrapped(m + n - 2, n) + 1;
      break;
    default:
      m = JumpedMark(scan, m, n, kVisibleEntries);
      break;
  }
  markedIndex = std::min(m, n);
}

}  // namespace

void BuildDirectoryScreen() {
  if (MousePresent) HideMouse();
  NormaliseDirectory();
  DrawEditorBackground();
  BuildDirectoryList();
  firstRow = 0;

  const int rows = ListRows();
  DrawEditorListBox(rows + 3);
  DrawText(2, 5, 7, ShownDirectory());
  DrawShownEntries();

  ButtonCount = 0;
  const int y = (rows + 6) * TextRowHeight + 5;
  for (const ButtonLayout& b : kButtons)
    AddButton(32 + b.offset, y, 3, 1, 4, b.leftCode, NoCode, b.hotIndex, b.caption);
  if (MousePresent) ShowMouse();
  markedIndex = 1;
  drawnIndex = 0;
  markedEntry = 1;
}

void ChooseDirectory() {
  startDirectory = roomStore.directory;
  lastGoodDirectory = startDirectory;
  BuildDirectoryScreen();
  lastPointerX = lastPointerY = -1;
  if (MousePresent) {
    const MouseState state = PollMouse();
    lastPointerX = state.X;
    lastPointerY = state.Y;
  }

  std::uint16_t key = NoCode;
  do {
    if (markedIndex != drawnIndex) {
      HiddenPointer hidden;
      if (ScrollTo(markedIndex)) DrawShownEntries();
      DrawEntry(markedIndex, 4);
      if (markedIndex >= 1 && markedIndex <= EntryCount()) markedEntry = markedIndex;
      DrawEntry(drawnIndex, 2);
      drawnIndex = markedIndex;
    }

    key = NoCode;
    if (MousePresent) {
      MouseState state{0, 0, 0};
      GetMouseState(state);
      // The highlight follows the pointer when it moves or a button is down, so that the
      // keys can move the mark while the pointer rests.
      const bool moved = state.X != lastPointerX || state.Y != lastPointerY;
      lastPointerX = state.X;
      lastPointerY = state.Y;
      const int under = EntryAt(state);
      if (moved || state.Buttons != 0) markedIndex = under;
      if (under != kNoEntry && (state.Buttons & 1) != 0) {
        key = Key::Return;
        for (int k = 0; k < kMouseReadsWhileHeld && (PollMouse().Buttons & 1) != 0; ++k) {
        }
      } else {
        key = HitTestButtons(state);
      }
    }
    if (key == NoCode && KeyPressed()) key = ReadKey();
    if (key == NoCode) continue;

    const std::uint8_t scan = Key::Scan(key);
    if (scan == Scan::M) {
      ToggleMouse();
    } else if (scan == Scan::Return) {
      if (markedIndex >= 1 && markedIndex <= EntryCount()) {
        roomStore.directory += "\\" + directoryList[static_cast<std::size_t>(markedIndex - 1)];
        directoryList.clear();
        BuildDirectoryScreen();
      }
    } else if (scan == Scan::A) {
      roomStore.directory = startDirectory;
      directoryList.clear();
      BuildDirectoryScreen();
    } else if (scan == Scan::H || key == Key::F1) {
      ShowEditorHelpPanel(kHelpRows, 31);
      directoryList.clear();
      BuildDirectoryScreen();
    } else if (Key::Char(key) == 0 && EntryCount() > 0) {
      Navigate(scan);
    }
  } while (Key::Scan(key) != Scan::Escape && Key::Scan(key) != Scan::O);

  ButtonCount = 0;
  if (Key::Scan(key) == Scan::Escape) roomStore.directory = startDirectory;
  directoryList.clear();
}

void ResetDirectoryChooser() {
  directoryList.clear();
  startDirectory.clear();
  lastGoodDirectory.clear();
  markedIndex = 1;
  drawnIndex = 0;
  markedEntry = 0;
  firstRow = 0;
  lastPointerX = lastPointerY = -1;
}
