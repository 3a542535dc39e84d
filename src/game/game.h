// One game from its start to its end: the start of every room attempt, the two loops
// (room attempts and frames), the pause, the steering by keys and mouse and the automatic
// play. The game's counters that the main menu sets and reads are in game_state.h.
#pragma once

#include "game/game_state.h"

// Prepares a new game: points 0, 3 lives, place 11, the quota of the located room, the
// video mode (cleared screen), the playfield origin and the fixed parts of the status.
void StartGame();
// Prepares and draws one attempt at the current room (room): the counters every room
// attempt starts with, the playfield and the status line.
void StartRoom();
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
