// The start of a room attempt and the drawing of the playfield: frame, background
// pattern, elements and the exit gate, and the counters every room attempt starts with.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "scenery/format.h"

// Playfield geometry: columns 0..69, rows 0..39 inside a frame one cell wide; the exit is
// the frame cell above column 34, reachable only while the gate is open.
inline constexpr int MaxColumn = 69;
inline constexpr int MaxRow = 39;
inline constexpr int ExitColumn = MaxColumn / 2;
inline constexpr int ExitRow = -1;

inline constexpr std::uint8_t BackgroundColour = 1;
inline constexpr std::uint8_t WormColour = 2;
inline constexpr std::uint8_t StatusColour = 2;
inline constexpr std::uint8_t BarColour = 3;
inline constexpr std::uint8_t ElementColour = 7;
inline constexpr std::uint8_t FrameColour = 3;

// exitState: gate closed, gate open, the worm has passed the exit.
inline constexpr int ExitClosed = 0;
inline constexpr int ExitOpen = 1;
inline constexpr int ExitPassed = 20;

// The room attempt's state.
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

inline constexpr int DeathBitBody = 1;
inline constexpr int DeathHitWall = 2;

// Prepares and draws one attempt at the current room (room).
void StartRoom();
// Frame, background and every element of the located room.
void DrawRoom();
// Element i (1-based position in the located room's element list).
void DrawElement(int i);
// Opens the gate in the top edge.
void OpenExit();

// Milliseconds per frame at a level: 125, four fifths of it for every further level.
int FrameDelayForLevel(int level);
// "Anfänger", "Normal", "Experte"; above 2 "Experte" and one up arrow per level above 2
// (no more than fit on the status line).
std::string LevelName(int level);

// --- The located room, as the game reads it --------------------------------------------

// The RoomInfo bytes of the located room (100 bytes).
std::span<const std::uint8_t> RoomInfoBytes();
// Number of elements of the located room, and element i (1-based, 1..ElementCount()).
int ElementCount();
WallElement ElementAt(int i);
// True when element i lies on the playfield; elements outside it (a damaged file) are
// neither drawn nor found.
bool ElementOnPlayfield(int i);
// The first element on the cell (1-based), 0 when none; from the table of cells that
// BuildElementGrid makes for the located room (at every room start).
int FindCellElement(int column, int row);
void BuildElementGrid();
// The number of the located room.
int LocatedRoom();
// The room's barDuration, at least 1 so that the bar always runs out.
int BarDurationFrames();

// Random(count) drawn again until its bit is set in set. When no bit of 0..count-1 is set
// the draw could never end: then fallback.
int DrawAllowed(int count, std::uint32_t set, int fallback);

// Puts the module back in its state at program start (for tests that run in any order).
void ResetRoomState();
