// The located room as the game reads it (its settings, its elements and the table of the
// cells they lie on) and the drawing of the playfield: frame, background pattern,
// elements and the exit gate.
#pragma once

#include <cstdint>
#include <span>

#include "game/game_state.h"
#include "scenery/format.h"

// Frame, background and every element of the located room.
void DrawRoom();
// Element i (1-based position in the located room's element list).
void DrawElement(int i);
// Opens the gate in the top edge.
void OpenExit();

// Milliseconds per frame at a level: 125, four fifths of it for every further level.
int FrameDelayForLevel(int level);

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
