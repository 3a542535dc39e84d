/*
 * Holds the storage of the state shared by the game's modules, with the values it has before a
 * game or room is prepared. The three functions at the end read and write one worm cell.
 */
#include "game/game_state.h"

int level = 1;
int room = 1;
std::uint16_t steeringFlags = 0;
std::uint8_t playMode = kManualPlay;
std::int32_t points = 0;
int place = kPlaceNothing;
int lives = 3;
int quitCode = 0;
int steeringRequest = kNoRequest;
int previousRequest = kNoRequest;
bool autoAxis = true;

int backgroundPattern = 0;
int commonWallLook = 0;
int exitState = kExitClosed;
int deathCause = 0;
int roomQuota = 0;
int ballsToEat = 0;
int ballCount = 0;
int barTime = 0;
int frameDelay = 125;
int teleportFlag = 0;

std::array<Ball, kMaxBalls> balls{};
int barDrawn = 0;
int barTarget = 0;

std::array<std::uint8_t, 2 * kSegmentSlots> segmentCells{};
int tailIndex = kStartTailIndex;
int heading = kHeadingUp;
int previousHeading = kHeadingUp;
int growthCounter = 0;
int growthStep = 1;
int growthPeriod = kGrowthPeriod;
std::vector<int> coveredFields;

int redrawFlags = kAllRedrawFlags;
PackedDateTime lastShownTime = 0;

int SegmentColumn(int i) {
  // The signed cast matters: a head that stepped to column -1 is stored as 255 and must read back
  // as -1 for CheckHead's edge test.
  return static_cast<std::int8_t>(segmentCells[static_cast<std::size_t>(i)]);
}

int SegmentRow(int i) {
  return static_cast<std::int8_t>(segmentCells[static_cast<std::size_t>(i + kSegmentSlots)]);
}

// i must stay within 0..512; a column written to slot 513 would land on the row of segment 0.
void SetSegment(int i, int column, int row) {
  segmentCells[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(column);
  segmentCells[static_cast<std::size_t>(i + kSegmentSlots)] = static_cast<std::uint8_t>(row);
}
