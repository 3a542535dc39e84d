// The input script: one event per line, read into a list of timed events, and the key
// words its key events give.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/keys.h"

namespace host {

struct ScriptEvent {
  enum class Kind : std::uint8_t {
    Key,
    Move,
    Down,
    Up,
    ScrollLock,
    NumLock,
    Shot,
    Unfocus,
    Take,
    Quit,
    Pass
  };
  double atMs = 0;  // after the start of the script (Pass: time passes, nothing happens)
  Kind kind = Kind::Quit;
  keys::Named named = keys::Named::None;  // Key: a named key, or None for ch
  std::uint8_t ch = 0;                    // Key: the character (code page 437)
  std::uint8_t modifiers = 0;             // Key: keys::kShift, kCtrl, kAlt
  int x = 0, y = 0;                       // Move
  bool motion = false;                    // Move: dx, dy are the motion (in screen pixels)
  double dx = 0, dy = 0;                  //   the mickeys count; else from the last place
  int button = 0;                         // Down, Up: 0 left, 1 right, 2 middle
  bool on = false;                        // ScrollLock, NumLock
  std::string name;                       // Shot
  int line = 0;
  bool exact = false;  // after an 'exact' line: happens at its time, never waits (recordings)
};

// What a script says about the machine beyond its events: the 'seed' and 'clock' lines
// (the value as written, checked like the options of the same name) and their line numbers.
struct ScriptSettings {
  std::string seed, clock;
  int seedLine = 0, clockLine = 0;
};

// Reads script text (UTF-8) into events timed from 0, appending to events. On a bad line returns
// false with error = "line N: what is wrong" and leaves events as they were.
// The 'seed' and 'clock' lines go into settings when it is given.
// The largest script the program reads (a recording of many hours fits).
inline constexpr std::size_t kMaxScriptBytes = std::size_t{256} << 20;

bool ParseScript(std::string_view text, std::vector<ScriptEvent>& events, std::string& error,
                 ScriptSettings* settings = nullptr);

// The word a script key gives with these keyboard flags (Num Lock counts); 0: none.
std::uint16_t KeyWord(const ScriptEvent& e, std::uint8_t flags);

// Text for a message: control characters and bytes that are not UTF-8 as \xNN.
std::string Printable(std::string_view text);

}  // namespace host
