// The program's shared frame: the command line, the scenery name, the random generator,
// and the end of the program. Lives below every other module so that each can stop the
// program the one way it ends.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// File name of the scenery to play (code page 437); "STANDARD.KSZ" at start.
extern std::string SceneryName;
// BIOS video mode in effect when the program started; restored at every end.
extern std::uint8_t SavedVideoMode;
// Mouse steering thresholds in mickeys (horizontal, vertical); 55 and 55 with a mouse.
extern int MouseThresholdX;
extern int MouseThresholdY;
// Height of the playfield's 40 rows in pixel lines (TileHeight * 40).
extern std::int32_t PlayfieldHeight;

// True when a parameter (cut to 20 characters, upper-cased) starts with "/" or "-" and
// has letter (compared upper-cased) as its second character. A parameter of more than two
// characters that starts with "/" and names an existing file is a scenery's path, not a
// switch.
bool HasSwitch(char letter);
// SceneryName := the first parameter that is not a switch (cut to 20 characters,
// upper-cased), if any; then ".KSZ" is appended unless the name ends in it. A scenery's
// path (see HasSwitch) is taken whole and unchanged.
void TakeSceneryName();
void UpperCaseText(std::string& text);

// The same rules over a given list of parameters. Empty parameters are not there (the
// command line of the machine cannot hold them). SceneryNameFrom returns the new name.
bool HasSwitchIn(std::span<const std::string> parameters, char letter);
std::string SceneryNameFrom(std::span<const std::string> parameters, std::string_view current);

// BIOS ticks from earlier to later, across midnight when the counter has started a new
// day; TicksSince counts up to the BIOS tick count now.
std::uint32_t TicksBetween(std::uint32_t earlier, std::uint32_t later);
std::uint32_t TicksSince(std::uint32_t then);

// The one random generator of the program.
void SeedRandom(std::uint32_t seed);
// Uniform in 0..n-1; Random(0) and Random of a negative n are 0.
int Random(int n);

// Sets the video mode back to SavedVideoMode, prints the farewell line, ends with code 0.
[[noreturn]] void Farewell();
// The farewell line (code page 437), also the last line of the worm-size stop.
// Prints the last line of a fatal stop (after restoring the start mode when restoreMode)
// and ends the program with code 1, so that a script or a launcher sees the failure.
[[noreturn]] void FatalStop(std::string_view line, bool restoreMode);

// Puts the module back in its state at program start (for tests that run in any order).
void ResetProgramState();
