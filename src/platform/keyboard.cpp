#include "platform/keyboard.h"

#include "host/host.h"

int LoopsPerMs = 0;

namespace {

// What the measurement finds on any machine faster than the delay loop can count: the
// most passes one tick can hold, 65535, spread over the 55 milliseconds of a tick.
constexpr int kFastMachineLoopsPerMs = 65535 / 55;
// The tick changes every 55 ms; a clock that stands still must not hold the program.
constexpr int kLongestTickWaitMs = 2 * 55;

}  // namespace

bool KeyPressed() {
  return host::KeyAvailable();
}

std::uint16_t ReadKey() {
  return host::ReadKey();
}

void FlushKeyboard() {
  host::FlushKeyboard();
}

void CalibrateDelay() {
  LoopsPerMs = MeasureLoopsPerMs();
}

int MeasureLoopsPerMs() {
  // Delay waits on the clock, so there is no loop to count; the measurement keeps its
  // alignment to the start of a tick (sleeping, never spinning) and records the figure
  // of a fast machine.
  const auto start = static_cast<std::uint8_t>(host::BiosTicks());
  for (int waited = 0; waited < kLongestTickWaitMs; ++waited) {
    if (static_cast<std::uint8_t>(host::BiosTicks()) != start) break;
    host::Delay(1);
  }
  LoopsPerMs = kFastMachineLoopsPerMs;
  return LoopsPerMs;
}

void Delay(int ms) {
  if (ms <= 0) return;
  host::Delay(static_cast<std::uint32_t>(ms));
}

std::uint32_t BiosTicks() {
  return host::BiosTicks();
}
std::uint8_t KeyboardFlags() {
  return host::KeyboardFlags();
}
void SetKeyboardFlags(std::uint8_t flags) {
  host::SetKeyboardFlags(flags);
}

void ResetKeyboardState() {
  LoopsPerMs = 0;
}
