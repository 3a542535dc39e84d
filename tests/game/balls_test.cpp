/*
 * Puts balls into small rooms, lets them move, be placed or be eaten, and checks the shared ball
 * list, the counters and the screen afterwards. Begin loads a one-room scenery and starts it,
 * which already places one ball; PutBall then replaces the list with one known ball, so it has to
 * come after Begin. Some tests call MoveBalls, PlaceBall, EatCheck or BarExpiry directly, while
 * others run whole frames with PlayFrame, in which the worm also steps and the bar runs. A ball
 * packs kind, look and colour into kindWord, and motion is laid out differently from kind to kind.
 */
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game_fixture.h"

namespace {

using fixture::PlainRoom;

// Packs the motion word of kind 1: the pace from bit 8 up, the directions in bits 0 and 1. Pace 3
// going right and down gives 256 * 3 + 3 = 771.
constexpr std::uint16_t PingPongMotion(int pace, int directions) {
  return static_cast<std::uint16_t>(256 * pace + directions);
}

// --- PingPong ------------------------------------------------------------------------------

struct BounceCase {
  const char* name;
  int column, row, directions;
  std::vector<std::pair<int, int>> walls;
  int columnAfter, rowAfter, directionsAfter;
};

class PingPongTest : public GameTest, public ::testing::WithParamInterface<BounceCase> {};

// The walls must be added before Begin, which writes the room to a file and loads it. An edge or a
// wall beside the ball turns only the axis it blocks: from (20, 20) going right and up, a wall on
// (21, 20) leads to (19, 19), now left but still up. A wall on the diagonal alone turns both axes.
TEST_P(PingPongTest, BouncesOffWhatBlocks) {
  const BounceCase& c = GetParam();
  fixture::Room r = PlainRoom();
  for (auto [column, row] : c.walls) r.Add(column, row, ElementClass::Wall);
  Begin(r);
  PutBall(c.column, c.row, 1, PingPongMotion(0, c.directions));
  MoveBalls();
  EXPECT_EQ(balls[0].column, c.columnAfter);
  EXPECT_EQ(balls[0].row, c.rowAfter);
  EXPECT_EQ(balls[0].motion & 3, c.directionsAfter);
}

// directions: bit 0 right, bit 1 down.
INSTANTIATE_TEST_SUITE_P(
    Bounces, PingPongTest,
    ::testing::Values(BounceCase{"OpenField", 20, 20, 3, {}, 21, 21, 3},
                      BounceCase{"TopLeftCorner", 0, 0, 0, {}, 1, 1, 3},
                      BounceCase{"BottomRightCorner", 69, 39, 3, {}, 68, 38, 0},
                      BounceCase{"TopEdge", 10, 0, 0, {}, 9, 1, 2},
                      BounceCase{"LeftEdge", 0, 10, 2, {}, 1, 11, 3},
                      BounceCase{"WallAhead", 20, 20, 1, {{21, 20}}, 19, 19, 0},
                      BounceCase{"DiagonalOnly", 20, 20, 3, {{21, 21}}, 19, 19, 0},
                      BounceCase{"InnerCorner", 20, 20, 3, {{21, 20}, {20, 21}}, 19, 19, 0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(GameTest, PingPongMovesOnceEveryPacePlusOneFrames) {
  // The first move comes in the first frame, the next ones pace + 1 frames apart: pace 3 moves in
  // frames 1, 5 and 9, so 8 frames give 2 moves and 9 give 3.
  for (auto [pace, frames, moves] :
       {std::tuple{0, 8, 8}, std::tuple{3, 8, 2}, std::tuple{3, 9, 3}}) {
    Begin(PlainRoom());
    PutBall(30, 20, 1, PingPongMotion(pace, 3));
    for (int f = 0; f < frames; ++f) MoveBalls();
    EXPECT_EQ(balls[0].column, 30 + moves) << "pace " << pace << ", " << frames << " frames";
  }
}

TEST_F(GameTest, LastBallIsNoObstacleForOthers) {
  Begin(PlainRoom());
  ballCount = 2;
  balls[0] = {5, 5, 1, PingPongMotion(0, 3)};
  balls[1] = {6, 6, 0, 0};
  MoveBalls();
  EXPECT_EQ(balls[0].column, 6);
  EXPECT_EQ(balls[0].row, 6);

  // In front of the last ball, the same ball blocks.
  balls[0] = {6, 6, 0, 0};
  // The moving ball is now the last in the list, so the one on (6, 6) blocks its diagonal and it
  // bounces back to (4, 4).
  balls[1] = {5, 5, 1, PingPongMotion(0, 3)};
  MoveBalls();
  EXPECT_EQ(balls[1].column, 4);
  EXPECT_EQ(balls[1].row, 4);
}

// --- Teleporter, Pulsierende, Blinker ----------------------------------------------------

TEST_F(GameTest, TeleporterBallJumpsWithChanceOneIn8PacePlus2) {
  // Kind 2 has its pace from bit 11 up, hence 2048 * pace. Over 4000 frames a chance of 1 in 2
  // gives about 2000 jumps and 1 in 10 about 400; the bounds leave room around these.
  for (auto [pace, low, high] : {std::tuple{0, 1800, 2200}, std::tuple{1, 300, 500}}) {
    Begin(PlainRoom());
    PutBall(30, 20, 2, static_cast<std::uint16_t>(2048 * pace));
    int jumps = 0;
    for (int f = 0; f < 4000; ++f) {
      Ball before = balls[0];
      MoveBalls();
      if (before.column != balls[0].column || before.row != balls[0].row) ++jumps;
      ASSERT_TRUE(CellFree(balls[0].column, balls[0].row, false));
    }
    EXPECT_GT(jumps, low) << "pace " << pace;
    EXPECT_LT(jumps, high) << "pace " << pace;
  }
}

TEST_F(GameTest, PulsingBallWalksThroughItsLooks) {
  // Bit n of the looks byte allows look n, so with 0x01 the walk can show nothing but look 0.
  Begin(PlainRoom().OnlyKind(3, 0x01));
  PutBall(30, 20, 3, 0);
  for (int f = 0; f < 10; ++f) MoveBalls();
  EXPECT_EQ(BallLook(balls[0]), 0);

  // Looks 0 and 2: the walk turns at 0 and 15, so each end look shows twice.
  Begin(PlainRoom().OnlyKind(3, 0x05));
  PutBall(30, 20, 3, 0);
  std::vector<int> looks;
  for (int f = 0; f < 6; ++f) {
    MoveBalls();
    looks.push_back(BallLook(balls[0]));
  }
  // Looks whose bit is clear are passed over: 0, up to 2, on to 15 and back to 2, down to 0, 0
  // again at the turn, then 2.
  EXPECT_EQ(looks, (std::vector<int>{0, 2, 2, 0, 0, 2}));
  EXPECT_EQ(fixture::CellPicture(30, 20), 3);  // ball picture look + 1
}

TEST_F(GameTest, BlinkerTakesOnlyItsColours) {
  // The colour byte 0x28 has bits 3 and 5 set, so just these two colours may appear. Kind 4 keeps
  // its current colour in the low four bits of motion, beside the pace in bits 8 to 11.
  Begin(PlainRoom().OnlyKind(4, 0x01, 0x28));
  PutBall(30, 20, 4, static_cast<std::uint16_t>(256 * 1));
  std::set<int> seen;
  for (int f = 0; f < 60; ++f) {
    MoveBalls();
    seen.insert(balls[0].motion & 0x0F);
    EXPECT_EQ(fixture::CellColour(30, 20), balls[0].motion & 0x0F);
  }
  EXPECT_EQ(seen, (std::set<int>{3, 5}));
  EXPECT_EQ(balls[0].motion >> 8 & 0x0F, 1);  // the pace stays
}

// --- Placing ---------------------------------------------------------------------------------

TEST_F(GameTest, PlacedBallsFollowTheirKind) {
  // Kind 1 only, looks 1 and 2, colours 5 and 6, pace 2..4.
  Begin(PlainRoom().OnlyKind(1, 0x06, 0x60, MakeSpeedRange(2, 4)).Set(kStartBallsOffset, 50));
  // Begin has placed the first ball, so counting from 1 fills the list exactly.
  for (int n = 1; n < kMaxBalls; ++n) PlaceBall();
  ASSERT_EQ(ballCount, kMaxBalls);
  std::set<std::pair<int, int>> cells;
  for (const Ball& b : balls) {
    EXPECT_EQ(BallKindOf(b), 1);
    EXPECT_TRUE(BallLook(b) == 1 || BallLook(b) == 2);
    EXPECT_TRUE(BallColour(b) == 5 || BallColour(b) == 6);
    int pace = b.motion >> 8 & 0x0F;
    // The upper end of the speed range is excluded: 2..4 gives pace 2 or 3.
    EXPECT_TRUE(pace == 2 || pace == 3) << pace;
    EXPECT_EQ(b.motion >> 12, 0);
    EXPECT_LE(b.column, 68);  // new balls never come in column 69 or row 39
    EXPECT_LE(b.row, 38);
    cells.insert({b.column, b.row});
  }
  // A set drops duplicates, so this size shows that no two balls share a cell.
  EXPECT_EQ(cells.size(), static_cast<std::size_t>(kMaxBalls));
}

TEST_F(GameTest, DamagedKindTablesStayInBounds) {
  struct Case {
    const char* name;
    fixture::Room room;
    int kind;
  };
  // With a wrong weight sum the one kind that has a weight must still be chosen. Kind 2 has its
  // weight in byte 4 * 2 = 8, so Set(8, 0) leaves no weight at all, and the choice falls back to
  // kind 0.
  const Case cases[] = {
      {"WeightSumZero", PlainRoom().OnlyKind(2).SetWord(kWeightSumOffset, 0), 2},
      {"WeightSumTooLarge", PlainRoom().OnlyKind(2).SetWord(kWeightSumOffset, 900), 2},
      {"NoWeights", PlainRoom().OnlyKind(2).Set(8, 0).SetWord(kWeightSumOffset, 7), 0},
  };
  for (const Case& c : cases) {
    Begin(c.room);
    for (int n = 0; n < 30; ++n) {
      // Emptying the list makes the next ball land in balls[0] again.
      ballCount = 0;
      PlaceBall();
      ASSERT_EQ(BallKindOf(balls[0]), c.kind) << c.name;
    }
  }
  // No looks and no colours: look 0, colour 0.
  Begin(PlainRoom().OnlyKind(0, 0x00, 0x00));
  EXPECT_EQ(balls[0].kindWord, 0);
}

TEST_F(GameTest, FullFieldGivesNoBallAndKeepsJumperInPlace) {
  // Elements everywhere but on the worm's start cells and on (10, 10).
  fixture::Room r = PlainRoom();
  for (int row = 0; row <= MaxRow; ++row)
    for (int column = 0; column <= MaxColumn; ++column) {
      bool worm = column == ExitColumn && row >= MaxRow - 1;
      if (!worm && !(column == 10 && row == 10)) r.Add(column, row, ElementClass::InertFieldA);
    }
  Begin(r.Set(kStartBallsOffset, 3));
  // Cell (10, 10) is the only free one in PlaceBall's range... and it is taken now.
  EXPECT_EQ(ballCount, 1);
  EXPECT_EQ(balls[0].column, 10);
  PlaceBall();
  EXPECT_EQ(ballCount, 1);
  EXPECT_EQ(ballsToEat, 3);

  // At pace 0 this kind jumps in about half the frames, but here no other cell is free to jump to.
  PutBall(10, 10, 2, 0);
  for (int f = 0; f < 8; ++f) MoveBalls();
  EXPECT_EQ(balls[0].column, 10);
  EXPECT_EQ(balls[0].row, 10);
}

// --- Eating and the bar ----------------------------------------------------------------------

TEST_F(GameTest, EatingResetsBarAndCountsDown) {
  Begin(PlainRoom().Set(kStartBallsOffset, 2));
  // The head starts on (34, 38) and climbs one row per frame: row 31 after 7 frames, the ball's
  // row 30 in the 8th.
  PutBall(34, 30);
  for (int f = 0; f < 7; ++f) PlayFrame();
  EXPECT_EQ(barTime, 150 - 7);
  EXPECT_GT(barDrawn, 0);
  PlayFrame();  // onto (34, 30)
  EXPECT_EQ(ballsToEat, 1);
  EXPECT_EQ(ballCount, 1);  // the field was empty: a new ball came
  EXPECT_EQ(points, 3);     // room 1 at level 1
  // Eating refills the bar to 150, and the same frame still takes one off.
  EXPECT_EQ(barTime, 150 - 1);
  EXPECT_EQ(barDrawn, 2);
  EXPECT_EQ(exitState, kExitClosed);
}

// The eaten ball leaves the list wherever it stands in it; the others keep their order.
TEST_F(GameTest, EatingABallRemovesExactlyThatOneFromTheList) {
  const std::vector<std::pair<int, int>> cells = {{10, 5}, {20, 5}, {30, 5}};
  for (std::size_t eaten = 0; eaten < cells.size(); ++eaten) {
    SCOPED_TRACE("eating ball " + std::to_string(eaten + 1) + " of 3");
    // With 5 to eat, one ball does not finish the room, and as two others remain on the field no
    // new one is placed.
    Begin(PlainRoom().Set(kStartBallsOffset, 5));
    ballCount = 3;
    for (std::size_t i = 0; i < cells.size(); ++i)
      balls[i] = {static_cast<std::int8_t>(cells[i].first),
                  static_cast<std::int8_t>(cells[i].second), std::uint16_t{256 * 2}, 0};
    // The head is put right on the ball, so EatCheck can be tested without a step of the worm.
    PlaceStraightWorm(cells[eaten].first, cells[eaten].second, kHeadingUp, 3);
    EatCheck();
    ASSERT_EQ(ballCount, 2);
    std::vector<std::pair<int, int>> left;
    for (int i = 0; i < ballCount; ++i)
      left.emplace_back(balls[static_cast<std::size_t>(i)].column,
                        balls[static_cast<std::size_t>(i)].row);
    std::vector<std::pair<int, int>> expected = cells;
    expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(eaten));
    EXPECT_EQ(left, expected);
  }
}

TEST_F(GameTest, LastBallOpensGateAndStopsBar) {
  Begin(PlainRoom().Set(kStartBallsOffset, 1));
  // The ball lies one row above the starting head, so the first frame eats it. The field is then
  // empty, but with nothing left to eat no new ball comes.
  PutBall(34, 37);
  PlayFrame();
  EXPECT_EQ(ballsToEat, 0);
  EXPECT_EQ(ballCount, 0);
  EXPECT_EQ(exitState, kExitOpen);
  int time = barTime;
  for (int f = 0; f < 5; ++f) PlayFrame();
  EXPECT_EQ(barTime, time);
  EXPECT_EQ(ballsToEat, 0);
}

TEST_F(GameTest, BarExpiryAddsBallsAndRaisesQuota) {
  Begin(PlainRoom().SetWord(kBarDurationOffset, 10).Set(kExtraBallsOffset, 4));
  PutBall(0, 0);
  for (int f = 0; f < 9; ++f) PlayFrame();
  EXPECT_EQ(barDrawn, 9 * PlayfieldHeight / 10);
  EXPECT_EQ(ballsToEat, 5);
  // The 10th frame uses up the bar: it starts again at its full 10, the 4 extra balls join the one
  // on the field, and both the balls to eat and the quota rise from 5 to 9.
  PlayFrame();
  EXPECT_EQ(barTime, 10);
  EXPECT_EQ(barDrawn, 0);
  EXPECT_EQ(ballCount, 5);
  EXPECT_EQ(ballsToEat, 9);
  EXPECT_EQ(roomQuota, 9);
}

TEST_F(GameTest, FiftyBallsThenExpiryRaisesOnlyTheCount) {
  Begin(PlainRoom().Set(kStartBallsOffset, 60));
  for (int n = 1; n < 55; ++n) PlaceBall();
  EXPECT_EQ(ballCount, kMaxBalls);
  BarExpiry();
  EXPECT_EQ(ballCount, kMaxBalls);
  // The room keeps the default of 3 extra balls, so 60 + 3 = 63 are to be eaten although the full
  // list took none of them.
  EXPECT_EQ(ballsToEat, 63);
  // Eaten down to an empty field, a new ball appears each time it becomes empty.
  PutBall(SegmentColumn(0), SegmentRow(0));
  EatCheck();
  EXPECT_EQ(ballCount, 1);
  EXPECT_EQ(ballsToEat, 62);
}

}  // namespace
