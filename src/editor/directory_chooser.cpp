/*
 * Lets the user walk through the folders by editing roomStore.directory itself. Each step appends
 * a name or restores an old path, and BuildDirectoryScreen then turns the text into a real path,
 * lists it and redraws the screen. Mouse clicks are first turned into key codes, so one chain of
 * tests on the scan code serves both mouse and keyboard. The loop ends on Esc or O, and Esc puts
 * the starting path back.
 */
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
#include "host/texts.h"
#include "platform/font.h"
#include "platform/keyboard.h"
#include "platform/keys.h"
#include "platform/mouse.h"
#include "platform/pictures.h"
#include "platform/video.h"
#include "scenery/room_store.h"
#include "screens/buttons.h"

namespace {

constexpr std::size_t kShownDirectoryLength = 36;
// Limits the wait for the button's release after a click on an entry, so a button held down steps
// on again once the reads are used up.
constexpr int kMouseReadsWhileHeld = 1500;

std::array<std::string_view, 11> HelpRows() {
  using texts::T;
  return {T("dir.help.1"),  T("dir.help.2"), T("dir.help.3"),
          T("dir.help.4"),  T("dir.help.5"), "",
          T("dir.help.7"),  T("dir.help.8"), "",
          T("dir.help.10"), T("dir.help.11")};
}

// "OK" answers with O's scan code (and a "d" as its character), which is what accepts.
constexpr std::uint16_t kAcceptCode = Key::Word(Scan::kO, 'd');

std::array<ListButton, 4> Buttons() {
  using texts::T;
  return {{
      {0, T("kul.b.help"), Key::kLowerH, NoCode, 1},
      {40, "OK", kAcceptCode, NoCode, 1},
      {70, T("edit.cancel"), Key::kEscape, NoCode, 0},
      {130, T("dir.b.start"), Key::kLowerA, NoCode, 1},
  }};
}

// Makes directory an absolute path without "." or ".." through the host's current
// directory, which is put back afterwards. A directory that cannot be entered gives way to
// the one shown before.
void NormaliseDirectory(DirectoryChooser& chooser) {
  std::string remembered;
  const bool haveCurrent = host::GetCurrentDirectory(remembered) == host::kOk;
  std::string normal;
  if (host::ChangeDirectory(roomStore.directory) == host::kOk &&
      host::GetCurrentDirectory(normal) == host::kOk) {
    roomStore.directory = normal;
    chooser.lastGoodDirectory = normal;
  } else {
    roomStore.directory = chooser.lastGoodDirectory;
  }
  if (haveCurrent) host::ChangeDirectory(remembered);
  // A root loses its separator too: "C:\" becomes "C:" and "/" becomes the empty text, so a name
  // can be appended with a single "\". lastGoodDirectory keeps its separator, so the fallback
  // needs this step as well.
  if (!roomStore.directory.empty() &&
      (roomStore.directory.back() == '\\' || roomStore.directory.back() == '/'))
    roomStore.directory.pop_back();
}

void BuildDirectoryList(EditorList& list) {
  list.names.clear();
  std::vector<host::FoundFile> found;
  host::FindFiles(roomStore.directory, "*.*", host::kAttrDirectory, found);
  for (const host::FoundFile& file : found)
    if ((file.attributes & host::kAttrDirectory) != 0 && file.name != ".")
      list.names.push_back(file.name);
}

// The heading: the directory, the root as "/", a long path by its end.
std::string ShownDirectory() {
  std::string shown = roomStore.directory.empty() ? std::string("/") : roomStore.directory;
  if (shown.back() == ':') shown.push_back('\\');
  // A path of 40 characters becomes "..." and its last 33, which makes 36.
  if (shown.size() > kShownDirectoryLength)
    shown = "..." + shown.substr(shown.size() - (kShownDirectoryLength - 3));
  return shown;
}

}  // namespace

// The list has to be read before the box is drawn, since its row count sets the height of the box
// and the place of the buttons.
void BuildDirectoryScreen(DirectoryChooser& chooser) {
  EditorList& list = chooser.list;
  if (MousePresent) HideMouse();
  NormaliseDirectory(chooser);
  DrawEditorBackground();
  BuildDirectoryList(list);
  list.firstRow = 0;

  const int rows = ListShownRows(list);
  DrawEditorListBox(list, rows + 3);
  DrawText(2, 5, 7, ShownDirectory());
  DrawShownListEntries(list);

  ButtonCount = 0;
  const int y = (rows + 6) * TextRowHeight + 5;
  AddListButtons(Buttons(), y);
  if (MousePresent) ShowMouse();
  // As drawn differs from marked, the next pass of the loop in ChooseDirectory paints the first
  // entry as marked.
  list.marked = 1;
  list.drawn = 0;
  list.chosen = 1;
}

void ChooseDirectory() {
  DirectoryChooser chooser;
  chooser.startDirectory = roomStore.directory;
  chooser.lastGoodDirectory = chooser.startDirectory;
  EditorList& list = chooser.list;
  BuildDirectoryScreen(chooser);
  // Where the pointer was seen last; the mark follows the pointer when it moves.
  int lastPointerX = -1, lastPointerY = -1;
  if (MousePresent) {
    const MouseState state = PollMouse();
    lastPointerX = state.X;
    lastPointerY = state.Y;
  }

  std::uint16_t key = NoCode;
  do {
    if (list.marked != list.drawn) RedrawListMark(list);

    key = NoCode;
    if (MousePresent) {
      MouseState state{0, 0, 0};
      GetMouseState(state);
      // The highlight follows the pointer when it moves or a button is down, so that the
      // keys can move the mark while the pointer rests.
      const bool moved = state.X != lastPointerX || state.Y != lastPointerY;
      lastPointerX = state.X;
      lastPointerY = state.Y;
      const int under = ListEntryAt(list, state);
      // Off the list this is kNoListEntry, which makes RedrawListMark take the highlight away.
      if (moved || state.Buttons != 0) list.marked = under;
      if (under != kNoListEntry && (state.Buttons & 1) != 0) {
        key = Key::kReturn;
        for (int k = 0; k < kMouseReadsWhileHeld && (PollMouse().Buttons & 1) != 0; ++k) {
        }
      } else {
        key = HitTestButtons(state);
      }
    }
    if (key == NoCode && KeyPressed()) key = ReadKey();
    if (key == NoCode) continue;

    const std::uint8_t scan = Key::Scan(key);
    if (scan == Scan::kM) {
      ToggleMouse();
    } else if (scan == Scan::kReturn) {
      // With an odd number of names the pointer can mark the empty cell after the last one, so the
      // range is checked before names is read. Stepping into ".." from "C:\GAMES" gives
      // "C:\GAMES\..", which NormaliseDirectory brings down to "C:".
      if (list.marked >= 1 && list.marked <= ListEntryCount(list)) {
        roomStore.directory += "\\" + list.names[static_cast<std::size_t>(list.marked - 1)];
        list.names.clear();
        BuildDirectoryScreen(chooser);
      }
    } else if (scan == Scan::kA) {
      roomStore.directory = chooser.startDirectory;
      list.names.clear();
      BuildDirectoryScreen(chooser);
    } else if (scan == Scan::kH || key == Key::kF1) {
      // The panel paints over the list and clears the buttons, so the whole screen is built again,
      // with the mark back on the first entry.
      ShowEditorHelpPanel(list, HelpRows(), 31);
      list.names.clear();
      BuildDirectoryScreen(chooser);
    } else if (Key::Char(key) == 0 && ListEntryCount(list) > 0) {
      // Keys without a character, such as the arrows, arrive here. The list must not be empty,
      // since MoveListMark divides by its length.
      MoveListMark(list, scan);
    }
  } while (Key::Scan(key) != Scan::kEscape && Key::Scan(key) != Scan::kO);

  ButtonCount = 0;
  if (Key::Scan(key) == Scan::kEscape) roomStore.directory = chooser.startDirectory;
}
