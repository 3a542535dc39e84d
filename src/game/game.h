// One game from its start to its end: the game's counters that the main menu sets and
// reads, the two loops (room attempts and frames), the pause, the steering by keys and
// mouse and the automatic play.
#pragma once

#include <cstdint>

// --- What the main menu sets before a game -------------------------------------------

// Speed and worth of a ball: 0 "Anfänger", 1 "Normal", 2 "Experte"; above 2 after a pass
// through all rooms (the menu lowers it back to 2 afterwards).
extern int level;
// The room being played, 1..roomCount; the menu sets the start room and restores it after.
extern int room;
// Bit 0: 0 absolute steering (the worm goes where the key points), 1 relative (turns).
extern std::uint16_t steeringFlags;
// True when bit 0 of steeringFlags asks for relative steering.
bool RelativeSteering();
// 0 manual play, 3 automatic play; the key "3" switches during a game.
extern std::uint8_t playMode;
inline constexpr std::uint8_t ManualPlay = 0;
inline constexpr std::uint8_t AutomaticPlay = 3;

// --- What a game leaves behind -------------------------------------------------------

// Score of the running (or last) game.
extern std::int32_t points;
// 1..10 the place the score takes in the high-score list, 11 below the list, 12 set by
// the menu when there is no result to show.
extern int place;
inline constexpr int PlaceMissed = 11;
inline constexpr int PlaceNothing = 12;
// Spare lives: 3 at the start, one more per cleared room, one less per death.
extern int lives;
// 0 playing; 10 game over; 20 the player left the game (Esc, both mouse buttons).
extern int quitCode;
inline constexpr int QuitGameOver = 10;
inline constexpr int QuitLeft = 20;

// --- Steering ---------------------------------------------------------------------------

// Direction asked for in the current frame (0..3 as the worm's heading), 255 none, 254
// only right after a room start; and the request of the previous frame.
extern int steeringRequest;
extern int previousRequest;
inline constexpr int NoRequest = 255;
inline constexpr int FreshRoomRequest = 254;
// Automatic play: true = close the horizontal distance first, false = the vertical one.
extern bool autoAxis;

// --- Operations -------------------------------------------------------------------------

// Prepares a new game: points 0, 3 lives, place 11, the quota of the located room, the
// video mode (cleared screen), the playfield origin and the fixed parts of the status.
void StartGame();
// Plays room attempts until quitCode is set (game over or left) and returns.
void RunGame();
// The two steps RunGame is made of: one frame (input, steering, automatic play, the worm's
// step, bar, balls, status, the frame delay), and the end of a room attempt (next room
// and a life for a cleared room; the death animation and a life less, or game over).
void PlayFrame();
void EndRoomAttempt();
// The pause screen, also shown at every room start: waits for a key or the left mouse
// button in manual play; Esc or both buttons leave the game.
void PauseGame();
// Automatic steering step: takes the first of d1, d2, d3 whose cell is free, else d4.
void TryDirections(int d1, int d2, int d3, int d4);

// Puts the module back in its state at program start (for tests that run in any order).
void ResetGameState();
