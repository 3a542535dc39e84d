// The machine's state and reset, its input polls through the backend, the keyboard
// buffer, the console and the end of the program.
#include "host/machine.h"

#ifndef __EMSCRIPTEN__
#include <sys/prctl.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "host/clock.h"
#include "host/cp437.h"
#include "host/ega_palette.h"
#include "host/present.h"
#include "host/recorder.h"

namespace host::machine {
namespace {

State state;

}  // namespace

State& Machine() {
  return state;
}

void Reset(const Options& options) {
  State& m = state;
  m = State{};
  m.options = options;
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
  CloseAllFiles();
  // In the window the start lies just before a tick, so the first one comes at once;
  // headless, and while recording, the tick's phase is the clock's own, so that the same
  // script always gives the same screens.
  ResetClock(options.haveClock, options.clock, !options.headless && !options.recording);
  ResetMouseDriver();
#ifndef __EMSCRIPTEN__
  prctl(PR_SET_TIMERSLACK, 50'000UL, 0, 0, 0);
#endif
}

double NowMs() {
  return state.backend->nowMs();
}

double TickMs() {
  return state.backend->tickMs();
}

void Poll(bool keyboardPoll) {
  State& m = state;
  // One quantum per pass of a polling loop: a keyboard poll counts; a mouse poll counts
  // only when no keyboard poll came since the last mouse poll (a loop that only watches
  // the mouse).
  bool charge = keyboardPoll || !m.keyPolledSinceMousePoll;
  m.keyPolledSinceMousePoll = keyboardPoll;
  RecordPoll(charge);
  m.backend->poll(charge);
}

void RunUntil(double deadlineMs) {
  state.backend->runUntil(deadlineMs);
}

void CloseWindow() {
  RecordClose();
  State& m = state;
  if (m.closeAsks && !m.closeCame) {
    m.closeCame = true;
    m.closeWaiting = true;
    return;
  }
  host::Exit(0);
}

void EndInput() {
  RecordClose();
  host::Exit(0);
}

void SetHeldKeyFlags(std::uint8_t bits) {
  state.flags = static_cast<std::uint8_t>((state.flags & (kScrollLock | kInsert)) | bits);
}

void ToggleKeyFlag(std::uint8_t bit) {
  state.flags = static_cast<std::uint8_t>(state.flags ^ bit);
}

void PressKey(std::uint16_t word) {
  if (state.keys.size() >= static_cast<std::size_t>(kKeyBufferSize)) return;
  state.keys.push_back(word);
  RecordKey(word);
}

void PressRepeatedKey(std::uint16_t word) {
  if (state.gameRunning &&
      std::find(state.keys.begin(), state.keys.end(), word) != state.keys.end())
    return;
  PressKey(word);
}

void FocusGone() {
  if (!state.gameRunning) return;
  state.focusLost = true;
  RecordUnfocus();
}

}  // namespace host::machine

namespace host {

using machine::Machine;

void Exit(int code) {
  machine::State& m = Machine();
  machine::FinishRecording(code);
  if (m.exitHook != nullptr) m.exitHook(code);
  m.backend->shutDown(code);
  std::fflush(stdout);
  std::exit(code);
}

void SetCloseAsks(bool asks) {
  machine::State& m = Machine();
  m.closeAsks = asks;
  m.closeCame = false;
  m.closeWaiting = false;
}

bool CloseRequested() {
  return Machine().closeWaiting;
}

bool TakeCloseRequest() {
  machine::State& m = Machine();
  const bool waiting = m.closeWaiting;
  m.closeWaiting = false;
  return waiting;
}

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
