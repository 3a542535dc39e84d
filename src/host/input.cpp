// Input entering the machine: the keyboard buffer and flags, the mouse's motion and
// buttons, the focus, the window closing and the end of the program.
#include "host/input.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "host/host.h"
#include "host/machine_state.h"
#include "host/recorder.h"

namespace host::machine {
namespace {

// Both ends of a range are positions the mouse can take; std::clamp needs min no greater than max
// on each axis.
void Clamp(Mouse& mouse) {
  mouse.x = std::clamp(mouse.x, mouse.minX, mouse.maxX);
  mouse.y = std::clamp(mouse.y, mouse.minY, mouse.maxY);
}

}  // namespace

// Rebuilds the flags from the two kept bits plus bits: flags 0xB0 with bits 0x02 become 0x92, so
// Num Lock (0x20) goes out unless bits carries it again.
void SetHeldKeyFlags(std::uint8_t bits) {
  State& m = Machine();
  m.flags = static_cast<std::uint8_t>((m.flags & (kScrollLock | kInsert)) | bits);
}

void ToggleKeyFlag(std::uint8_t bit) {
  State& m = Machine();
  m.flags = static_cast<std::uint8_t>(m.flags ^ bit);
}

void PressKey(std::uint16_t word) {
  State& m = Machine();
  // Checked before recording, so a dropped word never enters the recording.
  if (m.keys.size() >= static_cast<std::size_t>(kKeyBufferSize)) return;
  m.keys.push_back(word);
  RecordKey(word);
}

void PressRepeatedKey(std::uint16_t word) {
  const State& m = Machine();
  // Looks through the whole buffer, not just its last word.
  if (m.gameRunning && std::find(m.keys.begin(), m.keys.end(), word) != m.keys.end()) return;
  PressKey(word);
}

void FocusGone() {
  State& m = Machine();
  if (!m.gameRunning) return;
  m.focusLost = true;
  RecordUnfocus();
}

void MouseMoveTo(double x, double y, double dxPixels, double dyPixels) {
  RecordMove(x, y, dxPixels, dyPixels);
  Mouse& mouse = Machine().mouse;
  // Mickeys come from the relative motion and keep their fractions, so they go on counting while
  // the position is stopped at its range. With ratioX 16, 3 pixels add 6 mickeys.
  mouse.mickeyX += dxPixels * mouse.ratioX / 8.0;
  mouse.mickeyY += dyPixels * mouse.ratioY / 8.0;
  // Limited before rounding, so that the result fits an int whatever the window reports.
  mouse.x = static_cast<int>(std::lround(std::clamp(x, -1e6, 1e6)));
  mouse.y = static_cast<int>(std::lround(std::clamp(y, -1e6, 1e6)));
  Clamp(mouse);
}

void DropMouseMotion() {
  RecordTake();
  Mouse& mouse = Machine().mouse;
  mouse.mickeyX = 0;
  mouse.mickeyY = 0;
}

namespace {

void Release(int button, int x, int y) {
  Mouse& mouse = Machine().mouse;
  mouse.buttons &= ~(1 << button);
  // The count stops at 0x7FFF instead of wrapping.
  mouse.releaseCount[button] = std::min(mouse.releaseCount[button] + 1, 0x7FFF);
  mouse.releaseX[button] = x;
  mouse.releaseY[button] = y;
}

}  // namespace

void MouseButton(int button, bool down) {
  if (button < 0 || button >= kMouseButtonCount) return;
  RecordButton(button, down);
  State& m = Machine();
  Mouse& mouse = m.mouse;
  const int bit = 1 << button;
  // Taken before a held release can clear the bit: a second press during the hold finds the button
  // still down and keeps the first press's pressMs.
  const bool wasDown = mouse.buttons & bit;
  if (down) {
    // A second press before the query showed the first: the first one's release counts,
    // the button stays down for this one.
    if (m.releasesHeld & bit) {
      m.releasesHeld &= ~bit;
      Release(button, m.heldReleaseX[button], m.heldReleaseY[button]);
    }
    if (!wasDown) {
      m.pressesUnseen |= bit;
      m.pressMs[button] = ProgramMs();
    }
    mouse.buttons |= bit;
    return;
  }
  if (!wasDown) return;
  // The press is still unseen and young: the button stays down in mouse.buttons, and the release
  // is kept with the position it happened at, whatever the mouse does until it is delivered.
  if ((m.pressesUnseen & bit) && ProgramMs() - m.pressMs[button] < kPressHeldMs) {
    m.releasesHeld |= bit;
    m.heldReleaseX[button] = mouse.x;
    m.heldReleaseY[button] = mouse.y;
    return;
  }
  m.pressesUnseen &= ~bit;
  Release(button, mouse.x, mouse.y);
}

void ReleaseHeldButtons(bool expiredOnly) {
  State& m = Machine();
  if (m.releasesHeld == 0) return;
  const double now = ProgramMs();
  for (int button = 0; button < kMouseButtonCount; ++button) {
    const int bit = 1 << button;
    // A press exactly kPressHeldMs old counts as expired, matching the test in MouseButton.
    if (!(m.releasesHeld & bit) || (expiredOnly && now - m.pressMs[button] < kPressHeldMs))
      continue;
    m.releasesHeld &= ~bit;
    m.pressesUnseen &= ~bit;
    Release(button, m.heldReleaseX[button], m.heldReleaseY[button]);
  }
}

void CloseWindow() {
  RecordClose();
  State& m = Machine();
  // closeCame outlasts TakeCloseRequest, which clears only closeWaiting; so a second close ends
  // the program even after the first was answered, until SetCloseAsks is called again.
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

}  // namespace host::machine

namespace host {

using machine::Machine;

void Exit(int code) {
  machine::State& m = Machine();
  machine::FinishRecording(code);
  // Under the test support the exit leaves here by an exception, so the recording must be finished
  // before the hook.
  if (m.exitHook != nullptr) m.exitHook(code);
  m.backend->shutDown(code);
  std::fflush(stdout);
  std::exit(code);
}

void SetCloseAsks(bool asks, bool (*holdsEdits)()) {
  machine::State& m = Machine();
  m.closeAsks = asks;
  m.closeHoldsEdits = asks ? holdsEdits : nullptr;
  m.closeCame = false;
  m.closeWaiting = false;
}

// Without a holdsEdits callback the work counts as unsaved whenever asks is on.
bool CloseDropsEdits() {
  const machine::State& m = Machine();
  return m.closeAsks && (m.closeHoldsEdits == nullptr || m.closeHoldsEdits());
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

}  // namespace host
