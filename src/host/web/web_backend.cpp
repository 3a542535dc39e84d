// The browser backend: real time from the page's clock (performance.now()), polls paced
// to the quantum as in the window, the picture on the page's canvas once per frame slot.
// Where the window blocks on its events, the program gives the browser its turn
// (kelvo_page_wait) and the page wakes it when the time has come or input arrives.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>

#include "host/backend.h"
#include "host/clock.h"
#include "host/host.h"
#include "host/machine_state.h"
#include "host/present.h"
#include "host/recorder.h"
#include "host/script_queue.h"
#include "host/web/page.h"
#include "host/window.h"

namespace host::machine {
namespace {

// The page's clock (performance.now()) at the reset: machine time counts from there. It is
// read straight from the page rather than through the C library, and once for everything
// a poll or a turn does (its input, the script's events, the pacing): six readings in
// each pass of the menu's loop took half of the program's time.
double startMs = 0;
double lastMs = 0;  // the last reading
bool holding = false;
// Uses of the last reading since it was taken: tick reads, and polls of a loop that runs
// ahead of its pace. Each reading costs the page a call and a number to collect, and
// the idle menu's loop polls twice in each of its 4000 passes a second, all of them in a
// few bursts; a burst's polls see no time pass that the program could notice.
int readingUses = 0;
constexpr int kUsesPerReading = 16;
// The last charged poll found its loop ahead of its pace (and it has not slept since).
bool runningAhead = false;

double ReadClock() {
  lastMs = emscripten_get_now() - startMs;
  readingUses = 0;
  return lastMs;
}

// The machine time a poll or a turn reads once for everything it does; a poll of a loop
// that runs ahead takes the last reading a few times before it reads the clock again.
double Hold(bool reuse = false) {
  holding = true;
  if (reuse && runningAhead && ++readingUses <= kUsesPerReading) return lastMs;
  return ReadClock();
}

void Release() {
  holding = false;
}

double NowMs() {
  return holding ? lastMs : ReadClock();
}

// The BIOS tick count and the time of day, read twice in every pass of the menu's loop,
// count from the last reading, which a loop takes at each of its polls: it lags real time
// by the time since then, and a loop that reads them without polling reads the clock
// again every few reads.
double TickMs() {
  return ++readingUses > kUsesPerReading ? ReadClock() : lastMs;
}

// The next moment (machine time) at which the BIOS tick count or the time of day moves on,
// a little after it: what a polling loop can see of the time changes only there.
double NextClockChangeMs(double now) {
  const State& m = Machine();
  const double seconds = m.clockStartSeconds + now / 1000.0;
  double ofDay = std::fmod(seconds, 86400.0);
  if (ofDay < 0) ofDay += 86400.0;
  const double tick = (std::floor(ofDay * kTicksPerSecond) + 1) / kTicksPerSecond;
  const double next = std::min({tick, std::floor(ofDay) + 1, 86400.0});
  return (seconds - ofDay + next - m.clockStartSeconds) * 1000.0 + 0.001;
}

// How many input events the machine has taken, to tell a sleep that input arrived.
std::size_t inputsTaken = 0;
// The program reads the mouse's motion with its pointer hidden (a game steered by the
// mouse reads it every frame): the page holds the pointer meanwhile.
constexpr double kSteeringMs = 400;
bool steering = false;

void TellSteering(double now) {
  const Mouse& mouse = Machine().mouse;
  const bool steeringNow = mouse.level < 0 && now - mouse.motionReadMs < kSteeringMs;
  if (steeringNow == steering) return;
  steering = steeringNow;
  kelvo_page_steering(steering ? 1 : 0);
}

std::size_t TakeInput() {
  const State& m = Machine();
  const std::size_t keys = m.keys.size();
  const int x = m.mouse.x, y = m.mouse.y, buttons = m.mouse.buttons;
  const auto releases = m.mouse.releaseCount;
  window::Pump();
  if (keys != m.keys.size() || x != m.mouse.x || y != m.mouse.y || buttons != m.mouse.buttons ||
      releases != m.mouse.releaseCount)
    ++inputsTaken;
  return inputsTaken;
}

// Real time passes until deadlineMs, or, for a pacing sleep (untilInput), until input
// arrives. A changed picture is presented in its frame slot; between those the browser
// has its turn.
void Sleep(double deadlineMs, bool untilInput) {
  const State& m = Machine();
  const std::size_t before = inputsTaken;
  runningAhead = false;
  for (;;) {
    double now = Hold();
    TakeInput();
    const std::size_t eventsBefore = m.nextEvent;
    ApplyDueEvents(false);
    Release();
    const bool scripted = m.nextEvent != eventsBefore;
    // Only a changed picture takes the slot: a sleep that ends leaves it to the program's
    // next poll, which then presents what the program drew at once.
    if (window::IsOpen() && now - LastPresentMs() >= kFrameMs && PictureChanged())
      PresentInSlot(now);
    TellSteering(now);
    if (untilInput && (inputsTaken != before || scripted)) return;
    now = ReadClock();
    if (now >= deadlineMs) return;
    double target = deadlineMs;
    // A picture waits for its frame slot only when it differs from the one presented:
    // lines written again as they were (the menu's logo each tick) need no wake-up.
    if (window::IsOpen() && PictureChanged()) {
      ForgetRewrites();
      if (PictureChanged()) target = std::min(target, LastPresentMs() + kFrameMs);
    }
    if (EventsLeft()) target = std::min(target, NextEventMs());
    kelvo_page_wait(std::max(target - now, 0.0));
  }
}

void Poll(bool charge) {
  State& m = Machine();
  const double now = Hold(true);
  TakeInput();
  ApplyDueEvents(true);
  Release();
  if (charge) {
    m.paceDeadlineMs = NextPaceDeadline(m.paceDeadlineMs, now);
    runningAhead = m.paceDeadlineMs > now + kPollQuantumMs;
    // A loop that polls faster than the quantum runs ahead of its pace. While it runs
    // ahead, what it can see of the time is the tick count and the time of day, so it
    // may run on until its next pass is due after they move on, and sleeps until then:
    // a turn per tick. (While recording, the program's clock is the recorder's.)
    if (!Recording()) {
      const double change = NextClockChangeMs(now);
      if (m.paceDeadlineMs >= change) {
        Sleep(change, true);
        return;
      }
    } else if (WorthSleeping(m.paceDeadlineMs, now)) {
      Sleep(m.paceDeadlineMs, true);
      return;
    }
  }
  PresentIfDue(now);
}

void RunUntil(double deadlineMs) {
  Sleep(deadlineMs, false);
}

void AwaitKey() {
  Sleep(ReadClock() + 1000, true);
  ApplyDueEvents(true);
}

bool DisplayFound() {
  return true;
}

void EnterGraphics() {
  if (!window::IsOpen()) window::Open({});
}

void ShutDown(int /*code*/) {
  PresentIfChanged();
  kelvo_page_flush();
  window::Close();
}

void Reset() {
  startMs = emscripten_get_now();
  lastMs = 0;
  holding = false;
  readingUses = 0;
  runningAhead = false;
  inputsTaken = 0;
  steering = false;
}

constexpr Backend kWeb{NowMs,        TickMs,        Poll,     RunUntil, AwaitKey,
                       DisplayFound, EnterGraphics, ShutDown, Reset};

}  // namespace

const Backend& WebBackend() {
  return kWeb;
}

}  // namespace host::machine

// The page asks this before it is left (a reload, a closed tab): whether the program holds
// edits that are not saved, as a closed window would ask.
extern "C" EMSCRIPTEN_KEEPALIVE int kelvo_holds_unsaved_edits() {
  return host::CloseDropsEdits() ? 1 : 0;
}
