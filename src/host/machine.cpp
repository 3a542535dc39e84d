// The machine's reset, its input polls through the backend and the passing of time, and
// the host's services of time, keyboard and console.
#include "host/machine.h"

#ifndef __EMSCRIPTEN__
#include <sys/prctl.h>
#endif

#include <chrono>
#include <cmath>
#include <cstdio>

#include "host/backend.h"
#include "host/clock.h"
#include "host/cp437.h"
#include "host/ega_palette.h"
#include "host/files/open_files.h"
#include "host/present.h"
#include "host/recorder.h"
#include "host/texts.h"
#include "host/window.h"

namespace host::machine {

void Reset(const Options& options) {
  ClearMachine();
  State& m = Machine();
  m.options = options;
  texts::SetLanguage(options.language);
#ifdef __EMSCRIPTEN__
  const Backend& live = WebBackend();
#else
  const Backend& live = WindowBackend();
#endif
  m.backend = options.headless ? &HeadlessBackend() : &live;
  m.palette = kDefaultPalette;
  m.backend->reset();
  ResetRecorder();
  ResetPresentation();
  files::CloseAllFiles();
  // In the window the start lies just before a tick, so the first one comes at once;
  // headless, and while recording, the tick's phase is the clock's own, so that the same
  // script always gives the same screens.
  ResetClock(options.haveClock, options.clock, !options.headless && !options.recording);
  ResetMouseDriver();
#ifndef __EMSCRIPTEN__
  prctl(PR_SET_TIMERSLACK, 50'000UL, 0, 0, 0);
#endif
}

void Poll(bool keyboardPoll) {
  State& m = Machine();
  // One quantum per pass of a polling loop: a keyboard poll counts; a mouse poll counts
  // only when no keyboard poll came since the last mouse poll (a loop that only watches
  // the mouse).
  bool charge = keyboardPoll || !m.keyPolledSinceMousePoll;
  m.keyPolledSinceMousePoll = keyboardPoll;
  RecordPoll(charge);
  m.backend->poll(charge);
}

void RunUntil(double deadlineMs) {
  Machine().backend->runUntil(deadlineMs);
}

}  // namespace host::machine

namespace host {

using machine::Machine;

const std::vector<std::string>& ProgramArgs() {
  return Machine().programArgs;
}

namespace {

// What the timer tick and the time of day count from: while recording, the program's own
// clock (which the replay reproduces); otherwise the clock the ticks are read from.
double TickClockMs() {
  return machine::Recording() ? machine::ProgramMs() : machine::TickMs();
}

}  // namespace

std::uint32_t BiosTicks() {
  double seconds = Machine().clockStartSeconds + TickClockMs() / 1000.0;
  double ofDay = std::fmod(seconds, 86400.0);
  if (ofDay < 0) ofDay += 86400.0;
  auto ticks = static_cast<std::uint32_t>(ofDay * kTicksPerSecond);
  return ticks % kTicksPerDay;
}

void Delay(std::uint32_t ms) {
  if (ms == 0) return;
  machine::RecordDelay(ms);
  machine::RunUntil(machine::NowMs() + ms);
}

double MonotonicMs() {
  return machine::ProgramMs();
}

DateTime ClockNow() {
  using namespace std::chrono;
  double seconds = std::floor(Machine().clockStartSeconds + TickClockMs() / 1000.0);
  auto days = static_cast<long>(std::floor(seconds / 86400.0));
  long ofDay = static_cast<long>(seconds) - days * 86400L;
  year_month_day ymd{sys_days{std::chrono::days{days}}};
  return DateTime{static_cast<int>(ymd.year()),
                  static_cast<int>(static_cast<unsigned>(ymd.month())),
                  static_cast<int>(static_cast<unsigned>(ymd.day())),
                  static_cast<int>(ofDay / 3600),
                  static_cast<int>(ofDay / 60 % 60),
                  static_cast<int>(ofDay % 60)};
}

bool SeedOption(std::uint32_t& seed) {
  if (!Machine().options.haveSeed) return false;
  seed = Machine().options.seed;
  return true;
}

bool KeyAvailable() {
  machine::Poll(true);
  return !Machine().keys.empty();
}

std::uint16_t ReadKey() {
  machine::State& m = Machine();
  machine::Poll(true);
  if (m.keys.empty()) {
    machine::RecordAwaitKey(true);
    while (m.keys.empty()) m.backend->awaitKey();
    machine::RecordAwaitKey(false);
  }
  std::uint16_t word = m.keys.front();
  m.keys.pop_front();
  // M switches a game's mouse steering on or off: the mouse is let go at once (its next
  // motion read, with the mouse on, takes it again).
  const std::uint8_t ch = static_cast<std::uint8_t>(word & 0xFF);
  if (m.gameRunning && (ch == 'M' || ch == 'm')) {
    m.motionReadMs = -1e9;
    window::UpdateMouseHold();
  }
  return word;
}

void GameRunning(bool running) {
  Machine().gameRunning = running;
  Machine().focusLost = false;
  window::UpdateMouseHold();
}

bool FocusLost() {
  const bool lost = Machine().focusLost;
  Machine().focusLost = false;
  return lost;
}

void FlushKeyboard() {
  Machine().keys.clear();
}

std::uint8_t KeyboardFlags() {
  machine::RecordLocksSeen();
  return Machine().flags;
}
void SetKeyboardFlags(std::uint8_t flags) {
  machine::RecordLocksSeen();
  Machine().flags = flags;
  machine::RecordLocksSet();
}

void ConsoleWrite(std::string_view text) {
  machine::State& m = Machine();
  if (m.captureConsole) {
    m.console.append(text);
    return;
  }
  std::string utf8 = cp437::ToUtf8(text);
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
}

void ConsoleWriteLine(std::string_view text) {
  ConsoleWrite(text);
  ConsoleWrite("\n");
}

}  // namespace host
