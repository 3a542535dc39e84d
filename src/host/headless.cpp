// The headless backend: virtual time that jumps from event to event, input from the
// script only, no window.
#include <algorithm>

#include "host/backend.h"
#include "host/input.h"
#include "host/machine_state.h"
#include "host/script_queue.h"

namespace host::machine {
namespace {

double NowMs() {
  return Machine().virtualMs;
}

void Poll(bool charge) {
  State& m = Machine();
  if (charge) m.virtualMs += kPollQuantumMs;
  ApplyDueEvents(true);
}

void RunUntil(double deadlineMs) {
  State& m = Machine();
  // Through the events on the way, each at its own time (one that waits for the program
  // may still happen during the wait, when its hold runs out).
  while (EventsLeft()) {
    const double next = NextEventMs();
    if (next > deadlineMs) break;
    m.virtualMs = std::max(m.virtualMs, next);
    const std::size_t before = m.nextEvent;
    ApplyDueEvents(false);
    if (m.nextEvent == before && NextEventMs() <= m.virtualMs) break;
  }
  m.virtualMs = std::max(m.virtualMs, deadlineMs);
  ApplyDueEvents(false);
}

// Nothing to read: the machine's time jumps to the next event; with none left the input
// has ended, as when the window is closed.
void AwaitKey() {
  if (!EventsLeft()) EndInput();
  RunUntil(std::max(NowMs(), NextEventMs()));
}

bool DisplayFound() {
  return true;
}

void Nothing() {}
void NothingAtTheEnd(int) {}

constexpr Backend kHeadless{NowMs,   NowMs,           Poll,   RunUntil, AwaitKey, DisplayFound,
                            Nothing, NothingAtTheEnd, Nothing};

}  // namespace

const Backend& HeadlessBackend() {
  return kHeadless;
}

}  // namespace host::machine
