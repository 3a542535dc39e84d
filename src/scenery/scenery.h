// The game's scenery: one scenery file held whole in one block, and the current room.
//
// LoadScenery reads the file into the block and checks that everything the game reads lies
// inside it; afterwards the game, the main menu and the high-score records read the
// scenery only through the accessors below. Room data is read-only; the block changes
// only in its high-score area (highscores.h) and in the startRoomCount word at load time.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "scenery/format.h"

// A scenery is held and every accessor below reads from it. False at program start and
// after a failed load.
extern bool sceneryLoaded;
// The name given to the last LoadScenery; the high scores are written back to this file.
extern std::string sceneryFileName;
// The word at offset 2 of the file, as read.
extern std::uint16_t formatVersion;
// The room LocateRoom made current, 1..roomCount() (0 while nothing is loaded).
extern std::uint16_t loadedRoom;

// Replaces the held scenery by the file name. Afterwards sceneryLoaded tells whether it
// worked. A missing file, an empty name, a wrong magic and a file the game cannot play
// (65,536 bytes or more, no rooms, shorter than its room table or its rooms) leave nothing
// loaded, without a message. When the block cannot be had the start video mode is restored
// and the program ends with "Zu wenig Speicher verfügbar !!!".
void LoadScenery(std::string_view name);
// Replaces the held scenery by a copy of bytes, held under no file name, so that nothing
// is ever written back (the room editor's test game). Bytes the game cannot play leave
// nothing loaded.
void LoadSceneryBytes(std::span<const std::uint8_t> bytes);
// Makes room r current; above roomCount() the last room, below 1 the first.
void LocateRoom(int r);
// Frees the block; sceneryLoaded becomes false.
void ReleaseScenery();

// The whole block as read (empty while nothing is loaded).
std::span<const std::uint8_t> SceneryBlock();
// The characters of the long name (without its length byte).
std::string_view longName();

// The room table. startRoomCount is never 0 while loaded (0 in the file means every room).
std::uint16_t startRoomCount();
std::uint16_t roomCount();
// Number of elements of room r (1-based); 0 outside 1..roomCount().
std::uint16_t elementCount(int r);

// The current room: its 100-byte RoomInfo (read it with the Room... and BallKind...
// helpers of format.h) and its elements, elementCount(loadedRoom) records of 3 bytes.
// Both are empty while nothing is loaded.
std::span<const std::uint8_t> currentRoomInfo();
std::span<const std::uint8_t> currentElements();
std::uint16_t currentElementCount();
// Element at position 1..currentElementCount() of the current room; {0, 0, 0} outside.
WallElement CurrentElement(int position);

// The 312 bytes of lastClearDate and the high-score block inside the held block (empty while
// nothing is loaded); the high-score records point their references here.
std::span<std::uint8_t> SceneryHighScoreArea();
// Goes up at every load and release of the block, whose area then moves: the high-score
// records take it up again before their next use.
std::uint32_t SceneryGeneration();

// True when the open file handle holds the scenery that was loaded, so that a write of its
// high-score area lands on that scenery and nowhere else: its header and room table (the
// high-score area aside) equal the loaded file's as read, whether it is the same file or a
// copy of it, and it reaches past the area.
bool HandleHoldsLoadedScenery(int handle);

// True when bytes hold a scenery the game can play: the magic, fewer than 65,536 bytes,
// the header and room table inside, at least one room, and every room's RoomInfo and
// elements inside. Bytes after the last room are allowed.
bool SceneryBlockUsable(std::span<const std::uint8_t> bytes);

// Puts the module back in its state at program start (for tests that run in any order).
void ResetSceneryState();
