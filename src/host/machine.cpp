// The machine's clock, its input polls and pacing, the keyboard buffer, the script's
// events and the end of the program.
#include "host/machine.h"

#include <sys/prctl.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "host/cp437.h"
#include "host/ega_palette.h"
#include "host/testing.h"

namespace host::machine {
namespace {

State state;

using SteadyClock = std::chrono::steady_clock;
SteadyClock::time_point realStart = SteadyClock::now();

// Pacing sleeps wait until this much time has been owed: each wake-up costs a little,
// so a polling loop sleeps 500 times a second rather than 4000 times.
constexpr double kPaceSleepMs = 2;
constexpr double kPaceCatchUpMs = 4;

// Window presentation: at most one picture per frame slot, only when the picture changed.
constexpr double kFrameMs = 1000.0 / 60.0;
double lastPresentMs = -1e9;
double lastPumpMs = -1e9;
struct Presented {
  bool valid = false;
  std::uint8_t mode = 0;
  std::array<std::uint8_t, kScreenWidth * kMaxScreenHeight> screen{};
  std::array<std::uint8_t, 16> palette{};
  std::uint16_t displayStart = 0;
  bool pointerShown = false;
  int x = 0, y = 0, hotX = 0, hotY = 0;
  std::array<std::uint16_t, 32> masks{};
};
Presented presented;

bool PointerShown() {
  return state.options.mouse && state.mouse.level >= 0 && ScreenHeight() > 0;
}

bool PictureChanged() {
  const State& m = state;
  bool shown = PointerShown();
  if (!presented.valid || presented.mode != m.mode || presented.palette != m.palette ||
      presented.displayStart != m.displayStart || presented.pointerShown != shown)
    return true;
  if (shown &&
      (presented.x != m.mouse.x || presented.y != m.mouse.y || presented.hotX != m.mouse.hotX ||
       presented.hotY != m.mouse.hotY || presented.masks != m.mouse.masks))
    return true;
  return presented.screen != m.screen;
}

void PresentNow() {
  const State& m = state;
  presented.valid = true;
  presented.mode = m.mode;
  presented.screen = m.screen;
  presented.palette = m.palette;
  presented.displayStart = m.displayStart;
  presented.pointerShown = PointerShown();
  presented.x = m.mouse.x;
  presented.y = m.mouse.y;
  presented.hotX = m.mouse.hotX;
  presented.hotY = m.mouse.hotY;
  presented.masks = m.mouse.masks;
  window::Present(ShownRgb(), ShownHeight());
}

void PresentIfDue(double now) {
  if (!window::IsOpen() || now - lastPresentMs < kFrameMs) return;
  lastPresentMs = now;  // one look per frame slot, whether or not it changed
  if (PictureChanged()) PresentNow();
}

// The window's events are taken a few hundred times a second: often enough for input to
// feel immediate, seldom enough to cost next to nothing.
constexpr double kPumpIntervalMs = 5;

void PumpWindow(double now) {
  if (!window::IsOpen() || now - lastPumpMs < kPumpIntervalMs) return;
  lastPumpMs = now;
  window::Pump();
}

void SleepRealUntil(double targetMs) {
  auto target = realStart + std::chrono::duration_cast<SteadyClock::duration>(
                                std::chrono::duration<double, std::milli>(targetMs));
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(target.time_since_epoch());
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(ns.count() / 1'000'000'000);
  ts.tv_nsec = static_cast<long>(ns.count() % 1'000'000'000);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
}

// Real time passes until deadlineMs. While the program sleeps only the window's events
// (the pointer moving) and the script can change the picture, so it is looked at only
// after those, and presented in its frame slot. Between events the backend blocks.
void SleepUntil(double deadlineMs) {
  bool look = true, eventWaiting = false;
  for (;;) {
    double now = NowMs();
    if (eventWaiting) lastPumpMs = -1e9;
    PumpWindow(now);
    const std::size_t before = state.nextEvent;
    ApplyDueEvents(false);
    if (state.nextEvent != before) look = true;
    bool waiting = false;  // a changed picture waits for its frame slot
    if (look && window::IsOpen()) {
      if (now - lastPresentMs >= kFrameMs) {
        lastPresentMs = now;
        if (PictureChanged()) PresentNow();
      } else if (deadlineMs >= lastPresentMs + kFrameMs) {
        waiting = PictureChanged();  // worth a look only when the sleep reaches the slot
      }
      look = waiting;
    }
    now = NowMs();
    if (now >= deadlineMs) return;
    double target = deadlineMs;
    if (waiting) target = std::min(target, lastPresentMs + kFrameMs);
    if (state.nextEvent < state.events.size()) target = std::min(target, NextEventMs());
    // Block on the window's events for whole milliseconds; the last part is slept to the
    // microsecond.
    const int blockMs = static_cast<int>(target - now - 1.5);
    eventWaiting = false;
    if (window::IsOpen() && blockMs >= 1) {
      eventWaiting = window::WaitForEvents(blockMs);
      look = look || eventWaiting;
    } else if (target > now) {
      SleepRealUntil(target);
    }
  }
}

void ApplyEvent(const ScriptEvent& e) {
  State& m = state;
  switch (e.kind) {
    case ScriptEvent::Kind::Key: {
      std::uint16_t word = 0;
      if (e.named != keys::Named::None)
        word =
            keys::ForNamed(e.named, static_cast<std::uint8_t>(e.modifiers | (m.flags & kNumLock)));
      else if (e.modifiers & (keys::kCtrl | keys::kAlt))
        word = keys::ForModified(e.ch, e.modifiers);
      else
        word = keys::ForChar(e.ch);
      if (word != 0) PressKey(word);
      break;
    }
    case ScriptEvent::Kind::Move:
      MouseMoveTo(e.x, e.y, e.x - m.mouse.x, e.y - m.mouse.y);
      break;
    case ScriptEvent::Kind::Down:
    case ScriptEvent::Kind::Up:
      MouseButton(e.button, e.kind == ScriptEvent::Kind::Down);
      break;
    case ScriptEvent::Kind::ScrollLock:
    case ScriptEvent::Kind::NumLock: {
      std::uint8_t bit = e.kind == ScriptEvent::Kind::NumLock ? kNumLock : kScrollLock;
      m.flags = static_cast<std::uint8_t>(e.on ? (m.flags | bit) : (m.flags & ~bit));
      break;
    }
    case ScriptEvent::Kind::Shot: {
      std::string file = e.name + ".png";
      std::string path =
          m.options.shotsDirectory.empty() ? file : m.options.shotsDirectory + "/" + file;
      if (!WriteShot(path)) std::fprintf(stderr, "kelvo: cannot write the shot %s\n", path.c_str());
      break;
    }
    case ScriptEvent::Kind::Quit:
      CloseWindow();
    case ScriptEvent::Kind::Pass:
      break;
  }
}

// Whether the program can take the event now (see ApplyDueEvents).
bool Taken(const ScriptEvent& e) {
  const State& m = state;
  if (e.kind == ScriptEvent::Kind::Key)
    return m.keys.size() < static_cast<std::size_t>(kKeyBufferSize);
  if (e.kind == ScriptEvent::Kind::Up) return (m.pressesUnseen & (1 << e.button)) == 0;
  return true;
}

}  // namespace

double NextEventMs() {
  const State& m = state;
  if (m.nextEvent >= m.events.size()) return NowMs();
  const double due = m.scriptBaseMs + m.events[m.nextEvent].atMs;
  if (m.heldSinceMs < 0 || Taken(m.events[m.nextEvent])) return due;
  return std::max(due, m.heldSinceMs + kHoldLimitMs);
}

State& Machine() {
  return state;
}

void PresentIfChanged() {
  if (window::IsOpen() && PictureChanged()) PresentNow();
}

void Reset(const Options& options, bool testing) {
  State& m = state;
  m = State{};
  m.options = options;
  m.testing = testing;
  m.palette = kDefaultPalette;
  realStart = SteadyClock::now();
  lastPresentMs = -1e9;
  presented.valid = false;

  if (options.haveClock) {
    using namespace std::chrono;
    const DateTime& c = options.clock;
    sys_days day = year_month_day{year{c.year}, month{static_cast<unsigned>(c.month)},
                                  std::chrono::day{static_cast<unsigned>(c.day)}};
    m.clockStartSeconds = static_cast<double>(day.time_since_epoch().count()) * 86400.0 +
                          c.hour * 3600.0 + c.minute * 60.0 + c.second;
  } else {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    double fraction =
        std::chrono::duration<double>(now - std::chrono::system_clock::from_time_t(t)).count();
    // Local date and time, counted as if they were a time of the universal clock.
    m.clockStartSeconds = static_cast<double>(timegm(&local)) + fraction;
  }

  ResetMouseDriver();
  prctl(PR_SET_TIMERSLACK, 50'000UL, 0, 0, 0);
}

double NowMs() {
  if (state.options.headless) return state.virtualMs;
  return std::chrono::duration<double, std::milli>(SteadyClock::now() - realStart).count();
}

void ApplyDueEvents(bool inputPoll) {
  State& m = state;
  double now = NowMs();
  while (m.nextEvent < m.events.size() && m.scriptBaseMs + m.events[m.nextEvent].atMs <= now) {
    const ScriptEvent& e = m.events[m.nextEvent];
    if (!Taken(e)) {
      if (m.heldSinceMs < 0) m.heldSinceMs = now;
      if (now < m.heldSinceMs + kHoldLimitMs) break;
    }
    m.heldSinceMs = -1;
    ++m.nextEvent;
    ApplyEvent(e);
  }
  // After the script's last event the window closes at the first input poll that finds
  // the keyboard buffer empty: keys typed ahead are still read.
  if (inputPoll && m.closeAtScriptEnd && m.nextEvent >= m.events.size() && m.keys.empty())
    CloseWindow();
  if (m.options.headless && m.maxVirtualMs > 0 && m.virtualMs > m.maxVirtualMs) CloseWindow();
}

void Poll(bool keyboardPoll) {
  State& m = state;
  // One quantum per pass of a polling loop: a keyboard poll counts; a mouse poll counts
  // only when no keyboard poll came since the last mouse poll (a loop that only watches
  // the mouse).
  bool charge = keyboardPoll || !m.keyPolledSinceMousePoll;
  m.keyPolledSinceMousePoll = keyboardPoll;
  if (m.options.headless) {
    if (charge) m.virtualMs += kPollQuantumMs;
    ApplyDueEvents(true);
    return;
  }
  double now = NowMs();
  PumpWindow(now);
  ApplyDueEvents(true);
  if (charge) {
    // Oversleeping a little is made up by the next sleeps; a program that was busy for
    // longer is not made to wait for it afterwards.
    m.paceDeadlineMs = std::max(m.paceDeadlineMs, now - kPaceCatchUpMs) + kPollQuantumMs;
    if (m.paceDeadlineMs - now >= kPaceSleepMs) {
      SleepUntil(m.paceDeadlineMs);
      return;
    }
  }
  PresentIfDue(now);
}

void RunUntil(double deadlineMs) {
  State& m = state;
  if (m.options.headless) {
    // Through the events on the way, each at its own time (one that waits for the
    // program may still happen during the wait, when its hold runs out).
    while (m.nextEvent < m.events.size()) {
      const double next = NextEventMs();
      if (next > deadlineMs) break;
      m.virtualMs = std::max(m.virtualMs, next);
      const std::size_t before = m.nextEvent;
      ApplyDueEvents(false);
      if (m.nextEvent == before && NextEventMs() <= m.virtualMs) break;
    }
    m.virtualMs = std::max(m.virtualMs, deadlineMs);
    ApplyDueEvents(false);
    return;
  }
  SleepUntil(deadlineMs);
}

void CloseWindow() {
  host::Exit(0);
}

void PressKey(std::uint16_t word) {
  if (state.keys.size() < static_cast<std::size_t>(kKeyBufferSize)) state.keys.push_back(word);
}

}  // namespace host::machine

namespace host {

using machine::Machine;

void Exit(int code) {
  machine::State& m = Machine();
  if (m.testing) throw testing::ExitCalled{code};
  if (window::IsOpen()) {
    machine::PresentIfChanged();
    window::Close();
  }
  std::fflush(stdout);
  std::exit(code);
}

const std::vector<std::string>& ProgramArgs() {
  return Machine().programArgs;
}

std::uint32_t BiosTicks() {
  double seconds = Machine().clockStartSeconds + machine::NowMs() / 1000.0;
  double ofDay = std::fmod(seconds, 86400.0);
  if (ofDay < 0) ofDay += 86400.0;
  auto ticks = static_cast<std::uint32_t>(ofDay * kTicksPerSecond);
  return ticks % kTicksPerDay;
}

void Delay(std::uint32_t ms) {
  if (ms == 0) return;
  machine::RunUntil(machine::NowMs() + ms);
}

double MonotonicMs() {
  return machine::NowMs();
}

DateTime ClockNow() {
  using namespace std::chrono;
  double seconds = std::floor(Machine().clockStartSeconds + machine::NowMs() / 1000.0);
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
  while (m.keys.empty()) {
    double now = machine::NowMs();
    if (m.options.headless) {
      // Nothing to read: the machine's time jumps to the next event; with none left the
      // input has ended, as when the window is closed.
      if (m.nextEvent >= m.events.size()) machine::CloseWindow();
      machine::RunUntil(std::max(now, machine::NextEventMs()));
    } else {
      machine::RunUntil(now + 10);
      machine::ApplyDueEvents(true);
    }
  }
  std::uint16_t word = m.keys.front();
  m.keys.pop_front();
  return word;
}

void FlushKeyboard() {
  Machine().keys.clear();
}

std::uint8_t KeyboardFlags() {
  return Machine().flags;
}
void SetKeyboardFlags(std::uint8_t flags) {
  Machine().flags = flags;
}

void ConsoleWrite(std::string_view text) {
  machine::State& m = Machine();
  if (m.testing) {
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
