/*
 * Places the worm in small rooms, moves it and checks where its head and tail are, whether it died
 * and what the screen shows. A test starts a room with Begin, moves the ball out of the way with
 * PutBall, and often replaces the starting worm through PlaceWorm or PlaceStraightWorm; this order
 * matters because starting the room sets up ball and worm anew. StepWorm is used where the step
 * alone counts, PlayFrame where a key, the tail or the drawing matters too. The results are read
 * from shared game state such as deathCause, tailIndex and coveredFields.
 */
#include <string>
#include <vector>

#include "game_fixture.h"
#include "host/texts.h"

namespace {

using fixture::PlainRoom;

// Segment 0 is the head; as a pair, its column and row are compared in one check.
std::pair<int, int> Head() {
  return {SegmentColumn(0), SegmentRow(0)};
}

// --- Edges and the gate ----------------------------------------------------------------

struct EdgeCase {
  const char* name;
  int column, row, heading;
  std::uint8_t openBorders;
  // The gate's state before the step: 0 is closed and 1 open. In exitAfter, 20 means that the head
  // has gone through it.
  int exit;
  int death;
  // Compared only when the worm survives, so the deadly cases leave it empty.
  std::pair<int, int> head;
  int exitAfter;
};

class WormEdgeTest : public GameTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(WormEdgeTest, StepsAcrossEdge) {
  const EdgeCase& c = GetParam();
  Begin(PlainRoom().Set(kOpenBordersOffset, c.openBorders));
  PutBall(60, 30);
  PlaceStraightWorm(c.column, c.row, c.heading, 5);
  // Set after Begin, because a room starts with its gate closed.
  exitState = c.exit;
  StepWorm();
  EXPECT_EQ(deathCause, c.death);
  if (c.death == 0) {
    EXPECT_EQ(Head(), c.head);
  }
  EXPECT_EQ(exitState, c.exitAfter);
}

// Each side has its own flag, so an open left edge does not help a worm leaving on the right. An
// open gate at column 34 comes before an open top edge: the head goes to row -1 instead of
// wrapping to row 39. Columns 33 and 35 beside it, and column 34 while the gate is closed, follow
// the ordinary rule for the top edge.
INSTANTIATE_TEST_SUITE_P(
    Edges, WormEdgeTest,
    ::testing::Values(EdgeCase{"LeftClosed", 0, 20, kHeadingLeft, 0, 0, 2, {}, 0},
                      EdgeCase{"LeftOpen", 0, 20, kHeadingLeft, kOpenLeft, 0, 0, {69, 20}, 0},
                      EdgeCase{"RightClosed", 69, 20, kHeadingRight, kOpenLeft, 0, 2, {}, 0},
                      EdgeCase{"RightOpen", 69, 20, kHeadingRight, kOpenRight, 0, 0, {0, 20}, 0},
                      EdgeCase{"TopClosed", 20, 0, kHeadingUp, kOpenBottom, 0, 2, {}, 0},
                      EdgeCase{"TopOpen", 20, 0, kHeadingUp, kOpenTop, 0, 0, {20, 39}, 0},
                      EdgeCase{"BottomClosed", 20, 39, kHeadingDown, kOpenTop, 0, 2, {}, 0},
                      EdgeCase{"BottomOpen", 20, 39, kHeadingDown, kOpenBottom, 0, 0, {20, 0}, 0},
                      EdgeCase{"ThroughOpenGate", 34, 0, kHeadingUp, 0, 1, 0, {34, -1}, 20},
                      EdgeCase{"OpenGateTopOpen", 34, 0, kHeadingUp, kOpenTop, 1, 0, {34, -1}, 20},
                      EdgeCase{"BesideOpenGate", 33, 0, kHeadingUp, 0, 1, 2, {}, 1},
                      EdgeCase{
                          "BesideOpenGateWraps", 35, 0, kHeadingUp, kOpenTop, 1, 0, {35, 39}, 1},
                      EdgeCase{"ClosedGate", 34, 0, kHeadingUp, 0, 0, 2, {}, 0},
                      EdgeCase{"ClosedGateWraps", 34, 0, kHeadingUp, kOpenTop, 0, 0, {34, 39}, 0}),
    [](const auto& p) { return std::string(p.param.name); });

// --- Elements ahead of the head ----------------------------------------------------------

struct ElementCase {
  const char* name;
  std::uint8_t kind;
  int death;
};

class WormElementTest : public GameTest, public ::testing::WithParamInterface<ElementCase> {};

TEST_P(WormElementTest, EntersElement) {
  const ElementCase& c = GetParam();
  Begin(PlainRoom().AddKind(20, 19, c.kind));
  PutBall(60, 30);
  PlaceStraightWorm(20, 20, kHeadingUp, 5);
  StepWorm();
  EXPECT_EQ(deathCause, c.death);
  // The head moves onto the cell even when that kills the worm.
  EXPECT_EQ(Head(), std::make_pair(20, 19));
  // Special fields are remembered so that the tail can show them again; walls are not.
  bool special = ElementClassOf(c.kind) != ElementClass::Wall;
  // The list holds element numbers counted from 1, so the room's single element appears as 1. A
  // one-way field that kills is remembered as well.
  EXPECT_EQ(coveredFields, special ? std::vector<int>{1} : std::vector<int>{});
}

// A one-way field's direction is numbered like a heading: 0 right, 1 down, 2 left, 3 up. The worm
// heads up, so only 3 lets it in; 0xF passes too, as its low two bits are 3.
INSTANTIATE_TEST_SUITE_P(
    Elements, WormElementTest,
    ::testing::Values(ElementCase{"Wall", MakeElementKind(ElementClass::Wall, 3), 2},
                      ElementCase{"OneWayAlong", MakeElementKind(ElementClass::OneWay, 3), 0},
                      ElementCase{"OneWayAgainst", MakeElementKind(ElementClass::OneWay, 1), 2},
                      ElementCase{"OneWayAcross", MakeElementKind(ElementClass::OneWay, 0), 2},
                      // bits 6-7 of the parameter do not count
                      ElementCase{"OneWayHighBits", MakeElementKind(ElementClass::OneWay, 0xF), 0},
                      ElementCase{"InertA", MakeElementKind(ElementClass::InertFieldA, 0), 0},
                      ElementCase{"InertB", MakeElementKind(ElementClass::InertFieldB, 0), 0},
                      ElementCase{"UnknownClass", 0x07, 0}),
    [](const auto& p) { return std::string(p.param.name); });

// --- Teleporters -------------------------------------------------------------------------

struct TeleportCase {
  const char* name;
  // The order matters, since a teleporter finds its target by counting from its own place in this
  // list.
  std::vector<WallElement> elements;  // element 1 lies ahead of the head at (20, 19)
  std::pair<int, int> head;
  int death;
};

class WormTeleportTest : public GameTest, public ::testing::WithParamInterface<TeleportCase> {};

TEST_P(WormTeleportTest, Jumps) {
  const TeleportCase& c = GetParam();
  fixture::Room r = PlainRoom();
  r.elements = c.elements;
  Begin(r);
  PutBall(60, 30);
  PlaceStraightWorm(20, 20, kHeadingUp, 8);
  // Kept to show that the jump neither lengthens nor shortens the worm.
  int length = tailIndex;
  PlayFrame();
  EXPECT_EQ(Head(), c.head);
  EXPECT_EQ(deathCause, c.death);
  EXPECT_EQ(tailIndex, length);
}

constexpr WallElement Element(int column, int row, ElementClass c, int parameter) {
  return {static_cast<std::uint8_t>(column), static_cast<std::uint8_t>(row),
          MakeElementKind(c, static_cast<std::uint8_t>(parameter))};
}
// The offset counts elements, not cells: 1 is the next element in the list and -1 the one before.
// In the IntoWall case 2 skips the wall on (5, 5) and leads to the third element, on (50, 30).
constexpr WallElement TeleporterTo(int column, int row, int offset) {
  return {static_cast<std::uint8_t>(column), static_cast<std::uint8_t>(row),
          MakeTeleporterKind(offset)};
}

// The head arrives with its old heading, and the target acts on it as if it had been entered by a
// step: a one-way field pointing left kills the worm, which still heads up. When the target number
// lies outside the list, the head stays on the teleporter at (20, 19) and the worm lives.
INSTANTIATE_TEST_SUITE_P(
    Teleporters, WormTeleportTest,
    ::testing::Values(
        TeleportCase{"ToInertField",
                     {TeleporterTo(20, 19, 1), Element(50, 30, ElementClass::InertFieldA, 0)},
                     {50, 30},
                     0},
        TeleportCase{"ToOneWayAlong",
                     {TeleporterTo(20, 19, 1), Element(50, 30, ElementClass::OneWay, 3)},
                     {50, 30},
                     0},
        TeleportCase{"ToOneWayAgainst",
                     {TeleporterTo(20, 19, 1), Element(50, 30, ElementClass::OneWay, 2)},
                     {50, 30},
                     2},
        TeleportCase{"IntoWall",
                     {TeleporterTo(20, 19, 2), Element(5, 5, ElementClass::Wall, 0),
                      Element(50, 30, ElementClass::Wall, 0)},
                     {50, 30},
                     2},
        // A teleporter pointing back at the first does not send the worm back again.
        TeleportCase{
            "ToTeleporter", {TeleporterTo(20, 19, 1), TeleporterTo(50, 30, -1)}, {50, 30}, 0},
        TeleportCase{"Backwards",
                     {Element(50, 30, ElementClass::InertFieldB, 0), TeleporterTo(20, 19, -1)},
                     {50, 30},
                     0},
        // Targets outside the element list (a damaged file): the field does not jump.
        TeleportCase{"TargetBeyondList", {TeleporterTo(20, 19, 3)}, {20, 19}, 0},
        TeleportCase{"TargetBeforeList", {TeleporterTo(20, 19, -1)}, {20, 19}, 0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(GameTest, TeleportCostsOneExtraGrowthStep) {
  // The teleporter lies right above the starting head, so the first frame enters it, and parameter
  // 1 leads to the next element, on (10, 10).
  Begin(
      PlainRoom().Add(34, 37, ElementClass::Teleporter, 1).Add(10, 10, ElementClass::InertFieldA));
  PutBall(60, 30);
  PlayFrame();
  EXPECT_EQ(Head(), std::make_pair(10, 10));
  // The step and the jump count one each towards the next growth.
  EXPECT_EQ(growthCounter, 2);
  EXPECT_EQ(tailIndex, kStartTailIndex);
}

// --- Body ----------------------------------------------------------------------------------

TEST_F(GameTest, HeadMayEnterTailEndButNotBody) {
  // Head at (10, 10) heading down onto (10, 11); after the tail follows, (10, 11) is the
  // tail end of the five-cell worm and a body cell of the six-cell one.
  std::vector<std::pair<int, int>> ring = {{10, 10}, {11, 10}, {11, 11}, {10, 11}, {9, 11}};
  Begin(PlainRoom());
  PutBall(60, 30);
  // After the step the cells are (10, 11), (10, 10), (11, 10), (11, 11) and (10, 11): head and
  // tail end share a cell, which is allowed.
  PlaceWorm(ring, kHeadingDown);
  PlayFrame();
  EXPECT_EQ(deathCause, 0);
  EXPECT_EQ(Head(), std::make_pair(10, 11));

  Begin(PlainRoom());
  PutBall(60, 30);
  // One more cell puts (9, 11) at the tail end, so (10, 11) becomes the fifth of six cells and the
  // head bites it.
  ring.push_back({9, 12});
  PlaceWorm(ring, kHeadingDown);
  PlayFrame();
  EXPECT_EQ(deathCause, kDeathBitBody);
}

// --- Shortener -----------------------------------------------------------------------------

TEST_F(GameTest, ShortenerCutsLongWormToFiveCells) {
  // A snake of 100 cells: head (20, 20) going up, body down column 20, up 21, down 22.
  std::vector<std::pair<int, int>> snake;
  // The three runs join at (20, 39)-(21, 39) and (21, 0)-(22, 0), giving 20 + 40 + 40 = 100 cells
  // with the tail end on (22, 39).
  for (int row = 20; row <= 39; ++row) snake.emplace_back(20, row);
  for (int row = 39; row >= 0; --row) snake.emplace_back(21, row);
  for (int row = 0; row <= 39; ++row) snake.emplace_back(22, row);
  ASSERT_EQ(snake.size(), 100u);
  Begin(PlainRoom().Add(20, 19, ElementClass::Shortener));
  PutBall(60, 30);
  PlaceWorm(snake, kHeadingUp);
  PlayFrame();
  EXPECT_EQ(deathCause, 0);
  EXPECT_EQ(tailIndex, kShortTailIndex);
  // The slots behind the new tail must be emptied to 127, not just left out by the smaller
  // tailIndex.
  for (int i = kShortTailIndex + 1; i <= kMaxTailIndex; ++i)
    ASSERT_EQ(std::make_pair(SegmentColumn(i), SegmentRow(i)), std::make_pair(127, 127)) << i;
  // The cells the tail left are background again.
  EXPECT_EQ(fixture::CellColour(22, 39), BackgroundColour);

  // A worm that already has five cells keeps them all: the head goes to (20, 19) and the tail end
  // follows to (20, 23).
  Begin(PlainRoom().Add(20, 19, ElementClass::Shortener));
  PutBall(60, 30);
  PlaceStraightWorm(20, 20, kHeadingUp, 5);
  PlayFrame();
  EXPECT_EQ(tailIndex, kShortTailIndex);
  EXPECT_EQ(std::make_pair(SegmentColumn(4), SegmentRow(4)), std::make_pair(20, 23));
}

// --- Growth and drawing --------------------------------------------------------------------

TEST_F(GameTest, WormGrowsOneCellEvery25Steps) {
  Begin(PlainRoom());
  // The corner (0, 0) is off the worm's route, so eating cannot interfere.
  PutBall(0, 0);
  for (int frame = 1; frame <= 24; ++frame) PlayFrame();
  EXPECT_EQ(tailIndex, kStartTailIndex);
  PlayFrame();
  EXPECT_EQ(tailIndex, kStartTailIndex + 1);  // 12 cells after the first 25 steps
  // From row 38, 25 steps up lead to row 13; the 25 steps to the right that follow lead from
  // column 34 to 59.
  EXPECT_EQ(Head(), std::make_pair(34, 13));
  host::testing::PushKey(Key::kRight);
  for (int frame = 1; frame <= 25; ++frame) PlayFrame();
  EXPECT_EQ(tailIndex, kStartTailIndex + 2);
  EXPECT_EQ(Head(), std::make_pair(59, 13));
  EXPECT_EQ(deathCause, 0);
}

TEST_F(GameTest, DrawsHeadNeckAndTailPieces) {
  Begin(PlainRoom());
  PutBall(0, 0);
  PlaceWorm({{20, 20}, {20, 21}, {20, 22}, {20, 23}}, kHeadingUp);
  // The head moves to (21, 20) and the old head cell (20, 20) becomes the neck. The tail end moves
  // up from (20, 23) to (20, 22), and the cell it left must be cleared.
  PushKeyAndFrame(Key::kRight);
  // Head heading right, the neck a corner from below to the right, tail end below.
  EXPECT_EQ(fixture::CellPicture(21, 20), 14);
  EXPECT_EQ(fixture::CellPicture(20, 20), 3);
  EXPECT_EQ(fixture::CellPicture(20, 22), 7);
  EXPECT_EQ(fixture::CellColour(20, 23), BackgroundColour);
  PushKeyAndFrame(Key::kDown);
  // Head piece 11 looks down, and the cell it came from is redrawn as the corner from the left to
  // below, piece 4.
  EXPECT_EQ(fixture::CellPicture(21, 21), 11);
  EXPECT_EQ(fixture::CellPicture(21, 20), 4);
}

TEST_F(GameTest, TailShowsSpecialFieldAgainWhenItLeaves) {
  Begin(PlainRoom().Add(34, 37, ElementClass::InertFieldB));
  PutBall(0, 0);
  // The starting worm has 11 cells. After 11 frames its head is on row 38 - 11 = 27 and its tail
  // end ten rows lower, on row 37.
  for (int frame = 0; frame < 11; ++frame) PlayFrame();
  EXPECT_EQ(fixture::CellPicture(34, 37), 7);  // the tail end lies on it
  PlayFrame();                                 // and leaves it
  EXPECT_EQ(fixture::CellPicture(34, 37), kInertFieldBPicture);
  EXPECT_EQ(fixture::CellColour(34, 37), ElementColour);
  // Once the field is drawn again its entry has to go, or the list would still name a field the
  // worm no longer covers.
  EXPECT_TRUE(coveredFields.empty());
}

// --- Death and the size limit --------------------------------------------------------------

TEST_F(GameTest, DeathAnimationShrinksOnlyAfterHittingAWall) {
  // The cause is set by hand and the animation called directly, so no real collision is needed.
  // After a wall the worm shrinks to two cells, tailIndex 1; after a bite it keeps its length.
  for (int cause : {kDeathHitWall, kDeathBitBody}) {
    Begin(PlainRoom());
    // Num Lock is switched on beforehand to show that the animation leaves the keyboard flags as
    // it found them. The display start and the worm's palette entry must have their normal values
    // afterwards too.
    host::SetKeyboardFlags(host::kNumLock);
    deathCause = cause;
    DeathAnimation();
    EXPECT_EQ(tailIndex, cause == kDeathHitWall ? 1 : kStartTailIndex);
    EXPECT_EQ(host::KeyboardFlags(), host::kNumLock);
    EXPECT_EQ(host::GetDisplayStart(), 0);
    EXPECT_EQ(host::GetPaletteRegister(WormColour), WormColour);
  }
}

TEST_F(GameTest, WormOfMaximumSizeEndsProgramAsAFailure) {
  Begin(PlainRoom());
  PlaceWorm({{20, 20}}, kHeadingUp);
  // Setting the index by hand reaches the limit without thousands of steps; the slots behind the
  // single placed cell stay empty.
  tailIndex = kMaxTailIndex;
  // StepWorm ends the program here, so it runs inside ExitCodeOf, which hands back the exit code
  // and lets the test go on.
  EXPECT_EQ(host::testing::ExitCodeOf([] { StepWorm(); }), 1);
  // The German line says that the worm has exceeded the maximum size of 512. It is followed by the
  // farewell from the text table, and the screen has to be back in text mode.
  EXPECT_EQ(host::testing::ConsoleText(),
            "Wurmgroesse hat den Maximalwert von 512 ueberschritten\n" +
                std::string(texts::T("console.farewell")) + "\n");
  EXPECT_EQ(host::GetVideoMode(), host::kTextMode);
}

}  // namespace
