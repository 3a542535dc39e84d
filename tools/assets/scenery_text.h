// The scenery text format (assets/sceneries/README.md) and its compiler to and from .KSZ.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "assets/source.h"

namespace assets {

// Text to a scenery file. Warnings name things the game tolerates but that are probably
// mistakes (a weightSum that is not the sum of the weights, an element on the worm's
// start cells, ...); they do not stop the compilation.
bool CompileScenery(const Source& source, std::vector<std::uint8_t>& scenery,
                    std::vector<std::string>& warnings, Failure& failure);

// A scenery file to text that compiles back to exactly the same bytes. Refuses files
// without the magic and files shorter than their room table says.
bool DecompileScenery(const std::vector<std::uint8_t>& scenery, const std::string& fileName,
                      std::string& text, Failure& failure);

// The initials of places 1..10 in the default list. A reset list draws them at random
// ("RK" when Random(place) is not 0, else "TM"); the compiled sceneries use this one fixed
// draw so that every build writes the same bytes.
inline constexpr std::array<std::string_view, 10> kDefaultInitials = {"TM", "RK", "RK", "TM", "RK",
                                                                      "RK", "RK", "RK", "TM", "RK"};

// The default high-score block (308 bytes, scrambled as stored): entry 0 "TM" with 0
// points, places 1..10 with 10000, 900, 800, ..., 100 points and kDefaultInitials, no dates.
std::vector<std::uint8_t> DefaultHighScoreBlock();

}  // namespace assets
