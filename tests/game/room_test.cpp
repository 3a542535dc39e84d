/*
 * Checks the pace and name that belong to a level, and what a room start draws and resets. The
 * room tests build a scenery of one room, start it with Begin and read pictures and colours back
 * from playfield cells, which works because the test pictures carry their number in their top
 * line. Room bytes and elements have to be set before Begin, which writes them to a file and loads
 * it.
 */
#include <string>
#include <utility>

#include "game_fixture.h"
#include "host/cp437.h"

namespace {

using fixture::CellColour;
using fixture::CellPicture;
using fixture::PlainRoom;

// Each level takes four fifths of the delay before it and drops the fraction at every step. Level
// 4 is 51 (from 51.2), level 5 is 40 (from 40.8), and level 7 is 25, where a single rounding at
// the end would give 26.
TEST(FrameDelay, FourFifthsPerLevel) {
  const std::pair<int, int> table[] = {
      {0, 125}, {1, 100}, {2, 80}, {3, 64}, {4, 51}, {5, 40}, {6, 32}, {7, 25}, {8, 20}, {9, 16},
      {10, 12}, {11, 9},  {12, 7}, {13, 5}, {14, 4}, {15, 3}, {16, 2}, {17, 1}, {18, 0}, {40, 0}};
  for (auto [gameLevel, delay] : table)
    EXPECT_EQ(FrameDelayForLevel(gameLevel), delay) << gameLevel;
}

// Arrows start above level 2, so level 5 has three. At level 500 the 32 characters are the 7
// letters and 25 arrows, since the name begins at column 8.
TEST(LevelNames, ArrowPerLevelAboveExpert) {
  EXPECT_EQ(LevelName(0), std::string("Anfänger"_cp));
  EXPECT_EQ(LevelName(1), "Normal");
  EXPECT_EQ(LevelName(2), "Experte");
  EXPECT_EQ(LevelName(3), "Experte\x88");
  EXPECT_EQ(LevelName(5), "Experte\x88\x88\x88");
  // However high the level, the name stays on the 40 columns of the status line.
  EXPECT_EQ(LevelName(500).size(), 40u - 8u);
}

TEST_F(GameTest, RoomStartShowsLevelLivesAndRoom) {
  level = 3;
  Begin(PlainRoom());
  EXPECT_EQ(fixture::TextAt(8, 22, 9), std::string("Experte\x88") + ' ');
  EXPECT_EQ(fixture::TextAt(11, 21, 3), "  3");
  EXPECT_EQ(fixture::TextAt(20, 19, 2), " 1");
  EXPECT_EQ(frameDelay, 64);
  EXPECT_EQ(ballCount, 1);
  EXPECT_EQ(ballsToEat, 5);
  EXPECT_EQ(steeringRequest, kFreshRoomRequest);
}

TEST_F(GameTest, EmptyRoomShowsFrameAndPattern) {
  Begin(PlainRoom().Set(kStartBallsOffset, 1));
  // Frame corners and edges.
  EXPECT_EQ(CellPicture(-1, -1), 3);
  EXPECT_EQ(CellPicture(70, -1), 4);
  EXPECT_EQ(CellPicture(-1, 40), 5);
  EXPECT_EQ(CellPicture(70, 40), 6);
  // The corners lie one cell outside the playfield, whose columns run 0 to 69 and rows 0 to 39.
  EXPECT_EQ(CellColour(-1, -1), kFrameColour);
  // Every cell but the ball's shows pattern 1 in the background colour.
  int patterned = 0;
  for (int r = 0; r <= MaxRow; ++r)
    for (int c = 0; c <= MaxColumn; ++c)
      if (CellColour(c, r) == BackgroundColour && CellPicture(c, r) == 1) ++patterned;
  // The worm is not drawn until it steps, so only the one ball breaks the pattern.
  EXPECT_EQ(patterned, 70 * 40 - 1);
}

TEST_F(GameTest, PatternSetZeroInFirstRoomLeavesScreenBlank) {
  Begin(PlainRoom().SetWord(kPatternSetOffset, 0));
  EXPECT_EQ(backgroundPattern, 0);
  EXPECT_EQ(GetPixel(fixture::CellX(10) + 3, fixture::CellY(10) + 1), 0);
}

// With fixed looks the element's own parameter picks the picture, 2 and 5 here, and the look set
// is ignored. In random mode the set has only bit 3, so both walls get look 3.
TEST_F(GameTest, WallsShareOneLookOnlyInRandomMode) {
  fixture::Room r = PlainRoom().Add(5, 5, ElementClass::Wall, 2).Add(6, 5, ElementClass::Wall, 5);
  r.SetWord(kWallLookSetOffset, 1u << 3);
  Begin(r);
  EXPECT_EQ(CellPicture(5, 5), kFirstWallPicture + 2);
  EXPECT_EQ(CellPicture(6, 5), kFirstWallPicture + 5);
  EXPECT_EQ(CellColour(5, 5), ElementColour);

  r.Set(kWallModeOffset, kWallModeRandom);
  Begin(r);
  EXPECT_EQ(commonWallLook, 3);
  EXPECT_EQ(CellPicture(5, 5), kFirstWallPicture + 3);
  EXPECT_EQ(CellPicture(6, 5), kFirstWallPicture + 3);
}

TEST_F(GameTest, ElementPictures) {
  Begin(PlainRoom()
            .Add(1, 1, ElementClass::OneWay, 2)
            .Add(2, 1, ElementClass::Teleporter, 0)
            .Add(3, 1, ElementClass::InertFieldA)
            .Add(4, 1, ElementClass::Shortener)
            .Add(5, 1, ElementClass::InertFieldB)
            .AddKind(6, 1, 0x09));
  EXPECT_EQ(CellPicture(1, 1), kFirstOneWayPicture + 2);
  EXPECT_EQ(CellPicture(2, 1), kTeleporterPicture);
  EXPECT_EQ(CellPicture(3, 1), kInertFieldAPicture);
  EXPECT_EQ(CellPicture(4, 1), kShortenerPicture);
  EXPECT_EQ(CellPicture(5, 1), kInertFieldBPicture);
  EXPECT_EQ(CellColour(6, 1), BackgroundColour);  // classes 6..15 are not drawn
}

TEST_F(GameTest, ElementsOffThePlayfieldAreIgnored) {
  // (34, 255) would be the exit cell read as a signed row; (200, 3) lies far off screen.
  Begin(PlainRoom()
            .Add(200, 3, ElementClass::Wall)
            .Add(34, 255, ElementClass::Wall)
            .Add(3, 3, ElementClass::Wall));
  // Elements are numbered from 1 and 0 means none. Ignored ones keep their number, so the wall at
  // (3, 3) is still 3.
  EXPECT_EQ(FindCellElement(34, -1), 0);
  EXPECT_EQ(FindCellElement(3, 3), 3);
  PutBall(60, 30);
  OpenExit();
  PlaceStraightWorm(34, 0, kHeadingUp, 5);
  StepWorm();
  EXPECT_EQ(exitState, kExitPassed);
  EXPECT_EQ(deathCause, 0);
}

TEST_F(GameTest, MissingPicturesFallBackToTheFirst) {
  // A picture file with two patterns and nine wall pictures: a room asking only for
  // pattern 16 and wall look 15 must still start.
  std::vector<std::uint8_t> pictures = {14, 8, 9, 2};
  for (int p = 1; p <= 14 + 8 + 9; ++p)
    for (int line = 0; line < 16; ++line) pictures.push_back(0xFF);
  for (int p = 1; p <= 2; ++p)
    for (int line = 0; line < 8; ++line) pictures.push_back(0xFF);
  kelvo_test::WriteBytes(dir_ / "KPICT.VGA", pictures);
  // The pictures are read during start-up, so the new file needs a fresh start.
  Restart();
  // A leftover value other than 0, so that the 0 expected below must come from the room start.
  commonWallLook = 7;
  Begin(PlainRoom()
            .SetWord(kPatternSetOffset, 0x8000)
            .SetWord(kWallLookSetOffset, 0x8000)
            .Set(kWallModeOffset, 1));
  EXPECT_EQ(backgroundPattern, 1);
  EXPECT_EQ(commonWallLook, 0);
}

// The expiring bar raises the quota from the room's 5 to 8. A retry must keep the 8 while worm,
// balls and bar time start afresh.
TEST_F(GameTest, RetryStartsFromRaisedQuota) {
  Begin(PlainRoom().SetWord(kBarDurationOffset, 10));
  BarExpiry();
  EXPECT_EQ(roomQuota, 8);
  EXPECT_EQ(ballsToEat, 8);
  deathCause = kDeathBitBody;
  StartRoom();
  EXPECT_EQ(roomQuota, 8);
  EXPECT_EQ(ballsToEat, 8);
  EXPECT_EQ(ballCount, 1);
  EXPECT_EQ(deathCause, 0);
  EXPECT_EQ(tailIndex, kStartTailIndex);
  EXPECT_EQ(barTime, 10);
}

// The gate cell at (34, -1) becomes plain background between two posts.
TEST_F(GameTest, OpenExitClearsGateAndDrawsPosts) {
  Begin(PlainRoom());
  OpenExit();
  EXPECT_EQ(exitState, kExitOpen);
  EXPECT_EQ(CellPicture(33, -1), 10);
  EXPECT_EQ(CellColour(33, -1), BarColour);
  EXPECT_EQ(CellPicture(34, -1), 1);
  EXPECT_EQ(CellColour(34, -1), BackgroundColour);
  EXPECT_EQ(CellPicture(35, -1), 9);
  EXPECT_TRUE(CellFree(34, -1, true));
}

}  // namespace
