// The machine's state: what the backends, the clock, the presentation, the recorder, the
// script queue and the host's services share (video memory, time, keyboard buffer, mouse,
// script, console), with the options the machine was reset for. It lies below all of them
// and includes none of them (only the backends' table of procedures, the script's events
// and host.h's plain types); the procedures that tie them together are machine.h's.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "host/backend.h"
#include "host/host.h"
#include "host/script.h"
#include "host/texts.h"

namespace host::machine {

// Each input poll lets this much time pass (virtual in the headless backend, a paced
// sleep in the window). Screens count passes of their polling loops; with one pass
// taking a quarter millisecond, the line editor's 5000-pass blink is 1.25 s and the
// menu's 1000- to 2500-pass mouse locks are 0.25 s to 0.6 s.
inline constexpr double kPollQuantumMs = 0.25;

inline constexpr int kKeyBufferSize = 15;
inline constexpr int kMouseButtonCount = 3;
// A press that no state query has shown keeps its button down at most this long after it
// came (a screen that does not look at the buttons then never sees it).
inline constexpr double kPressHeldMs = 250;

struct Options {
  bool headless = false;
  std::string scriptPath;
  std::string shotsDirectory;  // empty: the current directory
  bool haveSeed = false;
  std::uint32_t seed = 0;
  bool haveClock = false;
  DateTime clock{};
  std::uint8_t adapter = 1;  // 1 vga, 2 ega, 0 none
  bool mouse = true;
  int scale = 0;  // 0: fit the desktop
  bool fullscreen = false;
  bool stretch = false;    // --stretch: fullscreen fills the screen at any scale
  bool recording = false;  // --record: the input is written as a script to replay
  texts::Language language = texts::Language::kGerman;  // --lang, else the locale
};

struct Mouse {
  int level = -1;  // visibility: 0 shown, below 0 hidden
  int x = 0, y = 0;
  int buttons = 0;
  int minX = 0, maxX = 639, minY = 0, maxY = 199;
  int hotX = 0, hotY = 0;
  std::array<std::uint16_t, 32> masks{};
  std::array<int, kMouseButtonCount> releaseCount{};
  std::array<int, kMouseButtonCount> releaseX{}, releaseY{};
  double mickeyX = 0, mickeyY = 0;  // collected motion, fractions kept
  int ratioX = 8, ratioY = 16;      // mickeys per 8 pixels
  double motionReadMs = -1e9;       // machine time of the program's last motion read
};

struct State {
  Options options;
  const Backend* backend = &HeadlessBackend();  // chosen by Reset from options.headless
  // Set by the test support: Exit calls exitHook (which does not return) instead of ending
  // the process, and the console is captured rather than written.
  void (*exitHook)(int code) = nullptr;
  bool captureConsole = false;
  std::vector<std::string> programArgs;

  // Video
  std::uint8_t mode = kTextMode;
  std::array<std::uint8_t, kScreenWidth * kMaxScreenHeight> screen{};
  std::array<std::uint8_t, kMaxScreenHeight> linesWritten{};  // see ScreenLinesWritten
  std::array<std::uint8_t, 16> palette{};
  std::uint16_t displayStart = 0;

  // Time: machine milliseconds since start (virtual when headless).
  double virtualMs = 0;
  double paceDeadlineMs = 0;
  bool keyPolledSinceMousePoll = true;
  double clockStartSeconds = 0;  // seconds since the epoch of the local clock at start
  double maxVirtualMs = 0;       // headless: the machine stops there (0: never)

  // Keyboard
  std::deque<std::uint16_t> keys;
  std::uint8_t flags = 0;

  // Closing the window (see SetCloseAsks): asks on, a close came and waits to be taken, a
  // close came since asks was switched on.
  bool closeAsks = false;
  bool closeWaiting = false;
  bool closeCame = false;
  bool (*closeHoldsEdits)() = nullptr;  // whether the work is unsaved now (none: always)

  // Mouse
  Mouse mouse;
  double motionReadMs = -1e9;  // machine time of the program's last motion query (0Bh)

  // The window around a game (GameRunning, FocusLost)
  bool gameRunning = false;
  bool focusLost = false;

  // Scripted input
  std::vector<ScriptEvent> events;
  std::size_t nextEvent = 0;
  double scriptBaseMs = 0;
  bool closeAtScriptEnd = false;
  double heldSinceMs = -1;  // the next event waits for the program since then
  int pressesUnseen = 0;    // buttons pressed that no state query has shown yet
  // Buttons let go of before a state query showed their press: each stays down until the
  // next query has shown it (or its press is kPressHeldMs old), then its release counts,
  // where it came. When the press came (ProgramMs).
  int releasesHeld = 0;
  std::array<int, kMouseButtonCount> heldReleaseX{}, heldReleaseY{};
  std::array<double, kMouseButtonCount> pressMs{};
  // Where the script's last move put the hand; its next move counts the motion from
  // there (until the first move, from the pointer), as a mouse reports motion whatever the
  // ranges do to the pointer.
  bool handMoved = false;
  int handX = 0, handY = 0;

  // Console captured for the test support
  std::string console;
};

State& Machine();
// Puts the state back as it is before the first reset.
void ClearMachine();

// Machine milliseconds since the reset, as the backend counts them (virtual when headless).
double NowMs();
// Machine time for the BIOS tick count and the real-time clock (see Backend::tickMs).
double TickMs();

}  // namespace host::machine
