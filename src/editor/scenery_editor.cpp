#include "editor/scenery_editor.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/directory_chooser.h"
#include "editor/editor_common.h"
#include "editor/room_editor.h"
#include "host/cp437.h"
#include "host/host.h"
#include "host/texts.h"
#include "platform/font.h"
#include "platform/font_codes.h"
#include "platform/keyboard.h"
#include "platform/keys.h"
#include "platform/mouse.h"
#include "platform/pictures.h"
#include "platform/video.h"
#include "scenery/format.h"
#include "scenery/highscores.h"
#include "scenery/room_store.h"
#include "screens/buttons.h"
#include "screens/line_edit.h"

namespace {

constexpr std::string_view kSearchPattern = "*.KSZ";

// Rows 1..13 of the help panel (an empty text for an empty row).
std::array<std::string, 13> HelpRows() {
  using std::string;
  using texts::T;
  const string with(T("kul.help.with"));
  return {with + FontCode::kArrowDown + FontCode::kArrowUp + string(T("kul.help.1")),
          string(T("kul.help.2")),
          string(T("kul.help.3")),
          string(T("kul.help.4")),
          string(T("kul.help.5")),
          "",
          with + FontCode::kArrowRight + FontCode::kArrowLeft + string(T("kul.help.7")),
          string(T("kul.help.8")),
          string(T("kul.help.9")),
          "",
          string(T("kul.help.11")),
          string(T("kul.help.12")),
          string(T("kul.help.13"))};
}

std::array<ListButton, 7> Buttons() {
  using texts::T;
  return {{
      {0, T("kul.b.help"), Key::kLowerH, NoCode, 1},
      {40, T("kul.b.end"), 0x0020, Key::kEscape, 0},
      {75, T("kul.b.folder"), Key::kLowerV, NoCode, 1},
      {190, T("kul.b.edit"), Key::kLowerE, NoCode, 1},
      {250, T("kul.b.delete"), Key::kLowerL, NoCode, 1},
      {305, T("kul.b.new"), Key::kLowerN, NoCode, 1},
      {385, T("kul.b.rename"), Key::kLowerA, NoCode, 7},
  }};
}
constexpr int kEndButton = 2;

int EntryCount(const SelectionScreen& screen) {
  return static_cast<int>(screen.sceneries.size());
}

char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  return true;
}

// The path of a listed file: exactly that name inside the directory; empty for a name that
// could step out of it (such a name is never listed, read, written or deleted).
std::string PathOf(std::string_view fileName) {
  return host::ChildPath(roomStore.directory, fileName);
}

// Reads the magic, the format version and the long name; false when the file cannot be
// read that far or is not a scenery.
bool ReadListEntry(const host::FoundFile& file, SceneryListEntry& entry) {
  const std::string path = PathOf(file.name);
  int handle = 0;
  if (path.empty() || host::FileOpen(path, host::OpenMode::Read, handle) != host::kOk) return false;
  std::array<std::uint8_t, kLongNameOffset> head{};
  std::size_t got = 0;
  bool ok = host::FileRead(handle, head, got) == host::kOk && got == head.size() &&
            head[0] == kSceneryMagic[0] && head[1] == kSceneryMagic[1];
  if (ok) {
    entry.fileName = file.name;
    entry.formatVersion = ReadWord(head, kFormatVersionOffset);
    std::string name(head[kNameLengthOffset], '\0');
    auto bytes = std::span(reinterpret_cast<std::uint8_t*>(name.data()), name.size());
    ok = host::FileRead(handle, bytes, got) == host::kOk && got == name.size();
    entry.longName = std::move(name);
  }
  host::FileClose(handle);
  return ok;
}

void BuildSceneryList(SelectionScreen& screen) {
  screen.sceneries.clear();
  screen.list.names.clear();
  std::vector<host::FoundFile> found;
  // A directory that cannot be told is not the root, and a folder that is no longer at its
  // path is not the one the path leads to now: nothing is listed.
  if (EditorDirectoryUsable())
    host::FindFiles(roomStore.directory, kSearchPattern, host::kAttrHidden, found);
  for (const host::FoundFile& file : found) {
    if ((file.attributes & host::kAttrDirectory) != 0) continue;
    SceneryListEntry entry;
    if (!ReadListEntry(file, entry)) continue;
    screen.list.names.push_back(entry.longName);
    screen.sceneries.push_back(std::move(entry));
  }
  // A rebuilt list keeps the mark where it can.
  if (screen.list.marked > EntryCount(screen)) screen.list.marked = std::max(EntryCount(screen), 1);
}

void FreeSceneryList(SelectionScreen& screen) {
  screen.sceneries.clear();
  screen.list.names.clear();
}

// Starts from an empty screen. The pointer is shown at the end whether it came in shown or
// hidden (the start-up comes here with it hidden, the menu with it shown).
void DrawSelectionScreen(SelectionScreen& screen) {
  if (MousePresent) HideMouse();
  SetVideoMode(VideoMode);
  if (MouseDriverFound) {
    SetMousePointer(0, 0, kArrowPointer);
    SetMouseXRange(8, 632);
    SetMouseYRange(6, 56 * TileHeight - 2);
  }
  screen.backgroundPattern = DrawEditorBackground();

  // A directory that is not usable takes one row to say so.
  const bool usable = EditorDirectoryUsable();
  const int rows = usable ? ListShownRows(screen.list) : 1;
  DrawEditorListBox(screen.list, rows + 3);
  DrawText(2, 5, 7, texts::T("kul.choose"));
  if (!usable) DrawText(2, 6, 4, EditorDirectoryProblem());
  ScrollListTo(screen.list, screen.list.marked);
  DrawShownListEntries(screen.list);
  for (int x = 24; x <= 616; ++x) PutPixel(x, (rows + 1) * TextRowHeight + PlayfieldY + 6, 2);

  ButtonCount = 0;
  const int y = (rows + 6) * TextRowHeight + 6;
  ButtonPenX = 32;
  AddListButtons(Buttons(), y);
  FocusedButton = kEndButton;
  PreviousFocusedButton = 0;
  RedrawFocus();

  if (MousePresent) {
    const int row = std::max(ListTextRow(screen.list, screen.list.marked), 6);
    SetMousePos(48, row * TextRowHeight + 5);
    // Twice: once for the hiding above, once for a pointer that was hidden before (showing
    // a shown pointer changes nothing).
    ShowMouse();
    ShowMouse();
  }
}

// Draws the screen anew, its marks too.
void RedrawSelectionScreen(SelectionScreen& screen) {
  DrawSelectionScreen(screen);
  screen.list.drawn = kNoListEntry;
}

void ShowHelpPanel(const SelectionScreen& screen) {
  const std::array<std::string, 13> rows = HelpRows();
  std::array<std::string_view, rows.size()> texts;
  std::copy(rows.begin(), rows.end(), texts.begin());
  ShowEditorHelpPanel(screen.list, texts, 35);
}

const SceneryListEntry* MarkedEntry(const SelectionScreen& screen) {
  const int chosen = screen.list.chosen;
  if (chosen < 1 || chosen > EntryCount(screen)) return nullptr;
  return &screen.sceneries[static_cast<std::size_t>(chosen - 1)];
}

// Prepares the store for the marked scenery and reads its header; SaveFailure::None when
// the store can hold it whole. Otherwise the room editor and the change of the long name
// leave it alone (saving it would lose rooms or cut the name) and say why.
SaveFailure ReadMarkedHeader(const SelectionScreen& screen) {
  const SceneryListEntry* entry = MarkedEntry(screen);
  if (entry == nullptr) return SaveFailure::Unreadable;
  roomStore.newFileName.clear();
  roomStore.fileName = entry->fileName;
  ReadSceneryHeader();
  // A scenery without rooms cannot be played, nor would its save be.
  if (roomStore.headerStatus == HeaderStatus::Ok && roomStore.roomCount == 0)
    return SaveFailure::NoRooms;
  const SaveFailure why = SaveBlocker();
  // A damaged room is read as far as it goes and can be deleted or read again.
  return why == SaveFailure::DamagedRoom ? SaveFailure::None : why;
}

// Says why the marked scenery cannot be opened, over the selection screen.
void SayCannotEdit(SelectionScreen& screen, SaveFailure why) {
  ShowMessageBox(SaveFailureRows(why, 0, kCannotEditLine));
  RedrawSelectionScreen(screen);
}

void EditMarked(SelectionScreen& screen) {
  if (const SaveFailure why = ReadMarkedHeader(screen); why != SaveFailure::None) {
    ResetStore();
    SayCannotEdit(screen, why);
    return;
  }
  ResetStore();
  EditRooms(roomStore.fileName, screen.backgroundPattern);
  ResetStore();
  RedrawSelectionScreen(screen);
}

void AskDelete(SelectionScreen& screen) {
  const QuestionText texts[] = {{0, 4, texts::T("ask.delete")}};
  const AnswerButton buttons[] = {{80, Key::kLowerJ, texts::T("ask.yes")},
                                  {110, Key::kLowerN, texts::T("ask.no")}};
  DrawQuestionBox({10, 120, 38, texts, buttons, 1});
  // Esc answers by its character here.
  const std::uint16_t key = WaitForAnswer(
      [](std::uint16_t k) {
        return Key::Scan(k) == Scan::kJ || Key::Scan(k) == Scan::kN || Key::Char(k) == 0x1B;
      },
      nullptr, false);
  if (Key::Scan(key) == Scan::kJ) {
    // Only a deleted file moves the mark to the entry before it; a file that stays keeps it.
    bool deleted = false;
    if (const SceneryListEntry* entry = MarkedEntry(screen)) {
      const std::string path = PathOf(entry->fileName);
      deleted = !path.empty() && host::FileDelete(path) == host::kOk;
    }
    if (deleted && screen.list.marked > 1) --screen.list.marked;
    FreeSceneryList(screen);
    BuildSceneryList(screen);
  }
  RedrawSelectionScreen(screen);
}

// Covers the list box with the background and draws an empty box of text rows rows.
void DrawFormBox(SelectionScreen& screen, int rows) {
  HiddenPointer hidden;
  ButtonCount = 0;
  // A message box may have moved the text origin.
  TextOriginX = 0;
  TextOriginY = 0;
  PlayfieldX = 0;
  PlayfieldY = 0;
  FillPattern(1, 9, 77, 46, screen.backgroundPattern, 1);
  DrawEditorListBox(screen.list, rows);
}

// The letter buttons of a form at text row row and the edit buttons below them.
void AddFormButtons(int row) {
  AddLetterButtons(32, row * TextRowHeight + 4);
  AddEditButtons(32, (row + 1) * TextRowHeight + 4);
}

// Rebuilds the list after a save, which changed the directory; or says that it failed and
// why (creating: a new scenery, of which no file was written).
void AfterSave(SelectionScreen& screen, bool saved, bool creating = false) {
  if (saved) {
    FreeSceneryList(screen);
    BuildSceneryList(screen);
  } else {
    ShowSaveFailed(creating);
  }
}

std::string TrimmedRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The marked scenery's file name beside the heading, so that two sceneries of one long
// name can be told apart.
constexpr int kFileNameColumn = 22;
constexpr std::size_t kFileNameCells = 16;
void DrawMarkedFileName(const SelectionScreen& screen) {
  const int saveX = TextOriginX, saveY = TextOriginY;
  TextOriginX = 0;
  TextOriginY = 0;
  HiddenPointer hidden;
  FillBox(16 * kFileNameColumn, 5 * TextRowHeight,
          16 * (kFileNameColumn + static_cast<int>(kFileNameCells)) - 1, 6 * TextRowHeight - 1, 0);
  const int marked = screen.list.marked;
  if (marked >= 1 && marked <= EntryCount(screen))
    DrawText(kFileNameColumn, 5, 3,
             std::string_view(screen.sceneries[static_cast<std::size_t>(marked - 1)].fileName)
                 .substr(0, kFileNameCells));
  TextOriginX = saveX;
  TextOriginY = saveY;
}

// A long name another listed scenery has already: allowed, but the author is told.
bool LongNameTaken(const SelectionScreen& screen, std::string_view longName) {
  return std::any_of(screen.sceneries.begin(), screen.sceneries.end(),
                     [longName](const SceneryListEntry& entry) {
                       return TrimmedRight(entry.longName) == longName;
                     });
}

bool Cancelled() {
  return Key::Scan(LastEditKey) == Scan::kEscape;
}

// Asks for the file name, then the long name, and writes the new scenery with one room;
// true when it is written or the user cancelled. The names typed stay in fileName and
// longName (for the next attempt after a failure).
bool CreateSceneryOnce(SelectionScreen& screen, std::string& fileName, std::string& longName) {
  DrawFormBox(screen, 6);
  {
    HiddenPointer hidden;
    DrawText(2, 5, 7, texts::T("kul.new"));
    DrawText(2, 6, 2, texts::T("kul.file_name"));
  }
  AddFormButtons(8);
  if (MousePresent) SetMousePos(32, 8 * TextRowHeight + 4);

  // A name that is refused is asked for again, from an empty field.
  for (;;) {
    std::string typed = fileName;
    typed.resize(8, ' ');
    LineEdit(12, 6, static_cast<int>(fileName.size()) + 1, 2, 4, 8, 8, typed);
    if (Cancelled()) return true;
    fileName = typed;
    if (IsValidNewFileName(screen, fileName)) break;
    fileName.clear();
  }

  PlayfieldY = 6 * TextRowHeight;
  {
    HiddenPointer hidden;
    FillPattern(-1, 0, 73, (2 * TextRowHeight) / TileHeight + AdapterKind - 3, 1, 0);
    DrawText(2, 6, 2, texts::T("kul.long_name"));
  }
  do {
    std::string line = longName;
    line.resize(kEditorLongNameLength, ' ');
    LineEdit(2, 7, static_cast<int>(longName.size()) + 1, 2, 4, 35, 35, line);
    longName = TrimmedRight(line);
    if (Cancelled()) return true;
  } while (longName.empty());
  if (LongNameTaken(screen, longName)) {
    MessageRows rows{texts::T("kul.taken.1"), {}};
    rows.detail[0] = texts::T("kul.taken.2");
    rows.detail[1] = texts::T("kul.taken.3");
    ShowMessageBox(rows);
  }

  ResetStore();
  roomStore.newFileName = fileName;
  roomStore.fileName = fileName + std::string(kSceneryExtension);
  roomStore.longName = longName;
  UseHighScoreBuffer(roomStore.lastClearDate, roomStore.highScores);
  ResetHighScores(true);
  UseSceneryHighScores();
  roomStore.roomCount = 1;
  RoomSlot& slot = roomStore.slots[1];
  slot.buffer.assign(defaultRoomInfo.begin(), defaultRoomInfo.end());
  slot.capacity = 0;
  slot.elementCount = 0;
  slot.record.reset();  // a new room: no file holds it yet
  const bool saved = SaveScenery();
  roomStore.newFileName.clear();
  ResetStore();
  AfterSave(screen, saved, true);
  return saved;
}

// A new scenery; after a failure the form comes back with the names typed, until the
// scenery is written or the user cancels.
void CreateScenery(SelectionScreen& screen) {
  // Nowhere to write while the directory cannot be told or has moved.
  if (!EditorDirectoryUsable()) return;
  std::string fileName, longName;
  while (!CreateSceneryOnce(screen, fileName, longName)) {
  }
  roomStore.newFileName.clear();
  RedrawSelectionScreen(screen);
}

// Lets the user change the marked scenery's long name and saves the whole scenery.
void ChangeLongName(SelectionScreen& screen) {
  if (const SaveFailure why = ReadMarkedHeader(screen); why != SaveFailure::None) {
    ResetStore();
    SayCannotEdit(screen, why);
    return;
  }
  DrawFormBox(screen, 5);
  {
    HiddenPointer hidden;
    DrawText(2, 5, 7, texts::T("kul.new_name"));
  }
  AddFormButtons(7);
  if (MousePresent) SetMousePos(32, 5 * TextRowHeight + 4);

  std::string longName(kEditorLongNameLength, ' ');
  const std::size_t length = std::min(roomStore.longName.size(), kEditorLongNameLength);
  longName.replace(0, length, roomStore.longName.substr(0, length));
  LineEdit(2, 6, static_cast<int>(length) + 1, 2, 4, 35, 35, longName);

  if (!Cancelled()) {
    roomStore.longName = TrimmedRight(longName);
    AfterSave(screen, SaveScenery());
  }
  roomStore.newFileName.clear();
  ResetStore();
  RedrawSelectionScreen(screen);
}

void ChangeSceneryDirectory(SelectionScreen& screen) {
  // The chooser starts in the scenery directory; an unknown one is never the root.
  if (!EditorDirectoryKnown()) return;
  FreeSceneryList(screen);
  ChooseDirectory();
  HoldEditorDirectory();
  BuildSceneryList(screen);
  screen.list.marked = 1;
  screen.list.drawn = 0;
  screen.list.firstRow = 0;
  DrawSelectionScreen(screen);
}

// Takes the mark from a left button held on the list.
void MarkFromMouse(SelectionScreen& screen, const MouseState& state) {
  if ((state.Buttons & 1) != 0 && PointerOnList(screen.list, state))
    screen.list.marked = ListEntryAt(screen.list, state);
}

void MoveMark(SelectionScreen& screen, std::uint16_t key) {
  if (EntryCount(screen) == 0 || Key::Char(key) != 0) return;
  MoveListMark(screen.list, Key::Scan(key));
}

// Acts on one key word (Enter becomes the focused button's code); true when it leaves the
// screen.
bool Dispatch(SelectionScreen& screen, std::uint16_t& key) {
  const int n = EntryCount(screen);
  if (Key::Scan(key) == Scan::kReturn) key = ActivateFocusedButton();
  if (key == Key::kF1) {
    ShowHelpPanel(screen);
    RedrawSelectionScreen(screen);
    return false;
  }
  if (key == Key::kRight) FocusNextButton();
  if (key == Key::kLeft) FocusPreviousButton();
  switch (Key::Scan(key)) {
    case Scan::kM:
      ToggleMouse();
      break;
    case Scan::kV:
      ChangeSceneryDirectory(screen);
      break;
    case Scan::kH:
      ShowHelpPanel(screen);
      RedrawSelectionScreen(screen);
      break;
    case Scan::kE:
      if (n > 0) EditMarked(screen);
      break;
    case Scan::kL:
      if (n > 1) AskDelete(screen);
      break;
    case Scan::kN:
      CreateScenery(screen);
      break;
    case Scan::kA:
      if (n > 0) ChangeLongName(screen);
      break;
    default:
      MoveMark(screen, key);
      break;
  }
  return Key::Scan(key) == Scan::kEscape || (Key::Char(key) == ' ' && EntryCount(screen) > 0);
}

}  // namespace

void RunSceneryEditor(std::string& sceneryName) {
  roomStore.newFileName.clear();
  SelectionScreen screen;
  HoldEditorDirectory();
  BuildSceneryList(screen);
  std::string wanted = sceneryName.substr(0, 100);
  StripPath(wanted);
  // The scenery being played is marked: the file of exactly its name, else the first one of
  // its name in any case.
  for (int i = EntryCount(screen); i >= 1; --i)
    if (SameNameIgnoringCase(screen.sceneries[static_cast<std::size_t>(i - 1)].fileName, wanted))
      screen.list.marked = i;
  for (int i = EntryCount(screen); i >= 1; --i)
    if (screen.sceneries[static_cast<std::size_t>(i - 1)].fileName == wanted)
      screen.list.marked = i;
  DrawSelectionScreen(screen);
  screen.list.chosen = EntryCount(screen) > 0 ? 1 : 0;

  std::uint16_t key = NoCode;
  do {
    if (screen.list.marked != screen.list.drawn) {
      RedrawListMark(screen.list);
      DrawMarkedFileName(screen);
    }
    key = NoCode;
    if (MousePresent) {
      MouseState state{0, 0, 0};
      GetMouseState(state);
      MarkFromMouse(screen, state);
      key = HitTestButtons(state);
      if (key != NoCode) RedrawFocus();
    }
    if (key == NoCode && KeyPressed()) key = ReadKey();
  } while (key == NoCode || !Dispatch(screen, key));

  ButtonCount = 0;
  if (Key::Char(key) == ' ' && Key::Scan(key) != Scan::kEscape) {
    if (const SceneryListEntry* entry = MarkedEntry(screen)) sceneryName = PathOf(entry->fileName);
  }
  ResetStore();
}

bool IsValidNewFileName(const SelectionScreen& screen, std::string& name) {
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (name.empty()) return false;
  name.erase(0, name.find_first_not_of(' '));
  // No character a DOS file name cannot hold, so that no typed name reaches another
  // directory or another file.
  constexpr std::string_view kRefused = "*.:?/\\\"+,;<=>[]| ";
  bool valid = name.size() <= 8;
  for (char& c : name) {
    c = UpperAscii(c);
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F || kRefused.find(c) != std::string_view::npos) valid = false;
  }
  if (!valid) return false;
  const std::string fileName = name + std::string(kSceneryExtension);
  for (const SceneryListEntry& entry : screen.sceneries)
    if (entry.fileName == fileName) return false;
  // Nor a file of that name that is not listed, whatever the case of its name.
  return !host::FileExists(PathOf(fileName));
}

void StripPath(std::string& name) {
  const std::size_t k = name.find_last_of("\\/:");
  if (k != std::string::npos) name.erase(0, k + 1);
}
