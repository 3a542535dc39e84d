/*
 * Runs a game as two nested loops: room attempts outside, frames inside. Each frame turns input or
 * the automatic search into a heading, pulls in the tail, moves the head, then advances bar, balls
 * and status. The loops communicate through shared state: quitCode, deathCause and exitState end
 * an attempt, and EndRoomAttempt turns them into the next room, a lost life or the end. StartGame
 * has to come before RunGame, because it sets the counters, video mode and playfield origin that
 * the attempts rely on.
 */
#include "game/game.h"

#include <cstdlib>

#include "game/balls.h"
#include "game/room.h"
#include "game/status.h"
#include "game/worm.h"
#include "host/cp437.h"
#include "host/host.h"
#include "host/texts.h"
#include "logo/logo.h"
#include "platform/font.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/number_text.h"
#include "platform/pictures.h"
#include "platform/video.h"
#include "program/program.h"
#include "scenery/scenery.h"

namespace {

constexpr int kStartLives = 3;
constexpr int kLeftButton = 1;
constexpr int kBothButtons = 3;
constexpr int kAllButtons = 7;

// Keeps the machine's input flowing while the game waits for the mouse buttons.
void PollKeyboard() {
  KeyPressed();
}

// Mouse steering of one frame in manual play.
void MouseSteering() {
  MouseState state{};
  GetMouseState(state);
  // The wider test comes first. Buttons 3 or 7 leave the game and 1 alone pauses; 5 (left with the
  // third button) does neither.
  if ((state.Buttons & kBothButtons) == kBothButtons) {
    quitCode = kQuitLeft;
  } else if ((state.Buttons & kAllButtons) == kLeftButton) {
    PauseGame();
  }
  MouseMotion motion{};
  GetMouseMotion(motion);
  int dx = motion.DX;
  int dy = motion.DY;
  if (RelativeSteering()) {
    // The comparison is strict, so with a threshold of 55 a motion of 55 is ignored and 56 steers.
    // Relative steering ignores vertical motion.
    if (dx > MouseThresholdX)
      steeringRequest = kHeadingRight;
    else if (dx < -MouseThresholdX)
      steeringRequest = kHeadingLeft;
  } else if (std::abs(dx) > std::abs(dy)) {
    if (dx > MouseThresholdX)
      steeringRequest = kHeadingRight;
    else if (dx < -MouseThresholdX)
      steeringRequest = kHeadingLeft;
  } else {
    if (dy > MouseThresholdY)
      steeringRequest = kHeadingDown;
    else if (dy < -MouseThresholdY)
      steeringRequest = kHeadingUp;
  }
}

// Keyboard of one frame in manual play: one waiting key at most.
void KeySteering() {
  std::uint16_t key = ReadKey();
  std::uint8_t ch = Key::Char(key);
  std::uint8_t scan = Key::Scan(key);
  if ((ch == 'M' || ch == 'm') && MouseDriverFound) {
    MousePresent = !MousePresent;
  } else if (scan == Scan::kDigit3) {
    playMode = kAutomaticPlay;
  } else if (ch == ' ') {
    PauseGame();
  } else if (ch == Ascii::kEscape) {
    quitCode = kQuitLeft;
  } else if (ch == 0) {
    // Arrow keys carry no character, so they are told apart by scan code.
    switch (scan) {
      case Scan::kRight:
        steeringRequest = kHeadingRight;
        break;
      case Scan::kDown:
        steeringRequest = kHeadingDown;
        break;
      case Scan::kLeft:
        steeringRequest = kHeadingLeft;
        break;
      case Scan::kUp:
        steeringRequest = kHeadingUp;
        break;
      default:
        break;
    }
  }
}

// Applies the request to heading. Relative steering adds 3 or 1 modulo 4: left while heading right
// gives (0 + 3) % 4 = 3, up. Absolute steering accepts only a perpendicular direction, for which
// the sum is odd: heading 0 with request 1 turns, but request 2 would reverse the worm into itself
// and is ignored.
void Turn() {
  if (steeringRequest == kNoRequest) return;
  if (RelativeSteering()) {
    if (steeringRequest == kHeadingLeft)
      heading = (heading + 3) % 4;
    else if (steeringRequest == kHeadingRight)
      heading = (heading + 1) % 4;
  } else if (steeringRequest >= 0 && steeringRequest <= 3 && (heading + steeringRequest) % 2 == 1) {
    heading = steeringRequest;
  }
}

struct DirectionOrder {
  int d1, d2, d3, d4;
};

// Ranks the four directions for a target dx columns and dy rows away. The first closes the
// preferred axis, or the other one if that distance is already 0; the last is always its opposite.
// With autoAxis set, dx = -5 and dy = 3 give 2, 1, 3, 0: left, down, up, right.
DirectionOrder AutoOrder(int dx, int dy) {
  if (autoAxis) {
    if (dx == 0) return dy < 0 ? DirectionOrder{3, 2, 0, 1} : DirectionOrder{1, 2, 0, 3};
    if (dx < 0) return dy < 0 ? DirectionOrder{2, 3, 1, 0} : DirectionOrder{2, 1, 3, 0};
    return dy < 0 ? DirectionOrder{0, 3, 1, 2} : DirectionOrder{0, 1, 3, 2};
  }
  if (dy == 0) return dx < 0 ? DirectionOrder{2, 1, 3, 0} : DirectionOrder{0, 1, 3, 2};
  if (dy < 0) return dx < 0 ? DirectionOrder{3, 2, 0, 1} : DirectionOrder{3, 0, 2, 1};
  return dx < 0 ? DirectionOrder{1, 2, 0, 3} : DirectionOrder{1, 0, 2, 3};
}

void AutomaticStep() {
  if (MousePresent) {
    MouseState state{};
    GetMouseState(state);
    if ((state.Buttons & kBothButtons) == kBothButtons) quitCode = kQuitLeft;
  }
  if (KeyPressed()) {
    std::uint16_t key = ReadKey();
    if (Key::Char(key) == ' ')
      PauseGame();
    else if (Key::Scan(key) == Scan::kDigit3)
      playMode = kManualPlay;
    else if (Key::Scan(key) == Scan::kEscape && Key::Char(key) == Ascii::kEscape)
      quitCode = kQuitLeft;
  }
  int targetColumn, targetRow;
  if (exitState == kExitOpen) {
    targetColumn = ExitColumn;
    targetRow = kExitRow;
  } else {
    targetColumn = balls[0].column;
    targetRow = balls[0].row;
  }
  DirectionOrder order = AutoOrder(targetColumn - SegmentColumn(0), targetRow - SegmentRow(0));
  TryDirections(order.d1, order.d2, order.d3, order.d4);
  // About one frame in twenty swaps the axis that is closed first.
  if (Random(20) == 0) autoAxis = !autoAxis;
}

}  // namespace

void PlayFrame() {
  AnimateLogo();
  // Saved before any steering, because the neck picture joins the old heading to the new one.
  previousHeading = heading;
  previousRequest = steeringRequest;
  steeringRequest = kNoRequest;
  if (MousePresent && playMode == kManualPlay) MouseSteering();
  if (playMode == kManualPlay && KeyPressed()) KeySteering();
  // The player went to another window: the game waits as after Space.
  if (host::FocusLost()) PauseGame();
  Turn();
  // The mode is tested again here, so a switch made by KeySteering already steers this frame.
  if (playMode == kAutomaticPlay) AutomaticStep();
  // The tail gives up its cell before the head moves.
  FollowTail();
  StepWorm();
  AdvanceBar();
  MoveBalls();
  if (barTime == 0) BarExpiry();
  UpdateStatus();
  Delay(frameDelay);
}

void EndRoomAttempt() {
  if (exitState == kExitPassed) {
    // Wraps after the last room: with 5 rooms, 5 % 5 + 1 = 1, and arriving at room 1 raises the
    // level.
    room = room % roomCount() + 1;
    if (room == 1) ++level;
    ++lives;
    // Counts when the scenery has a single room: that room is still located, so StartRoom does not
    // set the quota again.
    roomQuota = RoomStartBalls(RoomInfoBytes());
  } else if (deathCause != 0) {
    DeathAnimation();
    if (lives == 0)
      quitCode = kQuitGameOver;
    else
      --lives;
  }
}

// Balls do not count as obstacles here, since the worm eats them. The fallback d4 is taken
// untested, so it may be fatal.
void TryDirections(int d1, int d2, int d3, int d4) {
  for (int d : {d1, d2, d3}) {
    heading = d;
    int column = SegmentColumn(0);
    int row = SegmentRow(0);
    NextCell(d, column, row);
    if (CellFree(column, row, false)) return;
  }
  heading = d4;
}

void StartGame() {
  points = 0;
  lives = kStartLives;
  place = kPlaceMissed;
  roomQuota = RoomStartBalls(RoomInfoBytes());
  coveredFields.clear();
  SetVideoMode(VideoMode);
  PlayfieldY = AdapterKind == 1 ? 40 : 21;
  PlayfieldX = 5;
  DrawStatusFrame();
}

void StartRoom() {
  // After a death the room is still located, so this is skipped and the quota reached so far stays
  // in force.
  if (LocatedRoom() != room) {
    LocateRoom(room);
    room = LocatedRoom();  // a start room beyond the scenery plays its last room
    roomQuota = RoomStartBalls(RoomInfoBytes());
  }
  BuildElementGrid();
  ResetWorm();
  coveredFields.clear();
  ballCount = 0;
  ballsToEat = roomQuota;
  exitState = kExitClosed;
  barDrawn = 0;
  barTarget = 0;
  deathCause = 0;
  quitCode = 0;
  redrawFlags = kAllRedrawFlags;
  barTime = BarDurationFrames();

  DrawRoom();
  DrawText(11, 21, StatusColour, RightAligned(lives, 3));
  DrawText(20, 19, StatusColour, RightAligned(room, 2));
  UpdateStatus();
  // Needs the element grid, the reset worm and a ball count of 0, since the search for a free cell
  // depends on them.
  PlaceBall();

  FlushKeyboard();
  lastShownTime = 0;
  MeasureLoopsPerMs();
  frameDelay = FrameDelayForLevel(level);
  DrawLevelName();
  teleportFlag = 0;
  if (MousePresent) HideMouse();
  DrawSteeringCross();
  // Differs from kNoRequest, so the first frame sees a changed request and UpdateStatus lights the
  // centre mark. With 255 here, an unsteered first frame would leave the cross unlit.
  steeringRequest = kFreshRoomRequest;
}

void RunGame() {
  autoAxis = true;
  do {
    StartRoom();
    PauseGame();
    // At least one frame, even when the pause was left with Esc.
    do {
      PlayFrame();
    } while (quitCode == 0 && deathCause == 0 && exitState != kExitPassed);
    EndRoomAttempt();
  } while (quitCode == 0);
  host::GameRunning(false);
}

void PauseGame() {
  host::GameRunning(false);
  DrawText(0, 0, StatusColour, texts::T("status.pause"));
  // Waits for release first, so that the click that paused the game does not also end the pause.
  if (MousePresent) WaitForMouseButtonsUp(PollKeyboard);
  FlushKeyboard();
  MouseState state{};
  // Automatic play does not wait here, so its rooms start by themselves.
  if (playMode == kManualPlay) {
    for (;;) {
      if (MousePresent) GetMouseState(state);
      AnimateLogo();
      if (KeyPressed() || (MousePresent && (state.Buttons & kLeftButton) != 0)) break;
    }
  }
  MeasureLoopsPerMs();
  if (KeyPressed() && Key::Char(ReadKey()) == Ascii::kEscape) quitCode = kQuitLeft;
  if (MousePresent && (state.Buttons & kBothButtons) == kBothButtons) quitCode = kQuitLeft;
  if (MousePresent) WaitForMouseButtonsUp(PollKeyboard);
  // Blanks columns 0 to 33, which also hold the time and the date (the year ends in column 33), so
  // both are flagged for redrawing.
  DrawText(0, 0, 0, std::string(34, ' '));
  redrawFlags |= kRedrawTime | kRedrawDate;
  host::GameRunning(true);
}

void ResetGameState() {
  level = 1;
  room = 1;
  steeringFlags = 0;
  playMode = kManualPlay;
  points = 0;
  place = kPlaceNothing;
  lives = 3;
  quitCode = 0;
  steeringRequest = kNoRequest;
  previousRequest = kNoRequest;
  autoAxis = true;
}
