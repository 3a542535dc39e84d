// The script's events as they happen: at their times, or later when the program cannot
// take them yet.
#include "host/script_queue.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "host/input.h"
#include "host/machine_state.h"
#include "host/recorder.h"
#include "host/video.h"

namespace host::machine {
namespace {

void ApplyEvent(const ScriptEvent& e) {
  State& m = Machine();
  switch (e.kind) {
    case ScriptEvent::Kind::Key: {
      const std::uint16_t word = KeyWord(e, m.flags);
      if (word != 0) PressKey(word);
      break;
    }
    case ScriptEvent::Kind::Move: {
      // A recorded move carries the motion the window saw; otherwise the hand moved from
      // where the script last put it.
      const int fromX = m.handMoved ? m.handX : m.mouse.x;
      const int fromY = m.handMoved ? m.handY : m.mouse.y;
      if (e.motion)
        MouseMoveTo(e.x, e.y, e.dx, e.dy);
      else
        MouseMoveTo(e.x, e.y, e.x - fromX, e.y - fromY);
      m.handMoved = true;
      m.handX = e.x;
      m.handY = e.y;
      break;
    }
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
      RecordShot(e.name);
      break;
    }
    case ScriptEvent::Kind::Unfocus:
      FocusGone();
      break;
    case ScriptEvent::Kind::Take:
      DropMouseMotion();
      break;
    case ScriptEvent::Kind::Quit:
      CloseWindow();
      break;
    case ScriptEvent::Kind::Pass:
      break;
  }
}

// Whether the program can take the event now (see ApplyDueEvents).
bool Taken(const ScriptEvent& e) {
  const State& m = Machine();
  if (e.exact) return true;
  if (e.kind == ScriptEvent::Kind::Key)
    return m.keys.size() < static_cast<std::size_t>(kKeyBufferSize);
  if (e.kind == ScriptEvent::Kind::Up) return (m.pressesUnseen & (1 << e.button)) == 0;
  return true;
}

}  // namespace

bool EventsLeft() {
  const State& m = Machine();
  return m.nextEvent < m.events.size();
}

double NextEventMs() {
  const State& m = Machine();
  if (m.nextEvent >= m.events.size()) return NowMs();
  const double due = m.scriptBaseMs + m.events[m.nextEvent].atMs;
  if (m.heldSinceMs < 0 || Taken(m.events[m.nextEvent])) return due;
  return std::max(due, m.heldSinceMs + kHoldLimitMs);
}

void ApplyDueEvents(bool inputPoll) {
  State& m = Machine();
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
    EndInput();
  // Only the headless clock is virtual; it stops the machine at its limit.
  if (m.maxVirtualMs > 0 && m.virtualMs > m.maxVirtualMs) EndInput();
}

void QueueEvents(std::vector<ScriptEvent> events) {
  State& m = Machine();
  // Events still to come keep their times; the new ones follow them, or start now.
  const double now = NowMs();
  std::vector<ScriptEvent> pending(m.events.begin() + static_cast<std::ptrdiff_t>(m.nextEvent),
                                   m.events.end());
  for (ScriptEvent& e : pending) e.atMs += m.scriptBaseMs;
  const double base = pending.empty() ? now : std::max(now, pending.back().atMs);
  for (ScriptEvent& e : events) {
    e.atMs += base;
    pending.push_back(std::move(e));
  }
  m.events = std::move(pending);
  m.nextEvent = 0;
  m.scriptBaseMs = 0;
}

}  // namespace host::machine
