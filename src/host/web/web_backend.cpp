// The browser backend: real time from the page's clock (performance.now()), polls paced
// to the quantum as in the window, the picture on the page's canvas once per frame slot.
// Where the window blocks on its events, the program gives the browser its turn
// (kelvo_page_wait) and the page wakes it when the time has come or input arrives.
#include <algorithm>

#include "host/backend.h"
#include "host/clock.h"
#include "host/machine_state.h"
#include "host/present.h"
#include "host/script_queue.h"
#include "host/web/page.h"
#include "host/window.h"

namespace host::machine {
namespace {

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
  for (;;) {
    double now = RealMs();
    TakeInput();
    const std::size_t eventsBefore = m.nextEvent;
    ApplyDueEvents(false);
    const bool scripted = m.nextEvent != eventsBefore;
    if (window::IsOpen() && now - LastPresentMs() >= kFrameMs) PresentInSlot(now);
    TellSteering(now);
    if (untilInput && (inputsTaken != before || scripted)) return;
    now = RealMs();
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

double NowMs() {
  return RealMs();
}

void Poll(bool charge) {
  State& m = Machine();
  const double now = RealMs();
  TakeInput();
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

void RunUntil(double deadlineMs) {
  Sleep(deadlineMs, false);
}

void AwaitKey() {
  Sleep(RealMs() + 1000, true);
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
  inputsTaken = 0;
  steering = false;
}

constexpr Backend kWeb{NowMs,        NowMs,         Poll,     RunUntil, AwaitKey,
                       DisplayFound, EnterGraphics, ShutDown, Reset};

}  // namespace

const Backend& WebBackend() {
  return kWeb;
}

}  // namespace host::machine
