// The scenery checker: everything that makes a scenery file damaged or a room unplayable.
// The asset tool prints what it finds; the room editor checks every scenery it saved.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// What a problem is about, so that a program can say it in its own words.
enum class ProblemKind : std::uint8_t {
  Damaged,            // the file itself: size, magic, counts that do not fit
  NoRoom,             // not one room
  TooManyRooms,       // more rooms than the editor holds (200)
  BallSettings,       // weights, colours, looks or speeds of the ball kinds
  BallNumbers,        // startBalls, extraBalls, barDuration
  ElementOutside,     // an element outside the field
  SharedCell,         // two elements on one cell
  StartNotFree,       // an element on the worm's start
  TeleporterOutside,  // a teleporter leading outside the element list
  TeleporterOnWall,   // a teleporter leading onto a wall
  GateUnreachable,    // the worm cannot reach the gate from its start
  CellsUnreachable,   // free cells the worm cannot reach from its start
  Trap,               // free cells the worm can reach but never leave again
};

// One problem: its room (1-based, 0 for the file as a whole), its cell where there is one
// (column and row; row -2 for none), and the line CheckScenery prints.
struct SceneryProblem {
  ProblemKind kind;
  std::size_t room = 0;
  int column = 0, row = -2;
  std::string text;
};

// One line per problem, each naming the room (1-based) and the cell where there is one:
// "room 3, cell (10, 5): ...". Empty for a clean scenery.
//
// The file: a size of 64 KiB or more, no magic, counts that do not fit the file (header,
// room table, rooms, bytes after the last room), no room at all. Every room: a weightSum
// that is not the sum of the weights or is 0, a kind with weight but no colours or no
// looks, a speed range running backwards, ball and bar numbers the game does not expect,
// elements outside the field or two on one cell, teleporters leading outside the list or
// onto a wall, an element on the worm's start, and a gate or free cells that the worm
// cannot reach from its start (walls, closed and open edges, one-way fields and
// teleporters taken into account; the worm's own body is not), and one-way traps: free
// cells the worm can reach but from which, even turning as it likes, no way leads back to
// the gate (a ball landing there costs a life). A scenery with more than 200 rooms is
// reported too, as the editor holds only the first 200.
std::vector<std::string> CheckScenery(std::span<const std::uint8_t> file);
std::vector<SceneryProblem> FindSceneryProblems(std::span<const std::uint8_t> file);

// The line the checker prints for a clean scenery: "25 rooms, every one clearable".
std::string CleanSceneryLine(std::span<const std::uint8_t> file);
