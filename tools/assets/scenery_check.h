// The scenery checker: everything that makes a scenery file damaged or a room unplayable.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace assets {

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
// teleporters taken into account; the worm's own body is not).
std::vector<std::string> CheckScenery(std::span<const std::uint8_t> file);

}  // namespace assets
