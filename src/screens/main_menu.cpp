/*
 * Runs the menu as a loop of short passes over one set of pending work. MainMenu sets the starting
 * values and calls MenuPass until the quit question is confirmed. A pass draws whatever the flags
 * in Pending ask for, then turns mouse and keyboard input into at most one Action, which CarryOut
 * performs. Slow or screen-wide work is not done on the spot: CarryOut only raises flags, and the
 * next pass rebuilds the screen or plays the game before anything else is drawn. The selection,
 * the button lock and the idle timer are globals, so the order of steps inside a pass matters.
 */
#include "screens/main_menu.h"

#include <algorithm>
#include <string>

#include "game/game.h"
#include "host/cp437.h"
#include "host/host.h"
#include "host/texts.h"
#include "logo/logo.h"
#include "platform/font.h"
#include "platform/font_codes.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/pictures.h"
#include "platform/video.h"
#include "program/program.h"
#include "scenery/highscores.h"
#include "scenery/scenery.h"
#include "screens/buttons.h"
#include "screens/help.h"
#include "screens/high_scores.h"
#include "screens/title.h"

SceneryEditorHook RunEditorHook = nullptr;

namespace {}  // namespace

std::string_view LevelNameOf(int gameLevel) {
  using texts::T;
  // Out-of-range levels still get a name: anything below 0 counts as 0 and anything above 1 as 2.
  return gameLevel <= 0 ? T("level.0") : gameLevel == 1 ? T("level.1") : T("level.2");
}

namespace {

// --- Layout and timing ------------------------------------------------------------------

constexpr std::uint32_t kIdleTicks = 1000;
// Locks count menu passes made with the mouse on, not time. A held button therefore repeats its
// change once the count reaches 0, and letting go clears the lock at once.
constexpr int kSettingLock = 1500;
constexpr int kRoomLock = 1000;
constexpr int kLastListLine = 12;
constexpr int kPreviewX = 500;
constexpr int kPreviewColumns = 70, kPreviewRows = 40;
constexpr std::uint8_t kNormal = 2, kSelected = 4;

constexpr int kLeftColumn = 0, kSteeringColumn = 1, kRoomColumn = 2, kNoSelection = -1;
// These rows have the same numbers as the first four Entry values, and RedrawEntries casts a row
// straight to an Entry. Change both orders together.
constexpr int kStartRow = 0, kLevelRow = 1, kHelpRow = 2, kEditorRow = 3;

int PreviewY() {
  return AdapterKind == 1 ? 390 : 290;
}

// --- Pending work -----------------------------------------------------------------------

enum Entry { StartEntry, LevelEntry, HelpEntry, EditorEntry, SteeringEntry, RoomEntry, EntryCount };

// Work that outlives the step that asked for it. Actions and SetUpScreen raise the flags, and the
// step that does the work clears them; programEnds alone stays set and ends the loop. The list and
// the room picture are spread over several passes, so each also keeps an in-progress flag and the
// next item to draw.
struct Pending {
  bool setUp = false;
  bool gameStart = false;
  bool listRedraw = false;
  bool listInProgress = false;
  int nextListLine = 0;
  bool previewFrame = false;
  bool previewInProgress = false;
  // Wall elements are counted from 1 to currentElementCount().
  int nextElement = 1;
  bool logoBox = false;
  bool programEnds = false;
  std::array<bool, EntryCount> entryRedraw{};
};

// The menu's state for one run of MainMenu, which holds it and hands it to every pass: the
// work pending and the selection as the pass before left it.
struct MenuRun {
  Pending pending;
  int previousColumn = 0;
  int previousRow = 0;
};

// Mouse and keys are both reduced to these values, so that a setting changes in the same way
// whichever was used. Two keys also act outside it: 3 sets playMode before asking for a start, and
// M switches the mouse directly.
enum class Action {
  None,
  LevelUp,
  LevelDown,
  ToggleSteering,
  NextRoom,
  PreviousRoom,
  StartGame,
  Help,
  SceneryEditor,
  TitleScreen,
  ClearList,
  Quit,
};

// The row counts only in the left column, because SelectionRow keeps an old value while Steuerung
// or Raum is selected. For those two any row may be passed.
bool Selected(int column, int row) {
  return SelectionColumn == column && (column != kLeftColumn || SelectionRow == row);
}

// --- Mouse ------------------------------------------------------------------------------

void SetMenuMouseRanges() {
  // With MenuColumn 1 the pointer may move from x 16 to x 624. A mouse reset drops these limits,
  // so SetUpScreen sets them again after it.
  SetMouseXRange(16 * MenuColumn, 16 * (MenuColumn + 38));
  SetMouseYRange(MenuRow * TextRowHeight, (MenuRow + 4) * TextRowHeight);
}

// Puts the pointer on the selected entry; afterKeys picks the spot used after key
// navigation (it differs for Steuerung).
void PointerToSelection(bool afterKeys) {
  // The row can still be -1 here: pointing between entries clears it, pointing at Steuerung does
  // not set it again, and Shift-Tab then leads to the left column. The pointer stays where it is
  // in that case.
  if (SelectionColumn == kLeftColumn && SelectionRow >= 0)
    SetMousePos(16 * MenuColumn + 8, (MenuRow + SelectionRow) * TextRowHeight + 7);
  else if (SelectionColumn == kSteeringColumn && afterKeys)
    SetMousePos(16 * (MenuColumn + 23), (MenuRow + 1) * TextRowHeight);
  else if (SelectionColumn == kSteeringColumn)
    SetMousePos(16 * (MenuColumn + 22), (MenuRow + 3) * TextRowHeight);
  else if (SelectionColumn == kRoomColumn)
    SetMousePos(16 * (MenuColumn + 30) + 8, MenuRow * TextRowHeight + 7);
}

void SelectionFromPointer(const MouseState& state) {
  const int top = MenuRow * TextRowHeight;
  const int bottom = (MenuRow + 4) * TextRowHeight - 1;
  const bool rowsHit = state.Y >= top && state.Y <= bottom;
  // Columns are 16 pixels wide. With MenuColumn 1 the left entries cover x 16 to 256, Steuerung
  // 320 to 464 and Raum 496 to 608; a pointer in a gap, say at x 300, selects nothing.
  auto within = [&](int first, int last) {
    return rowsHit && state.X >= 16 * (MenuColumn + first) && state.X <= 16 * (MenuColumn + last);
  };
  if (within(0, 15)) {
    SelectionColumn = kLeftColumn;
    // rowsHit has already limited Y to the four menu rows, so the result is 0 to 3.
    SelectionRow = state.Y / TextRowHeight - MenuRow;
  } else if (within(19, 28)) {
    SelectionColumn = kSteeringColumn;
  } else if (within(30, 37)) {
    SelectionColumn = kRoomColumn;
  } else {
    SelectionColumn = kNoSelection;
    SelectionRow = kNoSelection;
  }
}

// Acts on the selection that SelectionFromPointer has just set, so it must be called after it.
// When left and right are held together, left wins.
Action MouseButtonAction(const MouseState& state) {
  if ((state.Buttons & 7) == 0) {
    MouseRepeatLock = 0;
    return Action::None;
  }
  // The middle button alone does nothing, but it counts as held above and so does not clear the
  // lock.
  if (MouseRepeatLock != 0 || (state.Buttons & 3) == 0) return Action::None;
  const bool left = (state.Buttons & 1) != 0;
  if (SelectionColumn == kSteeringColumn) return Action::ToggleSteering;
  if (SelectionColumn == kRoomColumn) return left ? Action::PreviousRoom : Action::NextRoom;
  if (SelectionColumn != kLeftColumn) return Action::None;
  switch (SelectionRow) {
    case kStartRow:
      return left ? Action::StartGame : Action::Quit;
    case kLevelRow:
      return left ? Action::LevelDown : Action::LevelUp;
    case kHelpRow:
      return left ? Action::Help : Action::None;
    case kEditorRow:
      return left ? Action::SceneryEditor : Action::None;
    default:
      return Action::None;
  }
}

// --- Drawing ----------------------------------------------------------------------------

// The frame around the menu's entries; leaves the picture grid's origin there.
void DrawMenuFrame() {
  PlayfieldX = 0;
  PlayfieldY = MenuRow * TextRowHeight;
  DrawFrame(0, -2, 78, 80 / 8 + 2, 7);
}

void EntryText(int column, int row, std::uint8_t colour, std::string_view text) {
  DrawText(MenuColumn + column, MenuRow + row, colour, text);
}

void DrawEntry(Entry entry) {
  HiddenPointer hidden;
  switch (entry) {
    case StartEntry: {
      const std::uint8_t colour = Selected(kLeftColumn, kStartRow) ? kSelected : kNormal;
      EntryText(0, 0, colour, texts::T("menu.start"));
      // Quitting from this entry takes the right button, so without a mouse the word for it is
      // overwritten with five blanks.
      EntryText(5, 0, colour, MousePresent ? texts::T("menu.end") : "     ");
      break;
    }
    case LevelEntry: {
      const std::uint8_t colour = Selected(kLeftColumn, kLevelRow) ? kSelected : kNormal;
      EntryText(0, 1, colour, texts::T("menu.level"));
      // Clears the end of a longer level name before a shorter one is written. Done after the
      // name, it would cut off a name reaching these cells.
      EntryText(13, 1, 0, "  ");
      EntryText(7, 1, colour, LevelNameOf(std::clamp(level, 0, 2)));
      break;
    }
    case HelpEntry:
      EntryText(0, 2, Selected(kLeftColumn, kHelpRow) ? kSelected : kNormal, texts::T("menu.help"));
      break;
    case EditorEntry:
      EntryText(0, 3, Selected(kLeftColumn, kEditorRow) ? kSelected : kNormal, "Kulissar");
      break;
    case SteeringEntry: {
      const std::uint8_t colour = Selected(kSteeringColumn, 0) ? kSelected : kNormal;
      // With bit 0 clear all four arrows show. With it set, blanks replace the up and down arrows
      // and only left and right remain.
      const bool absolute = (steeringFlags & 1) == 0;
      EntryText(19, 0, colour, texts::T("menu.steering"));
      EntryText(22, 2, colour,
                std::string{FontCode::kArrowLeft, FontCode::kCentreMark, FontCode::kArrowRight});
      EntryText(23, 1, colour, std::string(1, absolute ? FontCode::kArrowUp : ' '));
      EntryText(23, 3, colour, std::string(1, absolute ? FontCode::kArrowDown : ' '));
      break;
    }
    case RoomEntry: {
      const std::uint8_t colour = Selected(kRoomColumn, 0) ? kSelected : kNormal;
      // The number and its colon end in column 38 at most (room 200), where the colon lies
      // on the menu frame's right edge; a shorter number leaves nothing of a longer one and
      // gives the frame its edge back.
      EntryText(36, 0, colour, "   ");
      if (room < 100) DrawMenuFrame();
      EntryText(30, 0, colour, std::string(texts::T("menu.room")) + std::to_string(room) + ":");
      break;
    }
    case EntryCount:
      break;
  }
}

void RedrawEntries(Pending& pending, int previousColumn, int previousRow) {
  // Leaving or entering the left column counts as a change even when the row stays the same. Going
  // from Stufe to Steuerung keeps row 1, yet Stufe must be drawn again in the normal colour.
  const bool leftChanged = SelectionRow != previousRow ||
                           (SelectionColumn == kLeftColumn) != (previousColumn == kLeftColumn);
  for (int row = kStartRow; row <= kEditorRow; ++row) {
    auto entry = static_cast<Entry>(row);
    // A row of -1 matches no entry, so a cleared selection only redraws the entry it left.
    if (leftChanged && (row == SelectionRow || row == previousRow))
      pending.entryRedraw[entry] = true;
  }
  if ((SelectionColumn == kSteeringColumn) != (previousColumn == kSteeringColumn))
    pending.entryRedraw[SteeringEntry] = true;
  if ((SelectionColumn == kRoomColumn) != (previousColumn == kRoomColumn))
    pending.entryRedraw[RoomEntry] = true;
  for (int e = 0; e < EntryCount; ++e) {
    if (!pending.entryRedraw[static_cast<std::size_t>(e)]) continue;
    pending.entryRedraw[static_cast<std::size_t>(e)] = false;
    DrawEntry(static_cast<Entry>(e));
  }
}

void DrawListStep(Pending& pending) {
  if (pending.listRedraw) {
    pending.listRedraw = false;
    pending.listInProgress = true;
    pending.nextListLine = 0;
  }
  if (!pending.listInProgress) return;
  DrawScoreLine(pending.nextListLine);
  if (++pending.nextListLine > kLastListLine) pending.listInProgress = false;
}

void DrawPreviewFrame(Pending& pending) {
  pending.previewFrame = false;
  // The picture origin is shared by all drawing, and the menu frame and the logo box leave other
  // values in it, so it is set anew here.
  PlayfieldX = PlayfieldY = 0;
  {
    HiddenPointer hidden;
    FillPattern(kPreviewX / 8, PreviewY() / TileHeight, 69 / 8 + 1, 39 / TileHeight + 1, 1, 0);
    DrawBox(kPreviewX - 1, PreviewY() - 1, kPreviewX + kPreviewColumns, PreviewY() + kPreviewRows,
            3);
  }
  // Without a loaded scenery the box stays empty. Otherwise the points start again at element 1,
  // so changing the room halfway through drops the rest of the old picture.
  pending.previewInProgress = sceneryLoaded;
  pending.nextElement = 1;
  if (sceneryLoaded) LocateRoom(room);
}

// One wall element of the start room as one pixel; all of them when the mouse is in use.
void DrawPreviewPoints(Pending& pending) {
  if (!pending.previewInProgress) return;
  HiddenPointer hidden;
  do {
    // Tested before reading, so a room without elements ends here at once.
    if (pending.nextElement > currentElementCount()) {
      pending.previewInProgress = false;
      return;
    }
    const WallElement element = CurrentElement(pending.nextElement++);
    // Elements beyond column 69 or row 39 are counted but not drawn, since their pixels would fall
    // on or outside the box.
    if (element.column < kPreviewColumns && element.row < kPreviewRows)
      PutPixel(kPreviewX + element.column, PreviewY() + element.row, 3);
  } while (MousePresent);
}

void DrawLogoBox(Pending& pending) {
  pending.logoBox = false;
  PlayfieldX = 1;
  PlayfieldY = 40 / (AdapterKind + 3);
  HiddenPointer hidden;
  FillPattern(-1, -1, 14, 4, 2, 1);
  DrawWormEmblem(2);
  LogoOriginX = 520;
  LogoOriginY = 0;
  LogoScaleX = 0.4;
  // The height is scaled to the adapter: kind 1 gives 1.6 / 4 = 0.4, the same as the horizontal
  // scale.
  LogoScaleY = 1.6 / (AdapterKind + 3);
  DrawLogo();
  AnimateLogo();
}

// --- Screen set-up ----------------------------------------------------------------------

void WaitFiveMilliseconds() {
  Delay(5);
}

// Plays the pending game, if any, then builds the menu screen from nothing and flags the list,
// picture, logo and entries for the steps that follow in the pass. A start without a loaded
// scenery only rebuilds the screen.
void SetUpScreen(Pending& pending) {
  bool gamePlayed = false;
  if (pending.gameStart && sceneryLoaded) {
    // Kept so that the menu returns to the chosen start room, whatever room the game ended in.
    const int startRoom = room;
    if (MousePresent) HideMouse();
    StartGame();
    RunGame();
    // The lock is cleared further down, so a button still held from the game would act on the menu
    // at once.
    if (MousePresent) WaitForMouseButtonsUp(WaitFiveMilliseconds);
    // The menu knows only levels 0 to 2, so a higher one left by the game is cut to 2.
    if (level > 2) level = 2;
    room = startRoom;
    gamePlayed = true;
  }
  TextOriginX = TextOriginY = 0;
  SetVideoMode(VideoMode);
  DrawText(10, 0, 7, "Kelvo 1.01");
  PlayfieldX = 0;
  PlayfieldY = 3 * TextRowHeight;
  DrawFrame(0, -2, 78, 260 / 8 + 2, 7);
  DrawMenuFrame();
  // An automatic game asks for no name. This test has to come before playMode is put back to
  // manual below.
  if (playMode == kAutomaticPlay) {
    place = kPlaceNothing;
  } else if (gamePlayed) {
    // The game hides the pointer at every room start and never shows it again; the reset
    // brings the driver back to one hide, which the name entry's show balances, so the
    // on-screen keyboard is usable with the mouse.
    if (MouseDriverFound) ResetMouse();
    EnterHighScoreName(points, place);
    FillBox(16, 14 * TextRowHeight, 624, 16 * TextRowHeight, 0);
  }
  pending.listRedraw = true;
  pending.previewFrame = true;
  pending.logoBox = true;
  pending.entryRedraw.fill(true);
  pending.gameStart = false;
  pending.setUp = false;
  // Keys left over from the game or the screen before must not work the menu.
  FlushKeyboard();
  // The reset comes first because it would undo the ranges, position and visible pointer set next.
  if (MouseDriverFound) ResetMouse();
  if (MousePresent) {
    SetMenuMouseRanges();
    PointerToSelection(false);
    ShowMouse();
  }
  MouseRepeatLock = 0;
  playMode = kManualPlay;
  // Restarted at the end, so that the length of a game does not count as idle time.
  IdleTimer = BiosTicks();
}

// --- Keys -------------------------------------------------------------------------------

// Tab, Shift-Tab and the extended keys move the selection or change the setting under it.
Action Navigate(std::uint16_t key) {
  if (Key::Char(key) != 0 && key != Key::kTab) return Action::None;
  // With nothing selected, the key first selects Start and then acts from there: Down ends on
  // Stufe, not on Start.
  if (SelectionColumn == kNoSelection) {
    SelectionColumn = kLeftColumn;
    SelectionRow = kStartRow;
  }
  const int column = SelectionColumn, row = SelectionRow;
  Action action = Action::None;
  const std::uint8_t scan = Key::Scan(key);
  if (key == Key::kTab || key == Key::kShiftTab) {
    // Adding 2 modulo 3 is one step back, so Shift-Tab goes from column 0 to column 2.
    SelectionColumn = (SelectionColumn + (key == Key::kTab ? 1 : 2)) % 3;
  } else if ((scan == Scan::kRight || scan == Scan::kLeft) && SelectionRow == kStartRow) {
    SelectionColumn = (SelectionColumn + (scan == Scan::kRight ? 1 : 2)) % 3;
  } else if (SelectionColumn == kLeftColumn) {
    if (scan == Scan::kHome) SelectionRow = kStartRow;
    if (scan == Scan::kEnd) SelectionRow = kEditorRow;
    if (scan == Scan::kDown) SelectionRow = (SelectionRow + 1) % 4;
    // Adding 3 modulo 4 is one row up, so Up on Start wraps round to row 3.
    if (scan == Scan::kUp) SelectionRow = (SelectionRow + 3) % 4;
  } else if (scan == Scan::kDown || scan == Scan::kUp) {
    if (SelectionColumn == kSteeringColumn) action = Action::ToggleSteering;
    if (SelectionColumn == kRoomColumn)
      action = scan == Scan::kDown ? Action::PreviousRoom : Action::NextRoom;
  }
  // The pointer has to follow the keys, because the next pass reads the selection from its
  // position and would undo the move.
  if (MousePresent && (SelectionColumn != column || SelectionRow != row)) PointerToSelection(true);
  return action;
}

// MenuPass hides the pointer before handling a key only if the mouse is on, and shows it
// afterwards only if it is on then. Switching off therefore leaves it hidden, and switching on
// makes it visible again.
void SwitchMouse(Pending& pending) {
  MousePresent = !MousePresent;
  if (MousePresent) {
    PointerToSelection(false);
  } else if (SelectionColumn == kNoSelection) {
    SelectionColumn = kLeftColumn;
    SelectionRow = kStartRow;
  }
  pending.entryRedraw[StartEntry] = true;
}

// What Enter, Space or Right do on the selected entry.
Action Confirm(std::uint16_t key) {
  const bool onLevel = Selected(kLeftColumn, kLevelRow);
  if (key == Key::kRight) return onLevel ? Action::LevelUp : Action::None;
  // Enter starts the game from Steuerung and Raum, while Space changes the setting there.
  if (Key::Scan(key) == Scan::kReturn &&
      (SelectionColumn == kSteeringColumn || SelectionColumn == kRoomColumn))
    return Action::StartGame;
  if (SelectionColumn == kSteeringColumn) return Action::ToggleSteering;
  if (SelectionColumn == kRoomColumn) return Action::NextRoom;
  if (SelectionColumn != kLeftColumn) return Action::None;
  switch (SelectionRow) {
    case kStartRow:
      return Action::StartGame;
    case kLevelRow:
      return Action::LevelUp;
    case kHelpRow:
      return Action::Help;
    case kEditorRow:
      return Action::SceneryEditor;
    default:
      return Action::None;
  }
}

// What Backspace or Left do on the selected entry.
Action GoBack(std::uint16_t key) {
  if (key == Key::kLeft) return Selected(kLeftColumn, kLevelRow) ? Action::LevelDown : Action::None;
  // Backspace lowers the level from Start as well as from Stufe; Left does so only on Stufe.
  if (Selected(kLeftColumn, kStartRow) || Selected(kLeftColumn, kLevelRow))
    return Action::LevelDown;
  if (SelectionColumn == kSteeringColumn) return Action::ToggleSteering;
  if (SelectionColumn == kRoomColumn) return Action::PreviousRoom;
  return Action::None;
}

// Navigate may move the selection and still return None, and the same key then runs through the
// tests below. Right on Start moves to Steuerung and reaches Confirm, which ignores Right anywhere
// but on Stufe, so one press does not act twice.
Action HandleKey(Pending& pending, std::uint16_t key) {
  Action action = Navigate(key);
  if (action != Action::None) return action;
  // Scan codes name the key itself, so capitals and small letters work alike.
  switch (Key::Scan(key)) {
    case Scan::kA:
      return Action::TitleScreen;
    case Scan::kL:
      return Action::ClearList;
    case Scan::kDigit3:
      // The start itself does not choose a mode. This one lasts for a single game, as SetUpScreen
      // goes back to manual.
      playMode = kAutomaticPlay;
      return Action::StartGame;
    case Scan::kE:
      return Action::SceneryEditor;
    case Scan::kH:
      return Action::Help;
    case Scan::kM:
      if (MouseDriverFound) SwitchMouse(pending);
      return Action::None;
    case Scan::kEscape:
      return Action::Quit;
    default:
      break;
  }
  if (key == Key::kF1) return Action::Help;
  if (Key::Scan(key) == Scan::kReturn || Key::Scan(key) == Scan::kSpace || key == Key::kRight)
    return Confirm(key);
  if (Key::Char(key) == Ascii::kBackspace || key == Key::kLeft) return GoBack(key);
  return Action::None;
}

// --- Actions ----------------------------------------------------------------------------

void AskClearList(Pending& pending) {
  const std::uint16_t answer = AskYesNo(18, 43, 2, texts::T("ask.clear_list"), true, AnimateLogo);
  if (Key::Scan(answer) == Scan::kJ) ResetHighScores(false);
  // EntryText counts its cells from the corner of the screen, so the origin must be 0 again before
  // the next pass draws.
  TextOriginX = TextOriginY = 0;
  if (MouseDriverFound) SetMenuMouseRanges();
  {
    HiddenPointer hidden;
    FillPattern(-2, -1, 45, 7, 1, 0);
  }
  place = kPlaceNothing;
  pending.listRedraw = true;
}

void AskQuit(Pending& pending) {
  const std::uint16_t answer = AskYesNo(14, 53, 4, texts::T("ask.quit"), false, AnimateLogo);
  if (Key::Scan(answer) == Scan::kJ) {
    ClosingEffect();
    pending.programEnds = true;
    return;
  }
  TextOriginX = TextOriginY = 0;
  // Any answer but J rebuilds the whole screen.
  pending.setUp = true;
}

void ChangeRoom(Pending& pending, bool next) {
  if (!sceneryLoaded) return;
  // At least 1, so that a scenery without start rooms does not cause a division by zero below.
  const int n = std::max<int>(startRoomCount(), 1);
  // Rooms count from 1 and wrap round. With 5 rooms, next from 5 gives 5 % 5 + 1 = 1, and previous
  // from 1 gives (1 + 5 - 2) % 5 + 1 = 5.
  room = next ? room % n + 1 : (room + n - 2) % n + 1;
  pending.entryRedraw[RoomEntry] = true;
  pending.previewFrame = true;
  MouseRepeatLock = kRoomLock;
}

void CarryOut(Pending& pending, Action action) {
  switch (action) {
    case Action::None:
      break;
    case Action::LevelUp:
    case Action::LevelDown:
      // Adding 2 modulo 3 is one level down, so level 0 wraps to 2.
      level = (level + (action == Action::LevelUp ? 1 : 2)) % 3;
      pending.entryRedraw[LevelEntry] = true;
      MouseRepeatLock = kSettingLock;
      break;
    case Action::ToggleSteering:
      // Flips bit 0 alone and leaves the other flags as they are.
      steeringFlags ^= 1;
      pending.entryRedraw[SteeringEntry] = true;
      MouseRepeatLock = kSettingLock;
      break;
    case Action::NextRoom:
      ChangeRoom(pending, true);
      break;
    case Action::PreviousRoom:
      ChangeRoom(pending, false);
      break;
    case Action::StartGame:
      // Only flagged here; the game runs inside SetUpScreen at the start of the next pass.
      pending.gameStart = true;
      pending.setUp = true;
      break;
    case Action::Help:
      ShowHelp();
      pending.listRedraw = true;
      if (MousePresent) {
        SetMenuMouseRanges();
        PointerToSelection(false);
        ShowMouse();
      }
      break;
    case Action::SceneryEditor:
      if (RunEditorHook != nullptr) RunEditorHook(SceneryName);
      LoadScenery(SceneryName);
      // The scenery just loaded may have fewer start rooms. With 4 of them room 7 becomes 4, and
      // with none it becomes 1.
      if (sceneryLoaded && room > startRoomCount()) room = std::max<int>(startRoomCount(), 1);
      place = kPlaceNothing;
      pending.setUp = true;
      IdleTimer = BiosTicks();
      break;
    case Action::TitleScreen:
      ShowTitleScreen();
      pending.setUp = true;
      break;
    case Action::ClearList:
      AskClearList(pending);
      break;
    case Action::Quit:
      AskQuit(pending);
      break;
  }
}

// One pass of the menu: a little drawing, the input, at most one action.
void MenuPass(MenuRun& run) {
  Pending& pending = run.pending;
  // The stored values date from before the last input, so a difference means that the player moved
  // the selection, which counts as activity.
  if (SelectionColumn != run.previousColumn || SelectionRow != run.previousRow)
    IdleTimer = BiosTicks();
  // At the usual 18.2 BIOS ticks a second this is about 55 seconds.
  if (TicksSince(IdleTimer) > kIdleTicks) {
    // Four times out of five an automatic game starts; otherwise the title screen appears.
    if (Random(5) != 0) {
      playMode = kAutomaticPlay;
      pending.gameStart = true;
    } else {
      ShowTitleScreen();
      pending.setUp = true;
    }
    IdleTimer = BiosTicks();
  }
  if (MouseRepeatLock > 0 && MousePresent) --MouseRepeatLock;
  // Must come before the drawing steps: it clears the screen and raises the flags they work from.
  if (pending.setUp || pending.gameStart) SetUpScreen(pending);
  DrawListStep(pending);
  if (pending.previewFrame) DrawPreviewFrame(pending);
  DrawPreviewPoints(pending);
  if (pending.logoBox) DrawLogoBox(pending);
  AnimateLogo();
  RedrawEntries(pending, run.previousColumn, run.previousRow);

  const MouseState state = PollMouse();
  // Saved after RedrawEntries has used the old values and before input changes the selection, so
  // that the next pass can see which entries to recolour.
  run.previousColumn = SelectionColumn;
  run.previousRow = SelectionRow;
  Action action = Action::None;
  if (MousePresent) {
    SelectionFromPointer(state);
    action = MouseButtonAction(state);
  }
  if (KeyPressed()) {
    IdleTimer = BiosTicks();
    if (MousePresent) HideMouse();
    const Action keyAction = HandleKey(pending, ReadKey());
    // A key's action replaces a mouse action from the same pass.
    if (keyAction != Action::None) action = keyAction;
    if (MousePresent) ShowMouse();
  }
  if (action != Action::None) {
    IdleTimer = BiosTicks();
    CarryOut(pending, action);
  }
}

// One screen line of the closing effect's outlines, kept on the screen.
void ClippedOutline(int x1, int y1, int x2, int y2, int height) {
  // The first outline ends at y2 = height, one past the last line. Lines running along the screen
  // are cut to it, and edges lying wholly outside are left out below.
  const int right = std::min(x2, host::kScreenWidth - 1);
  const int bottom = std::min(y2, height - 1);
  HLine(x1, y1, right, 0);
  if (y2 < height) HLine(x1, y2, right, 0);
  VLine(x1, y1, bottom, 0);
  if (x2 < host::kScreenWidth) VLine(x2, y1, bottom, 0);
}

}  // namespace

void ClosingEffect() {
  // The groups are drawn at random with repeats: 75000 draws over 38400 groups leave about one in
  // seven untouched, and the outlines afterwards blacken those.
  constexpr int kGroups = 75000;
  constexpr int kDisplayBytes = 38400;
  constexpr int kGroupsPerPause = 1000;
  const int height = AdapterKind == 1 ? 480 : 350;
  if (MousePresent) HideMouse();
  for (int i = 1; i <= kGroups; ++i) {
    const int offset = Random(kDisplayBytes);
    const int line = offset / 80;
    const int x = 8 * (offset % 80);
    // 38400 groups are 480 lines of 80. On a 350-line screen the draws that fall below it are
    // skipped but still counted, so the pauses stay the same.
    if (line < height) HLine(x, line, x + 7, 0);
    if (i % kGroupsPerPause == 0) Delay(10);
  }
  for (int i = 0; i < 306 - 65 * AdapterKind; ++i) {
    ClippedOutline(i, i, 640 - i, height - i, height);
    Delay(3);
  }
}

void MainMenu() {
  if (MouseDriverFound) {
    SetMenuMouseRanges();
    MousePresent = true;
  } else {
    MousePresent = false;
  }
  level = 1;
  room = 1;
  place = kPlaceNothing;
  steeringFlags = 0;
  HelpPage = 255;
  TextOriginX = TextOriginY = 0;
  MenuRun run;
  // Makes the first pass draw everything. The previous selection is set equal to the current one
  // below, so no change would be noticed otherwise.
  run.pending.setUp = true;
  SelectionColumn = kLeftColumn;
  SelectionRow = kStartRow;
  run.previousColumn = SelectionColumn;
  run.previousRow = SelectionRow;
  IdleTimer = BiosTicks();
  while (!run.pending.programEnds) MenuPass(run);
}

// Covers the variables of menu_state.h only. RunEditorHook keeps its value, and MainMenu itself
// sets level, room, place and steering at each start.
void ResetMainMenuState() {
  SelectionColumn = 0;
  SelectionRow = 0;
  MouseRepeatLock = 0;
  HelpPage = 255;
  IdleTimer = 0;
}
