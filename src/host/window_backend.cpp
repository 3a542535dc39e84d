// The window backend: real time, polls paced to the quantum, the window's events taken
// a few hundred times a second and the picture presented once per frame slot.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "host/backend.h"
#include "host/clock.h"
#include "host/machine_state.h"
#include "host/present.h"
#include "host/recorder.h"
#include "host/script_queue.h"
#include "host/user_folders.h"
#include "host/window.h"

namespace host::machine {
namespace {

// The window's events are taken a few hundred times a second: often enough for input to
// feel immediate, seldom enough to cost next to nothing.
constexpr double kPumpIntervalMs = 5;
double lastPumpMs = -1e9;

void PumpWindow(double now) {
  if (!window::IsOpen() || now - lastPumpMs < kPumpIntervalMs) return;
  lastPumpMs = now;
  window::Pump();
}

// What input has arrived: a key, the pointer or a button, a script event.
struct InputMark {
  std::size_t keys = 0, nextEvent = 0;
  int x = 0, y = 0, buttons = 0;
  std::array<int, kMouseButtonCount> releases{};
  bool operator==(const InputMark&) const = default;
};

InputMark Input() {
  const State& m = Machine();
  return {m.keys.size(), m.nextEvent, m.mouse.x, m.mouse.y, m.mouse.buttons, m.mouse.releaseCount};
}

// Whether the pointer's place is all that changed since then.
bool OnlyPointerMoved(const InputMark& since) {
  InputMark now = Input();
  if (now == since) return false;
  now.x = since.x;
  now.y = since.y;
  return now == since;
}

// Real time passes until deadlineMs, or, for a pacing sleep (untilInput), until input
// arrives. While the program sleeps only the window's events (the pointer moving) and
// the script can change the picture, so it is looked at only after those, and presented
// in its frame slot. Between events the backend blocks on the window.
//
// A pointer that only moved shows no sooner than the next frame slot, so a pacing sleep
// ends for it only when that slot has come; until then the backend sleeps without
// waking for each of the pointer's events (a mouse may send a thousand a second) and
// takes them together. A key or a button arriving meanwhile waits for the slot too.
void Sleep(double deadlineMs, bool untilInput) {
  const State& m = Machine();
  const InputMark before = Input();
  bool look = true, eventWaiting = false;
  for (bool first = true;; first = false) {
    double now = RealMs();
    if (eventWaiting) lastPumpMs = -1e9;
    // The wait looks at the window's connection before it blocks, so the sleep's first
    // pass leaves that to it.
    if (!first || !window::IsOpen()) PumpWindow(now);
    const std::size_t eventsBefore = m.nextEvent;
    ApplyDueEvents(false);
    if (m.nextEvent != eventsBefore) look = true;
    const bool pointerMoved = untilInput && OnlyPointerMoved(before);
    // The program takes the pointer's new place to the slot: it may answer it there.
    if (pointerMoved && now - LastPresentMs() >= kFrameMs) return;
    bool waiting = false;  // a changed picture waits for its frame slot
    if (look && window::IsOpen()) {
      if (now - LastPresentMs() >= kFrameMs) {
        PresentInSlot(now);
      } else if (deadlineMs >= LastPresentMs() + kFrameMs) {
        waiting = PictureChanged();  // worth a look only when the sleep reaches the slot
      }
      look = waiting;
    }
    if (untilInput && !(Input() == before) && !pointerMoved) return;
    now = RealMs();
    if (now >= deadlineMs) return;
    double target = deadlineMs;
    if (waiting || pointerMoved) target = std::min(target, LastPresentMs() + kFrameMs);
    if (EventsLeft()) target = std::min(target, NextEventMs());
    // Block on the window's events for whole milliseconds; the last part of a Delay is
    // slept to the microsecond. A pacing sleep blocks to the end in one piece: waking a
    // little late is made up by the passes after it.
    const int blockMs = untilInput ? static_cast<int>(std::ceil(target - now))
                                   : static_cast<int>(target - now - 1.5);
    eventWaiting = false;
    if (window::IsOpen() && blockMs >= 1 && !pointerMoved) {
      eventWaiting = window::WaitForEvents(blockMs);
      // A wait that ran out found the connection quiet: no need to look again at once.
      if (!eventWaiting) lastPumpMs = RealMs();
      look = look || eventWaiting;
    } else if (target > now) {
      SleepRealUntil(target);
    }
  }
}

// Where the last paced short Delay ended (machine milliseconds), and whether the program
// has polled its input since the last Delay.
double lastDelayDeadlineMs = -1e9;
bool polledSinceDelay = false;

void SleepUntil(double deadlineMs) {
  State& m = Machine();
  const double now = RealMs();
  const double ms = deadlineMs - now;
  const bool polled = polledSinceDelay;
  polledSinceDelay = false;
  if (polled && ms > 0 && ms <= kShortDelayMs && !PictureChanged()) {
    // A loop that only polls and waits a millisecond each pass would wake the program a
    // thousand times a second: its delays are owed like the polls' quanta instead. (A
    // wait for the next tick, which polls no input, keeps sleeping to the millisecond.)
    lastDelayDeadlineMs = NextDelayDeadline(lastDelayDeadlineMs, now, ms);
    m.paceDeadlineMs = std::max(m.paceDeadlineMs, lastDelayDeadlineMs);
    if (WorthSleeping(m.paceDeadlineMs, now)) Sleep(m.paceDeadlineMs, true);
    return;
  }
  Sleep(deadlineMs, false);
}

void Poll(bool charge) {
  State& m = Machine();
  double now = RealMs();
  polledSinceDelay = true;
  // A recording times events by the polls that let time pass: input is taken at those only,
  // so that each event is seen at the one poll its time names.
  if (charge || !Recording()) PumpWindow(now);
  ApplyDueEvents(true);
  if (charge) {
    m.paceDeadlineMs = NextPaceDeadline(m.paceDeadlineMs, now);
    if (WorthSleeping(m.paceDeadlineMs, now)) {
      Sleep(m.paceDeadlineMs, true);
      return;
    }
  }
  PresentIfDue(now);
}

// Nothing to read: the backend sleeps until something arrives (a script event's time
// ends the sleep too), looking at the picture in its frame slots.
void AwaitKey() {
  Sleep(RealMs() + 1000, true);
  ApplyDueEvents(true);
}

// The adapter probe found nothing because there is no display to show graphics on.
bool probeFoundNoDisplay = false;

bool DisplayFound() {
  const bool found = window::IsOpen() || window::DisplayAvailable();
  probeFoundNoDisplay = !found;
  return found;
}

void EnterGraphics() {
  const State& m = Machine();
  if (window::IsOpen()) return;
  // The window opens as it was last closed, but for what the command line says.
  window::Settings settings{m.options.scale, m.options.fullscreen, m.options.stretch};
  RememberedWindow last;
  if (ReadRememberedWindow(last)) {
    if (settings.scale == 0) settings.scale = last.scale;
    settings.fullscreen = settings.fullscreen || last.fullscreen;
  }
  if (!window::Open(settings)) {
    std::fflush(stdout);
    std::exit(2);  // a host error, as a bad option is
  }
}

void ShutDown(int code) {
  // A program that stops because the probe found no adapter hears why after its own
  // lines: the attempt to open the window says what is missing.
  if (code != 0 && probeFoundNoDisplay && !window::IsOpen()) {
    std::fflush(stdout);
    window::Open({Machine().options.scale, Machine().options.fullscreen});
  }
  if (!window::IsOpen()) return;
  PresentIfChanged();
  const window::Settings shown = window::Shown();
  WriteRememberedWindow({shown.scale, shown.fullscreen});
  window::Close();
}

void Reset() {
  lastPumpMs = -1e9;
  lastDelayDeadlineMs = -1e9;
  polledSinceDelay = false;
  probeFoundNoDisplay = false;
}

constexpr Backend kWindow{RealMs,       CoarseRealMs,  Poll,     SleepUntil, AwaitKey,
                          DisplayFound, EnterGraphics, ShutDown, Reset};

}  // namespace

const Backend& WindowBackend() {
  return kWindow;
}

}  // namespace host::machine
