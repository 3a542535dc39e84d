#include "game/game_state.h"

int level = 1;
int room = 1;
std::uint16_t steeringFlags = 0;
std::uint8_t playMode = ManualPlay;
std::int32_t points = 0;
int place = PlaceNothing;
int lives = 3;
int quitCode = 0;
int steeringRequest = NoRequest;
int previousRequest = NoRequest;
bool autoAxis = true;

int backgroundPattern = 0;
int commonWallLook = 0;
int exitState = ExitClosed;
int deathCause = 0;
int roomQuota = 0;
int ballsToEat = 0;
int ballCount = 0;
int barTime = 0;
int frameDelay = 125;
int teleportFlag = 0;

std::array<Ball, MaxBalls> balls{};
int barDrawn = 0;
int barTarget = 0;

std::array<std::uint8_t, 2 * SegmentSlots> segmentCells{};
int tailIndex = StartTailIndex;
int heading = HeadingUp;
int previousHeading = HeadingUp;
int growthCounter = 0;
int growthStep = 1;
int growthPeriod = GrowthPeriod;
std::vector<int> coveredFields;

int redrawFlags = AllRedrawFlags;
PackedDateTime lastShownTime = 0;

int SegmentColumn(int i) {
  return static_cast<std::int8_t>(segmentCells[static_cast<std::size_t>(i)]);
}

int SegmentRow(int i) {
  return static_cast<std::int8_t>(segmentCells[static_cast<std::size_t>(i + SegmentSlots)]);
}

void SetSegment(int i, int column, int row) {
  segmentCells[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(column);
  segmentCells[static_cast<std::size_t>(i + SegmentSlots)] = static_cast<std::uint8_t>(row);
}
