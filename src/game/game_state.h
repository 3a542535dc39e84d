// The state the game's modules share: the counters of the game, the playfield's geometry
// and colours, the counters of a room attempt, the balls and the bar, the worm's cells
// and heading, and the status line's redraw flags. It lies below room, status, balls,
// worm and game, which read and write it; each of them includes only the ones below it
// (room, status, balls, worm, game, in that order). The modules' resets put it back: the
// game's counters ResetGameState, the room attempt's ResetRoomState, the balls and the
// bar ResetBallsState, the worm's ResetWormState, the redraw flags ResetStatusState.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "scenery/format.h"

// --- The game: what the main menu sets before a game ---------------------------------

// Speed and worth of a ball: 0 "Anfänger", 1 "Normal", 2 "Experte"; above 2 after a pass
// through all rooms (the menu lowers it back to 2 afterwards).
extern int level;
// The room being played, 1..roomCount; the menu sets the start room and restores it after.
extern int room;
// Bit 0: 0 absolute steering (the worm goes where the key points), 1 relative (turns).
extern std::uint16_t steeringFlags;
// True when bit 0 of steeringFlags asks for relative steering.
inline bool RelativeSteering() {
  return (steeringFlags & 1) != 0;
}
// 0 manual play, 3 automatic play; the key "3" switches during a game.
extern std::uint8_t playMode;
inline constexpr std::uint8_t kManualPlay = 0;
inline constexpr std::uint8_t kAutomaticPlay = 3;

// --- The game: what it leaves behind -------------------------------------------------

// Score of the running (or last) game.
extern std::int32_t points;
// 1..10 the place the score takes in the high-score list, 11 below the list, 12 set by
// the menu when there is no result to show.
extern int place;
inline constexpr int kPlaceMissed = 11;
inline constexpr int kPlaceNothing = 12;
// Spare lives: 3 at the start, one more per cleared room, one less per death.
extern int lives;
// 0 playing; 10 game over; 20 the player left the game (Esc, both mouse buttons).
extern int quitCode;
inline constexpr int kQuitGameOver = 10;
inline constexpr int kQuitLeft = 20;

// --- The game: steering ------------------------------------------------------------------

// Direction asked for in the current frame (0..3 as the worm's heading), 255 none, 254
// only right after a room start; and the request of the previous frame.
extern int steeringRequest;
extern int previousRequest;
inline constexpr int kNoRequest = 255;
inline constexpr int kFreshRoomRequest = 254;
// Automatic play: true = close the horizontal distance first, false = the vertical one.
extern bool autoAxis;

// --- The playfield -------------------------------------------------------------------------

// Playfield geometry: columns 0..69, rows 0..39 inside a frame one cell wide; the exit is
// the frame cell above column 34, reachable only while the gate is open.
inline constexpr int MaxColumn = 69;
inline constexpr int MaxRow = 39;
inline constexpr int ExitColumn = MaxColumn / 2;
inline constexpr int kExitRow = -1;

inline constexpr std::uint8_t BackgroundColour = 1;
inline constexpr std::uint8_t WormColour = 2;
inline constexpr std::uint8_t StatusColour = 2;
inline constexpr std::uint8_t BarColour = 3;
inline constexpr std::uint8_t ElementColour = 7;
inline constexpr std::uint8_t kFrameColour = 3;

// --- The room attempt --------------------------------------------------------------------

// exitState: gate closed, gate open, the worm has passed the exit.
inline constexpr int kExitClosed = 0;
inline constexpr int kExitOpen = 1;
inline constexpr int kExitPassed = 20;

extern int backgroundPattern;  // pattern picture of this room; 0 = none chosen yet
extern int commonWallLook;     // the one wall look of a room with wallMode bit 0 set
extern int exitState;
extern int deathCause;  // 0 alive, 1 bit its body, 2 hit a wall, an edge or a one-way field
extern int roomQuota;   // balls to eat in this room, raised by every expiry of the bar
extern int ballsToEat;
extern int ballCount;
extern int barTime;
extern int frameDelay;  // milliseconds per frame
extern int teleportFlag;

inline constexpr int kDeathBitBody = 1;
inline constexpr int kDeathHitWall = 2;

// --- The balls and the bar -----------------------------------------------------------------

// One ball as the cell searches see it: column and row first.
struct Ball {
  std::int8_t column;
  std::int8_t row;
  // bits 0-3 the kind, 4-7 the look (ball picture look + 1), 8-11 the colour given at placing
  std::uint16_t kindWord;
  // by kind: PingPong countdown (12-15), pace (8-11), directions (bit 0 right, bit 1 down);
  // Teleporter 8 * pace in the high byte; Pulsierende countdown, pace, bit 0 looking
  // upward; Blinker countdown, pace, current colour (0-3).
  std::uint16_t motion;
};
static_assert(sizeof(Ball) == 6);

inline constexpr int kMaxBalls = 50;

extern std::array<Ball, kMaxBalls> balls;  // balls 1..ballCount are balls[0..ballCount-1]
// Lines of the bars filled on the screen and to be filled.
extern int barDrawn;
extern int barTarget;

// --- The worm ----------------------------------------------------------------------------

// Headings: turning right adds 1 modulo 4, turning left adds 3.
inline constexpr int kHeadingRight = 0;
inline constexpr int kHeadingDown = 1;
inline constexpr int kHeadingLeft = 2;
inline constexpr int kHeadingUp = 3;

// Segment slots 0..512; index 0 is the head. Slots beyond the worm hold (127, 127).
inline constexpr int kSegmentSlots = 513;
inline constexpr int kMaxTailIndex = 512;
inline constexpr int kEmptySlot = 127;
inline constexpr int kStartTailIndex = 10;
inline constexpr int kShortTailIndex = 4;  // what a shortening field leaves
inline constexpr int kGrowthPeriod = 25;

// The worm's cells as signed bytes: the columns in slots 0..512 and, kSegmentSlots further,
// the rows, so that the table searches see one table of pairs.
extern std::array<std::uint8_t, 2 * kSegmentSlots> segmentCells;
int SegmentColumn(int i);
int SegmentRow(int i);
void SetSegment(int i, int column, int row);

extern int tailIndex;  // the worm occupies segments 0..tailIndex
extern int heading;
extern int previousHeading;
extern int growthCounter;
extern int growthStep;
extern int growthPeriod;
// Special fields (elements other than walls, 1-based positions) the head has entered and
// the tail has not left yet, in the order they were entered.
extern std::vector<int> coveredFields;

// --- The status line ---------------------------------------------------------------------

// redrawFlags: which fields UpdateStatus draws next.
inline constexpr int kRedrawPoints = 0x01;
inline constexpr int kRedrawBallsToEat = 0x02;
inline constexpr int kRedrawTime = 0x04;
inline constexpr int kRedrawDate = 0x08;
inline constexpr int kRedrawPlace = 0x10;
inline constexpr int kAllRedrawFlags = 0xFFFF;
extern int redrawFlags;
// The date and time drawn last; 0 after a room start.
extern PackedDateTime lastShownTime;
