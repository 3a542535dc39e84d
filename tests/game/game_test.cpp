/*
 * Plays the game through whole frames, pauses and room attempts, and checks it by its global state
 * and by text read back from the screen. A test that needs its own steering, play mode or level
 * sets it before the game starts, which keeps it. Begin or Load follows, and only then are worm
 * and ball placed, because a room start lays out its own. Input goes in as queued keys, mouse
 * positions or timed scripts, and PlayFrame, PauseGame or RunGame consumes it. The fixture's fixed
 * random seed keeps automatic play repeatable.
 */
#include <string>
#include <vector>

#include "game_fixture.h"
#include "host/cp437.h"
#include "logo/logo.h"

namespace {

using fixture::PlainRoom;
using fixture::TextAt;
using fixture::TextColourAt;

// A key word holds the character in its low byte, 0x33 for '3' here and 0x6D for 'm' below, with
// the scan code above it.
constexpr std::uint16_t kKeyThree = 0x0433;
constexpr std::uint16_t kKeyM = 0x326D;

// The head is segment 0. A fresh room starts it at (34, 38) heading up, so one undisturbed frame
// puts it on (34, 37).
std::pair<int, int> Head() {
  return {SegmentColumn(0), SegmentRow(0)};
}

// --- Steering --------------------------------------------------------------------------------

struct SteerCase {
  const char* name;
  bool relative;
  // Headings run clockwise, 0 right, 1 down, 2 left, 3 up, as the fixture's step tables show. A
  // relative right turn thus amounts to adding one modulo 4: from up, 3 + 1 = 4 becomes 0, right.
  int headingBefore;
  std::uint16_t key;
  int headingAfter;
};

class SteeringTest : public GameTest, public ::testing::WithParamInterface<SteerCase> {};

// The worm lies in open ground with the ball far off at (0, 0), so its step neither eats nor hits
// anything.
TEST_P(SteeringTest, TurnsByKey) {
  const SteerCase& c = GetParam();
  steeringFlags = c.relative ? 1 : 0;
  Begin(PlainRoom());
  PutBall(0, 0);
  PlaceStraightWorm(30, 20, c.headingBefore, 3);
  PushKeyAndFrame(c.key);
  EXPECT_EQ(heading, c.headingAfter);
  EXPECT_EQ(deathCause, 0);
}

// An absolute key for the opposite direction is dropped: down while heading up leaves up. In
// relative steering only left and right turn the worm, so up and down both keep the heading left.
INSTANTIATE_TEST_SUITE_P(
    Keys, SteeringTest,
    ::testing::Values(SteerCase{"AbsoluteSame", false, kHeadingUp, Key::kUp, kHeadingUp},
                      SteerCase{"AbsoluteOpposite", false, kHeadingUp, Key::kDown, kHeadingUp},
                      SteerCase{"AbsoluteLeft", false, kHeadingUp, Key::kLeft, kHeadingLeft},
                      SteerCase{"AbsoluteRight", false, kHeadingUp, Key::kRight, kHeadingRight},
                      SteerCase{"AbsoluteDown", false, kHeadingRight, Key::kDown, kHeadingDown},
                      SteerCase{"RelativeRight", true, kHeadingUp, Key::kRight, kHeadingRight},
                      SteerCase{"RelativeLeft", true, kHeadingUp, Key::kLeft, kHeadingLeft},
                      SteerCase{"RelativeRightWraps", true, kHeadingUp, Key::kRight, kHeadingRight},
                      SteerCase{"RelativeLeftFromRight", true, kHeadingRight, Key::kLeft,
                                kHeadingUp},
                      SteerCase{"RelativeUp", true, kHeadingLeft, Key::kUp, kHeadingLeft},
                      SteerCase{"RelativeDown", true, kHeadingLeft, Key::kDown, kHeadingLeft},
                      SteerCase{"OtherKey", false, kHeadingUp, 0x1E61, kHeadingUp}),
    [](const auto& p) { return std::string(p.param.name); });

// A frame takes one key from the queue. The first frame turns left from (34, 38) to (33, 38) and
// leaves one key waiting; the second turns down to (33, 39), the last row.
TEST_F(GameTest, TwoKeysInOneFrameAreReadOneFrameApart) {
  Begin(PlainRoom());
  PutBall(0, 0);
  host::testing::PushKey(Key::kLeft);
  host::testing::PushKey(Key::kDown);
  PlayFrame();
  EXPECT_EQ(Head(), std::make_pair(33, 38));
  EXPECT_EQ(host::testing::KeysWaiting(), 1);
  PlayFrame();
  EXPECT_EQ(Head(), std::make_pair(33, 39));
}

struct MouseCase {
  const char* name;
  bool relative;
  int dx, dy;
  // What the frame leaves in steeringRequest; kNoRequest when no movement counted.
  int request;
};

class MouseSteeringTest : public GameTest, public ::testing::WithParamInterface<MouseCase> {};

// Reading the motion once discards the counts from moving to (320, 240), so the frame sees only dx
// and dy. The request is checked and not the heading, because the fresh worm heads up and would
// not turn round for Down56.
TEST_P(MouseSteeringTest, NeedsMoreThan55Mickeys) {
  const MouseCase& c = GetParam();
  steeringFlags = c.relative ? 1 : 0;
  Begin(PlainRoom());
  PutBall(0, 0);
  MousePresent = true;
  SetMouseRatio(8, 8);  // one mickey per pixel
  host::testing::SetMouse(320, 240, 0);
  MouseMotion flushed{};
  GetMouseMotion(flushed);
  host::testing::SetMouse(320 + c.dx, 240 + c.dy, 0);
  PlayFrame();
  EXPECT_EQ(steeringRequest, c.request);
}

// The limit is strict: 55 asks for nothing, 56 does. Absolute steering follows the axis with the
// larger movement, and a tie goes to the vertical one, so 60 and 60 give down. Relative steering
// looks at the horizontal count alone: 56 still turns right beside a vertical 100.
INSTANTIATE_TEST_SUITE_P(
    Mouse, MouseSteeringTest,
    ::testing::Values(MouseCase{"Right55", false, 55, 0, kNoRequest},
                      MouseCase{"Right56", false, 56, 0, kHeadingRight},
                      MouseCase{"Left56", false, -56, 10, kHeadingLeft},
                      MouseCase{"Down56", false, 10, 56, kHeadingDown},
                      MouseCase{"Up56", false, 0, -56, kHeadingUp},
                      MouseCase{"EqualGoesVertical", false, 60, 60, kHeadingDown},
                      MouseCase{"EqualGoesVerticalUp", false, 60, -60, kHeadingUp},
                      MouseCase{"RelativeRight", true, 56, 100, kHeadingRight},
                      MouseCase{"RelativeIgnoresVertical", true, 0, -100, kNoRequest}),
    [](const auto& p) { return std::string(p.param.name); });

// The mouse moves 80 pixels to the right, which at this ratio is 80 mickeys and well over 55, so
// on its own it would ask for right. The key read in the same frame has the last word.
TEST_F(GameTest, KeyOverridesMouseInSameFrame) {
  Begin(PlainRoom());
  PutBall(0, 0);
  MousePresent = true;
  SetMouseRatio(8, 8);
  host::testing::SetMouse(320, 240, 0);
  MouseMotion flushed{};
  GetMouseMotion(flushed);
  host::testing::SetMouse(400, 240, 0);
  PushKeyAndFrame(Key::kLeft);
  EXPECT_EQ(heading, kHeadingLeft);
}

TEST_F(GameTest, MKeySwitchesMouseOnlyWithDriver) {
  Begin(PlainRoom());
  PutBall(0, 0);
  ASSERT_TRUE(MouseDriverFound);
  PushKeyAndFrame(kKeyM);
  EXPECT_TRUE(MousePresent);
  PushKeyAndFrame(kKeyM);
  EXPECT_FALSE(MousePresent);
  // The mouse is off at this point, so the next press would switch it on if the driver were not
  // checked.
  MouseDriverFound = false;
  PushKeyAndFrame(kKeyM);
  EXPECT_FALSE(MousePresent);
}

// --- Leaving, "3", the pause ----------------------------------------------------------------

TEST_F(GameTest, EscapeAndBothButtonsLeaveAfterTheFrame) {
  Begin(PlainRoom());
  PutBall(0, 0);
  PushKeyAndFrame(Key::kEscape);
  EXPECT_EQ(quitCode, kQuitLeft);
  EXPECT_EQ(Head(), std::make_pair(34, 37));  // the frame was completed

  Begin(PlainRoom());
  PutBall(0, 0);
  MousePresent = true;
  host::testing::SetMouse(100, 100, 0);
  MouseMotion flushed{};
  GetMouseMotion(flushed);
  // The value 3 sets the bits of both buttons, 1 for the left and 2 for the right.
  host::testing::SetMouse(100, 100, 3);
  PlayFrame();
  EXPECT_EQ(quitCode, kQuitLeft);
  EXPECT_EQ(Head(), std::make_pair(34, 37));

  // Esc in the pause at the room start: the attempt still plays its one frame.
  MousePresent = false;
  // Only loaded, not begun: RunGame starts the room itself and holds the pause that the scripted
  // Esc is meant for.
  Load(fixture::Scenery{});
  host::testing::Feed("wait 100\nkey Escape\n");
  RunGame();
  EXPECT_EQ(quitCode, kQuitLeft);
  EXPECT_EQ(Head(), std::make_pair(34, 37));
}

// The ball at column 60 lies to the right of the head at column 34, while the worm still heads up.
// A turn to the right in the first frame therefore shows that the new mode steers at once.
TEST_F(GameTest, ThreeHandsOverAndBack) {
  Begin(PlainRoom());
  PutBall(60, 10);
  PushKeyAndFrame(kKeyThree);
  EXPECT_EQ(playMode, kAutomaticPlay);
  EXPECT_EQ(heading, kHeadingRight);  // the automatic steering already chose
  PushKeyAndFrame(kKeyThree);
  EXPECT_EQ(playMode, kManualPlay);
  PushKeyAndFrame(Key::kEscape);  // automatic play ignores nothing of this in manual play
  EXPECT_EQ(quitCode, kQuitLeft);
}

TEST_F(GameTest, PauseWaitsInManualPlayOnly) {
  Begin(PlainRoom());
  // The key arrives after 700 ms, so a pause lasting at least that long did not end before it.
  host::testing::Feed("wait 700\nkey a\n");
  double start = host::MonotonicMs();
  PauseGame();
  EXPECT_GE(host::MonotonicMs() - start, 700);
  EXPECT_EQ(host::testing::KeysWaiting(), 0);  // the key that ended it is gone
  EXPECT_EQ(quitCode, 0);
  // The pause word would stand at column 6 of row 0, inside the time field that starts at column
  // 5. The time must therefore be flagged for redrawing once the pause is over.
  EXPECT_NE(TextAt(6, 0, 5), "Pause");
  EXPECT_TRUE(redrawFlags & kRedrawTime);

  playMode = kAutomaticPlay;
  // The key is now 5000 ms away, so a return within 200 ms cannot have waited for it.
  host::testing::Feed("wait 5000\nkey a\n");
  start = host::MonotonicMs();
  PauseGame();
  EXPECT_LT(host::MonotonicMs() - start, 200);
}

// The window losing the focus pauses a running game as Space does, in the frame that sees
// it; while the game's frames do not run (its pause, the menus) it asks for nothing.
TEST_F(GameTest, AFocusLossPausesTheRunningFrames) {
  for (const bool running : {true, false}) {
    SCOPED_TRACE(running);
    Begin(PlainRoom());
    PutBall(0, 0);
    host::GameRunning(running);
    host::testing::Feed("unfocus\nwait 700\nkey a\n");
    const double start = host::MonotonicMs();
    PlayFrame();
    // One comparison covers both runs: with running true the frame must last until the key at 700
    // ms, with false it must end sooner.
    EXPECT_EQ(host::MonotonicMs() - start >= 700, running);
    EXPECT_EQ(host::testing::KeysWaiting(), 0);  // the key that ended the pause is gone
    EXPECT_EQ(Head(), std::make_pair(34, 37));   // one step, paused or not
    EXPECT_EQ(quitCode, 0);
  }
}

TEST_F(GameTest, PauseEndsByEscapeOrMouse) {
  struct Case {
    const char* name;
    bool mouse;
    const char* script;
    int quit;
  };
  // One button only ends the pause, both together leave the game. The scripts hold the buttons for
  // 100 ms, so a pause that returned on the press would still find them down.
  const Case cases[] = {
      {"Escape", false, "wait 100\nkey Escape\n", kQuitLeft},
      {"LeftButton", true, "wait 100\ndown left\nwait 100\nup left\n", 0},
      {"BothButtons", true, "wait 100\ndown left\ndown right\nwait 100\nup left\nup right\n",
       kQuitLeft},
  };
  for (const Case& c : cases) {
    Begin(PlainRoom());
    MousePresent = c.mouse;
    host::testing::Feed(c.script);
    PauseGame();
    EXPECT_EQ(quitCode, c.quit) << c.name;
    MouseState state{};
    GetMouseState(state);
    EXPECT_EQ(state.Buttons, 0) << c.name;  // it waited for the buttons to come up
  }
}

// --- Automatic play --------------------------------------------------------------------------

TEST_F(GameTest, TryDirectionsTakesFirstFreeCell) {
  // Up is a wall, and left is an inert field, which counts as taken although the worm could enter
  // it unharmed. Right holds nothing but the ball, so the first call below settles there.
  Begin(PlainRoom().Add(20, 19, ElementClass::Wall).Add(19, 20, ElementClass::InertFieldA));
  PutBall(21, 20);  // balls do not count
  PlaceStraightWorm(20, 20, kHeadingUp, 4);
  TryDirections(kHeadingUp, kHeadingLeft, kHeadingRight, kHeadingDown);
  EXPECT_EQ(heading, kHeadingRight);
  TryDirections(kHeadingUp, kHeadingLeft, kHeadingDown, kHeadingRight);  // none is free
  EXPECT_EQ(heading, kHeadingRight);
}

struct AutoCase {
  const char* name;
  // True tries the horizontal direction first, false the vertical one.
  bool axis;
  std::pair<int, int> target;
  int heading;
};

class AutomaticTest : public GameTest, public ::testing::WithParamInterface<AutoCase> {};

TEST_P(AutomaticTest, HeadsForFirstBall) {
  const AutoCase& c = GetParam();
  playMode = kAutomaticPlay;
  Begin(PlainRoom());
  PlaceStraightWorm(30, 20, kHeadingUp, 3);  // the cell below the head is taken
  PutBall(c.target.first, c.target.second);
  // Set last, just before the frame that reads it, so the room start cannot change it.
  autoAxis = c.axis;
  PlayFrame();
  EXPECT_EQ(heading, c.heading);
}

// The body fills the cell below the head at (30, 20), so down is not available. For the ball at
// (10, 30) both axis settings therefore end in left, and so does the ball straight below at (30,
// 30).
INSTANTIATE_TEST_SUITE_P(
    Tables, AutomaticTest,
    ::testing::Values(AutoCase{"HorizontalFirstRightUp", true, {40, 10}, kHeadingRight},
                      AutoCase{"VerticalFirstRightUp", false, {40, 10}, kHeadingUp},
                      AutoCase{"HorizontalFirstLeftDown", true, {10, 30}, kHeadingLeft},
                      AutoCase{"VerticalFirstLeftDown", false, {10, 30}, kHeadingLeft},
                      AutoCase{"SameColumnBelow", true, {30, 30}, kHeadingLeft},
                      AutoCase{"SameRowRight", false, {40, 20}, kHeadingRight},
                      AutoCase{"SameColumnAbove", true, {30, 5}, kHeadingUp}),
    [](const auto& p) { return std::string(p.param.name); });

// From column 30 to the exit column takes four steps, and the step up through the gate is the
// fifth, so the limit of five frames leaves no room for a detour. The ball at (0, 30) lies the
// other way and must be passed over.
TEST_F(GameTest, AutomaticPlayHeadsForOpenExit) {
  playMode = kAutomaticPlay;
  Begin(PlainRoom());
  PlaceStraightWorm(30, 0, kHeadingRight, 3);
  PutBall(0, 30);
  OpenExit();
  autoAxis = true;
  for (int f = 0; f < 5 && exitState != kExitPassed; ++f) PlayFrame();
  EXPECT_EQ(exitState, kExitPassed);
  EXPECT_EQ(Head(), std::make_pair(ExitColumn, kExitRow));
}

TEST_F(GameTest, AutomaticAxisFlipsOneFrameInTwenty) {
  playMode = kAutomaticPlay;
  Begin(PlainRoom().Set(kOpenBordersOffset, 0x0F));
  int flips = 0;
  for (int f = 0; f < 2000; ++f) {
    // Putting the worm back before each frame keeps it from travelling into its own body or
    // growing long over 2000 frames.
    PlaceStraightWorm(30, 20, kHeadingUp, 3);
    bool before = autoAxis;
    PlayFrame();
    if (autoAxis != before) ++flips;
  }
  // One flip in twenty gives 100 on average over 2000 frames, with a standard deviation of just
  // under 10. The accepted 71 to 129 allows about three deviations either way.
  EXPECT_GT(flips, 70);
  EXPECT_LT(flips, 130);
}

// --- Scoring, place and the status line ------------------------------------------------------

TEST(BallValue, RoomTimesLevelPlusTwo) {
  // Room 3 at level 4, for example, gives 3 * (4 + 2) = 18.
  for (auto [r, l, value] : {std::tuple{3, 0, 6}, std::tuple{3, 1, 9}, std::tuple{3, 2, 12},
                             std::tuple{3, 4, 18}, std::tuple{1, 1, 3}}) {
    room = r;
    level = l;
    EXPECT_EQ(BallValue(), value);
  }
}

TEST_F(GameTest, PlaceRisesPastReachedEntries) {
  Load(fixture::Scenery{});  // places 1..10: 10000, 900, 800, ... 100
  // A tie counts as reached: 900 takes place 2, while 899 only passes the 800 of place 3. Entry 0
  // with its 20000 points is not a place, so 50000 still gives place 1.
  for (auto [score, expected] :
       {std::pair{99, 11}, std::pair{100, 10}, std::pair{101, 10}, std::pair{899, 3},
        std::pair{900, 2}, std::pair{10000, 1}, std::pair{50000, 1}}) {
    // Each score starts from no place, so its result owes nothing to the score before it.
    place = kPlaceMissed;
    points = score;
    UpdatePlace();
    EXPECT_EQ(place, expected) << score;
  }
}

TEST_F(GameTest, StatusShowsPlaceAndBest) {
  fixture::Scenery s;
  // Place 1 holds 3 points, exactly one ball in room 1 at level 1: 1 * (1 + 2). Places 9 and 10
  // hold 0, yet a game without points still shows no place.
  s.scores = {50, 3, 2, 2, 2, 1, 1, 1, 1, 0, 0};
  s.rooms[0].Set(kStartBallsOffset, 3);
  Load(s);
  StartRoom();
  EXPECT_EQ(TextAt(15, 20, 8), "Platz:--");
  EXPECT_EQ(TextAt(15, 21, 10), "Best:    3");
  EXPECT_EQ(TextAt(2, 19, 12), "Punkte:    0");
  EXPECT_EQ(TextAt(2, 20, 12), "Kugeln:    3");

  // This is the cell ahead of the fresh head, so the next frame eats the ball; (34, 36) is the one
  // after it.
  PutBall(34, 37);
  PlayFrame();  // 3 points: ties place 1
  EXPECT_EQ(place, 1);
  EXPECT_EQ(TextAt(21, 20, 2), " 1");
  EXPECT_EQ(TextAt(9, 19, 5), "    3");
  EXPECT_EQ(TextAt(9, 20, 5), "    2");
  PutBall(34, 36);
  PlayFrame();
  EXPECT_EQ(TextAt(20, 21, 5), "    6");  // the best score is now the player's
}

TEST_F(GameTest, StatusFrameAndLogo) {
  Begin(PlainRoom());
  EXPECT_EQ(TextAt(2, 23, 10), "Kelvo 1.01");
  EXPECT_EQ(TextColourAt(2, 23), 7);
  for (auto [column, row, label] :
       {std::tuple{2, 19, "Punkte:"}, std::tuple{2, 20, "Kugeln:"}, std::tuple{2, 21, "Leben:"},
        std::tuple{15, 19, "Raum:"}, std::tuple{15, 20, "Platz:"}, std::tuple{15, 21, "Best:"}})
    EXPECT_EQ(TextAt(column, row, static_cast<int>(std::string(label).size())), label);
  EXPECT_EQ(LogoOriginX, 480);
  EXPECT_EQ(LogoOriginY, 390);
}

TEST_F(GameTest, TimeAndDateFields) {
  host::testing::Options options;
  options.clock = {2024, 3, 5, 9, 5, 0};
  // The clock is an option of the machine's start, so the machine from SetUp has to be started
  // again. In the texts below, hour and day are padded with a blank, minutes and month with a
  // zero.
  Restart(options);
  Begin(PlainRoom());
  EXPECT_EQ(TextAt(5, 0, 10), "Zeit: 9:05");
  EXPECT_EQ(TextAt(18, 0, 16), "Datum: 5.03.2024");
}

TEST_F(GameTest, TimeRefreshesEachMinuteAndDateAtMidnight) {
  host::testing::Options options;
  options.clock = {2024, 6, 1, 23, 58, 30};
  Restart(options);
  Begin(PlainRoom());
  EXPECT_EQ(TextAt(5, 0, 10), "Zeit:23:58");
  host::testing::Advance(20000);  // 23:58:50, not in the first two seconds of a minute
  UpdateStatus();
  EXPECT_EQ(TextAt(5, 0, 10), "Zeit:23:58");
  host::testing::Advance(10500);  // 23:59:00.5
  UpdateStatus();
  EXPECT_EQ(TextAt(5, 0, 10), "Zeit:23:59");
  EXPECT_EQ(TextAt(18, 0, 16), "Datum: 1.06.2024");
  // The half second carries over, so the clock stands at 0:00:00.5, again within the first two
  // seconds of a minute.
  host::testing::Advance(60000);  // midnight
  UpdateStatus();
  EXPECT_EQ(TextAt(5, 0, 10), "Zeit: 0:00");
  EXPECT_EQ(TextAt(18, 0, 16), "Datum: 2.06.2024");
}

TEST_F(GameTest, SteeringCrossLightsTheRequest) {
  constexpr int kLit = 4;
  steeringFlags = 1;  // relative: no up and down arrows
  Begin(PlainRoom());
  PutBall(0, 0);
  EXPECT_EQ(TextAt(26, 20, 3), "\x89\x8C\x87");
  EXPECT_EQ(TextAt(27, 19, 1), std::string(1, '\0'));
  PlayFrame();
  EXPECT_EQ(TextColourAt(27, 20), kLit);  // no request lights the centre
  PushKeyAndFrame(Key::kUp);
  EXPECT_EQ(TextColourAt(27, 20), kLit);
  EXPECT_EQ(TextAt(27, 19, 1), std::string(1, '\0'));
  PushKeyAndFrame(Key::kRight);
  EXPECT_EQ(TextColourAt(28, 20), kLit);
  EXPECT_EQ(TextColourAt(27, 20), StatusColour);
  // The request lasts one frame: without a new key the light returns from the right cell to the
  // centre, although the worm keeps its new heading.
  PlayFrame();
  EXPECT_EQ(TextColourAt(28, 20), StatusColour);
  EXPECT_EQ(TextColourAt(27, 20), kLit);
}

// --- Lives, rooms and levels -----------------------------------------------------------------

TEST_F(GameTest, FourthDeathWithoutClearedRoomEndsGame) {
  // The wall on (34, 37) kills the worm in the first frame of each attempt. Three deaths take the
  // lives from 3 to 0 and the fourth finds none left; each of the four pauses uses up one scripted
  // space.
  Load(fixture::Scenery{{PlainRoom().Add(34, 37, ElementClass::Wall)}});
  host::testing::Feed(
      "wait 2000\nkey space\nwait 2000\nkey space\nwait 2000\nkey space\nwait 2000\nkey space\n");
  RunGame();
  EXPECT_EQ(quitCode, kQuitGameOver);
  EXPECT_EQ(lives, 0);
  EXPECT_EQ(points, 0);
  EXPECT_EQ(place, kPlaceMissed);
}

TEST_F(GameTest, ClearedRoomGivesLifeAndLastRoomALevel) {
  LoadFixture("TWOROOMS");  // room 1 asks for 3 balls, room 2 for 2
  StartRoom();
  // Setting exitState by hand stands in for playing the room out, since EndRoomAttempt goes by the
  // state it finds.
  exitState = kExitPassed;
  EndRoomAttempt();
  EXPECT_EQ(room, 2);
  EXPECT_EQ(level, 1);
  EXPECT_EQ(lives, 4);
  StartRoom();
  EXPECT_EQ(ballsToEat, 2);
  exitState = kExitPassed;
  EndRoomAttempt();
  EXPECT_EQ(room, 1);
  EXPECT_EQ(level, 2);
  EXPECT_EQ(lives, 5);
  StartRoom();
  EXPECT_EQ(ballsToEat, 3);
  EXPECT_EQ(frameDelay, 80);  // one level faster
  EXPECT_EQ(TextAt(8, 22, 7), "Experte");
  EXPECT_EQ(TextAt(11, 21, 3), "  5");

  // A death takes one life, 5 to 4, and leaves the room to be tried again.
  deathCause = kDeathBitBody;
  EndRoomAttempt();
  EXPECT_EQ(lives, 4);
  EXPECT_EQ(room, 1);
}

TEST_F(GameTest, AutomaticGameRunsToGameOver) {
  // From level 18 on the frame delay is 0, so the game runs without waiting between frames. The
  // level is set before the game is started, which keeps it.
  level = 18;
  playMode = kAutomaticPlay;
  LoadFixture("TWOROOMS");
  RunGame();
  EXPECT_EQ(quitCode, kQuitGameOver);
  EXPECT_GT(level, 18);  // it cleared both rooms at least once
  EXPECT_EQ(playMode, kAutomaticPlay);
}

}  // namespace
