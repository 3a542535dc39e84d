/*
 * Keeps track of whether the scenery directory is known and held, and draws the message boxes,
 * help panel and scrolling lists that the editor's screens share. List entries are numbered from
 * 1, and a screen moves the mark by setting marked; RedrawListMark then scrolls if needed,
 * repaints and brings drawn up to date. Text and boxes are placed by the global origins
 * TextOriginX/Y and PlayfieldX/Y, so DrawEditorBackground and DrawEditorListBox have to run before
 * the entries are drawn. Message boxes and the help panel change these origins and drop the
 * buttons, so the caller must build its screen again afterwards.
 */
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

// Whether the scenery directory could be told; kept, like the directory, from one run of the
// selection screen to the next.
bool directoryKnown = true;
// Whether the host holds the directory (HoldEditorDirectory), so that whatever happens to
// its path, the screens list and write the folder they showed.
bool directoryHeld = false;

// The message box: text origin (kOriginX, kOriginY), picture origin kOriginY - 3.
constexpr int kOriginX = 10, kOriginY = 120, kLastColumn = 53;

}  // namespace

void InitEditorDirectory() {
  std::string current;
  // The empty text is the root: an unknown directory never becomes it.
  directoryKnown = host::GetCurrentDirectory(current) == host::kOk;
  roomStore.directory = directoryKnown ? current : std::string();
}

bool EditorDirectoryKnown() {
  return directoryKnown;
}

// This does not renew the hold: HoldEditorDirectory has to follow before the new folder is the one
// held.
void SetEditorDirectory(std::string_view directory) {
  roomStore.directory = std::string(directory);
  directoryKnown = true;
}

// An unknown directory is stored as the empty text, which means the root, so directoryKnown is
// tested first to keep the root from being held by mistake.
void HoldEditorDirectory() {
  directoryHeld = directoryKnown && host::HoldFolder(roomStore.directory) == host::kOk;
}

bool EditorDirectoryUsable() {
  return directoryKnown && directoryHeld && !host::HeldFolderMoved();
}

// Meant for when EditorDirectoryUsable has said no: if the directory is known and held, a moved
// folder is the one cause left.
std::string_view EditorDirectoryProblem() {
  return directoryKnown && directoryHeld ? texts::T("dir.moved") : texts::T("dir.unknown");
}

void WaitForKeyOrClick() {
  for (;;) {
    if (KeyPressed()) break;
    if (MousePresent && PollMouse().Buttons != 0) break;
    // A close of the window that waits for an answer (the room editor's) ends the wait.
    if (host::CloseRequested()) return;
  }
  // The key is thrown away and the button's release awaited, so that the same press does not also
  // act on the screen that comes next.
  FlushKeyboard();
  if (MousePresent)
    while (PollMouse().Buttons != 0) {
    }
}

MessageRows SaveFailureRows(SaveFailure why, std::uint16_t room, std::string_view title) {
  MessageRows rows{title, {}};
  auto say = [&rows](std::string_view first, std::string_view second = {}) {
    // The rows are copied into strings because the text for a damaged room is put together in a
    // temporary one.
    rows.detail = {std::string(first), std::string(second)};
  };
  using texts::T;
  switch (why) {
    case SaveFailure::DiskFull:
      say(T("save.disk_full"));
      break;
    case SaveFailure::NotWritable:
      say(T("save.not_writable.1"), T("save.not_writable.2"));
      break;
    case SaveFailure::ChangedElsewhere:
      say(T("save.changed.1"), T("save.changed.2"));
      break;
    case SaveFailure::FileTooLarge:
      say(T("save.file_too_large.1"), T("save.file_too_large.2"));
      break;
    case SaveFailure::NoRooms:
      say(T("save.no_rooms.1"), T("save.no_rooms.2"));
      break;
    case SaveFailure::Busy:
      say(T("save.busy.1"), T("save.busy.2"));
      break;
    case SaveFailure::TooLarge:
      say(T("save.too_large.1"), T("save.too_large.2"));
      break;
    case SaveFailure::DamagedRoom:
      say(std::string(T("save.damaged.1")) + std::to_string(room) +
              std::string(T("save.damaged.2")),
          T("save.damaged.3"));
      break;
    case SaveFailure::TooManyRooms:
      say(T("save.too_many.1"), T("save.too_many.2"));
      break;
    case SaveFailure::LongNameTooLong:
      say(T("save.long_name.1"), T("save.long_name.2"));
      break;
    case SaveFailure::Unreadable:
      say(T("save.unreadable"));
      break;
    case SaveFailure::NameTaken:
      say(T("save.name_taken.1"), T("save.name_taken.2"));
      break;
    case SaveFailure::BadName:
      say(T("save.bad_name"));
      break;
    case SaveFailure::None:
    case SaveFailure::Failed:
      // The same failure reads differently when a new scenery was being created, and the title is
      // what tells the two cases apart.
      say(title == kCreateFailedLine.view() ? T("save.nothing_created") : T("save.unchanged"));
      break;
  }
  return rows;
}

void ShowMessageBox(const MessageRows& rows) {
  TextOriginX = kOriginX;
  TextOriginY = kOriginY;
  PlayfieldX = kOriginX;
  PlayfieldY = kOriginY - 3;
  // The title counts as a row, so there are two rows, or three with a second detail line.
  // PlayfieldY cancels out of lastRow, which makes the box's height depend on the rows, the button
  // and the margin alone.
  const int textRows = rows.detail[1].empty() ? 2 : 3;
  const int buttonY = PlayfieldY + textRows * TextRowHeight + 7;
  // Down to the button's bottom edge (7 or 5 lines of the mini font plus 7) and a margin.
  const int lastRow = (buttonY + (AdapterKind == 1 ? 14 : 12) + 3 - PlayfieldY) / TileHeight;
  {
    HiddenPointer hidden;
    FillPattern(-1, 0, kLastColumn, lastRow, 1, 0);
    DrawFrame(-2, -1, kLastColumn + 1, lastRow + 1, 3);
    DrawText(0, 0, 4, rows.title);
    DrawText(0, 1, 2, rows.detail[0]);
    if (!rows.detail[1].empty()) DrawText(0, 2, 2, rows.detail[1]);
  }
  ButtonCount = 0;
  // The button is there to be seen: the wait below ends on any key or on a click anywhere, without
  // looking at the button's code.
  AddButton(8 * PlayfieldX, buttonY, 3, 1, 4, Key::kReturn, NoCode, 1, "OK");
  WaitForKeyOrClick();
  ButtonCount = 0;
}

void ShowSaveFailed(bool creating) {
  ShowMessageBox(SaveFailureRows(LastSaveFailure(), LastSaveFailureRoom(),
                                 creating ? kCreateFailedLine : kSaveFailedLine));
}

// Leaves all four origins at 0, which the text rows given by ListTextRow rely on. The pattern is
// returned so that the caller can know which one was drawn.
int DrawEditorBackground() {
  TextOriginX = 0;
  PlayfieldX = 0;
  PlayfieldY = 0;
  DrawFrame(0, 0, 78, 55, 3);
  const int pattern = Random(PatternCount) + 1;
  FillPattern(1, 1, 77, 54, pattern, 1);
  DrawFrame(2, 1, 74, 6, 3);
  FillPattern(3, 2, 73, 5, 1, 0);
  // Moves the title down by two lines within its frame; the origin goes back to 0 right after.
  TextOriginY = 2;
  DrawText(5, 1, 7, texts::T("kul.title"));
  TextOriginY = 0;
  return pattern;
}

int EditorListTop() {
  return 5 * TextRowHeight - 5;
}

void DrawEditorListBox(EditorList& list, int textRows) {
  PlayfieldX = 4;
  PlayfieldY = EditorListTop();
  const int h = (textRows * TextRowHeight) / TileHeight + AdapterKind;
  FillPattern(-1, 0, 73, h - 3, 1, 0);
  DrawFrame(-2, -1, 74, h - 2, 3);
  // Remembered so that ShowEditorHelpPanel can reach down far enough to cover this box.
  list.boxFrameRow = h - 2;
}

// Rows count from 0, and a negative row asks for no particular one to be in view. From first 0,
// row kEditorListRows lies just below the window and gives 1. The clamp pulls the window back when
// the list has become shorter, and the inner max keeps its upper bound from falling below 0.
int ScrolledFirstRow(int first, int row, int rowCount) {
  if (row >= 0) {
    if (row < first) first = row;
    if (row >= first + kEditorListRows) first = row - kEditorListRows + 1;
  }
  return std::clamp(first, 0, std::max(rowCount - kEditorListRows, 0));
}

std::string ShownListName(std::string_view name, std::size_t length, bool scrolls) {
  std::string shown(name.substr(0, length));
  // Padding with blanks lets a short name cover a longer one that stood in the same cell before
  // scrolling.
  if (scrolls) shown.resize(length, ' ');
  return shown;
}

// A blank is drawn where no arrow belongs, so an arrow from an earlier position goes away.
void DrawScrollMarks(bool above, bool below) {
  DrawChar(kScrollMarkColumn, 6, 2, static_cast<std::uint8_t>(above ? FontCode::kArrowUp : ' '));
  DrawChar(kScrollMarkColumn, kEditorListRows + 5, 2,
           static_cast<std::uint8_t>(below ? FontCode::kArrowDown : ' '));
}

int JumpedMark(std::uint8_t scan, int mark, int n, int page) {
  switch (scan) {
    case Scan::kHome:
      return 1;
    case Scan::kEnd:
      return n;
    case Scan::kPageUp:
      return std::max(mark - page, 1);
    case Scan::kPageDown:
      return std::min(mark + page, n);
    default:
      return mark;
  }
}

EditorList EmptyEditorList(int columns, std::size_t nameLength) {
  EditorList list;
  list.columns = columns;
  list.nameLength = nameLength;
  return list;
}

int ListEntryCount(const EditorList& list) {
  return static_cast<int>(list.names.size());
}

int ListShownRows(const EditorList& list) {
  // Rounds up to whole rows: 5 names in two columns give (5 + 1) / 2 = 3.
  return std::min((ListEntryCount(list) + list.columns - 1) / list.columns, kEditorListRows);
}

namespace {

bool ListScrolls(const EditorList& list) {
  return ListEntryCount(list) > list.columns * kEditorListRows;
}

// In C++ the remainder keeps the sign of value, so n is added before the second one: -2 with n = 5
// gives -2, then 3. n must be above 0.
int Wrapped(int value, int n) {
  return ((value % n) + n) % n;
}

}  // namespace

// Gives 0 for an entry that does not exist or is scrolled out of view. In two columns entry 3
// stands on text row 7, and on row 6 once firstRow is 1.
int ListTextRow(const EditorList& list, int i) {
  if (i < 1 || i > ListEntryCount(list)) return 0;
  const int row = (i - 1) / list.columns + 1 - list.firstRow;
  return row < 1 || row > kEditorListRows ? 0 : row + 5;
}

bool ScrollListTo(EditorList& list, int i) {
  const int n = ListEntryCount(list), c = list.columns;
  // A mark outside the list is passed on as row -1, so it does not scroll the view.
  const int first =
      ScrolledFirstRow(list.firstRow, i >= 1 && i <= n ? (i - 1) / c : -1, (n + c - 1) / c);
  const bool moved = first != list.firstRow;
  list.firstRow = first;
  return moved;
}

void DrawListEntry(const EditorList& list, int i, std::uint8_t colour) {
  const int row = ListTextRow(list, i);
  if (row == 0) return;
  DrawText(2 + 19 * ((i - 1) % list.columns), row, colour,
           ShownListName(list.names[static_cast<std::size_t>(i - 1)], list.nameLength,
                         ListScrolls(list)));
}

void DrawShownListEntries(const EditorList& list) {
  const int n = ListEntryCount(list), c = list.columns;
  const int end = c * (list.firstRow + kEditorListRows);  // one past the last shown entry
  for (int i = c * list.firstRow + 1; i <= std::min(n, end); ++i) DrawListEntry(list, i, 2);
  if (!ListScrolls(list)) return;
  // An odd last row of a scrolled list leaves a right cell of the row before.
  if (c > 1 && end > n) DrawText(21, kEditorListRows + 5, 2, std::string(list.nameLength, ' '));
  DrawScrollMarks(list.firstRow > 0, end < n);
}

// After a scroll the entries are repainted unmarked, so the mark must be painted afterwards. The
// old entry is restored only if it differs from the new one, or the fresh mark would be painted
// over. When nothing is marked, chosen keeps the last real entry.
void RedrawListMark(EditorList& list) {
  HiddenPointer hidden;
  if (ScrollListTo(list, list.marked)) DrawShownListEntries(list);
  if (list.marked >= 1 && list.marked <= ListEntryCount(list)) {
    DrawListEntry(list, list.marked, 4);
    list.chosen = list.marked;
  }
  if (list.drawn != list.marked) DrawListEntry(list, list.drawn, 2);
  list.drawn = list.marked;
}

bool PointerOnList(const EditorList& list, const MouseState& state) {
  const int top = EditorListTop();
  // Each row's band starts 5 lines above its text, because the list's top lies 5 lines above text
  // row 5.
  return state.X >= 4 && state.X <= 596 && state.Y >= top + TextRowHeight &&
         state.Y < top + (ListShownRows(list) + 1) * TextRowHeight;
}

int ListEntryAt(const EditorList& list, const MouseState& state) {
  if (!PointerOnList(list, state)) return kNoListEntry;
  const int top = EditorListTop();
  const int c = list.columns;
  const int column = c > 1 ? (state.X - 32) / 304 : 0;
  // In two columns the first band gives (Y - top) / TextRowHeight = 1, so the left cell is 0 + 2 -
  // 1 = 1 and the right one, from X = 336, is 2. An X below 32 still counts as left, since the
  // division cuts towards zero. The result can lie past the last name, so callers check it against
  // the count.
  return column + c * ((state.Y - top) / TextRowHeight + list.firstRow) - (c - 1);
}

void MoveListMark(EditorList& list, std::uint8_t scan) {
  const int n = ListEntryCount(list), c = list.columns;
  int m = list.marked;
  if (m < 1 || m > n) m = 1;
  switch (scan) {
    case Scan::kDown:
      // Wrapping runs through the entry numbers, not within a column: with 5 names in two columns,
      // Down from 5 goes to 2 and Up from 1 goes to 4.
      m = Wrapped(m - 1 + c, n) + 1;
      break;
    case Scan::kUp:
      m = Wrapped(m - 1 - c, n) + 1;
      break;
    case Scan::kRight:
      if (c > 1) m = Wrapped(m, n) + 1;
      break;
    case Scan::kLeft:
      if (c > 1) m = Wrapped(m - 2, n) + 1;
      break;
    default:
      // A page is a whole number of rows, so the mark stays in its column unless it is stopped at
      // an end.
      m = JumpedMark(scan, m, n, c * kEditorListRows);
      break;
  }
  list.marked = std::min(m, n);
}

void AddListButtons(std::span<const ListButton> buttons, int y) {
  for (const ListButton& b : buttons)
    AddButton(32 + b.offset, y, 3, 1, 4, b.leftCode, b.rightCode, b.hotIndex, b.caption);
}

void ToggleMouse() {
  if (!MouseDriverFound) return;
  MousePresent = !MousePresent;
  if (MousePresent)
    ShowMouse();
  else
    HideMouse();
}

void ShowEditorHelpPanel(const EditorList& list, std::span<const std::string_view> rows,
                         int lastRow) {
  // Down to the list box's frame at least: a long list box reaches below the panel.
  lastRow = std::max(lastRow, list.boxFrameRow - 1);
  TextOriginX = 4;
  TextOriginY = 5 * TextRowHeight;
  PlayfieldX = 4;
  PlayfieldY = TextOriginY - 5;
  {
    HiddenPointer hidden;
    FillPattern(-1, 0, 73, lastRow, 1, 0);
    DrawFrame(-2, -1, 74, lastRow + 1, 3);
    ButtonCount = 0;
    DrawText(0, 0, 7, texts::T("help.online"));
    int row = 1;
    for (std::string_view text : rows) DrawText(0, row++, 2, text);
  }
  WaitForKeyOrClick();
}

// Resets the two flags only; the directory text in roomStore is left as it is.
void ResetEditorCommon() {
  directoryKnown = true;
  directoryHeld = false;
}
