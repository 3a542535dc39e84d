/*
 * Drives the one shared machine from test code. StartHeadless sets it up afresh and comes first;
 * the other functions then feed it input, let its clock run or read its screen and console. The
 * fault points are reached through file_faults, not through the machine.
 */
#include "host/testing.h"

#include <stdexcept>
#include <utility>

#include "host/files/fault_points.h"
#include "host/machine.h"
#include "host/png.h"
#include "host/script_queue.h"
#include "host/video.h"

namespace host::testing {

using machine::Machine;

namespace {

void ThrowExitCalled(int code) {
  throw ExitCalled{code};
}

}  // namespace

void StartHeadless(const Options& options) {
  machine::Options o;
  o.headless = true;
  o.adapter = options.adapter;
  o.mouse = options.mouse;
  o.haveClock = true;
  o.clock = options.clock;
  o.haveSeed = options.haveSeed;
  o.seed = options.seed;
  o.shotsDirectory = options.shotsDirectory;
  o.language = options.language;
  machine::Reset(o);
  machine::State& m = Machine();
  // An exit becomes an exception that unwinds to ExitCodeOf, so the test process goes on.
  m.exitHook = ThrowExitCalled;
  m.captureConsole = true;
  m.programArgs = options.args;
  m.maxVirtualMs = options.maxVirtualMs;
  m.closeAtScriptEnd = false;
  // Clears what an earlier test may have left in the fault points: a pending failure, a hook, a
  // name stem.
  file_faults::FailAt(0);
  file_faults::OnStep(nullptr);
  file_faults::PredictableUniqueNames({});
}

// Exceptions other than ExitCalled pass through to the caller.
int ExitCodeOf(const std::function<void()>& function) {
  try {
    function();
  } catch (const ExitCalled& e) {
    return e.code;
  }
  return -1;
}

void PushKey(std::uint16_t word) {
  machine::PressKey(word);
}
int KeysWaiting() {
  return static_cast<int>(Machine().keys.size());
}

void SetMouse(int x, int y, int buttons) {
  const machine::Mouse& mouse = Machine().mouse;
  // The mickeys are the difference to the old position, so they are worked out before the move:
  // from (100, 50) to (110, 45) gives 10 and -5. Moving first lets the button changes count at the
  // new place.
  machine::MouseMoveTo(x, y, x - mouse.x, y - mouse.y);
  // With buttons 5 (binary 101), left and middle are held and right is released.
  for (int b = 0; b < machine::kMouseButtonCount; ++b) machine::MouseButton(b, buttons & (1 << b));
}

void Feed(std::string_view script) {
  std::vector<ScriptEvent> events;
  std::string error;
  // The script is parsed in full before anything is queued, so a bad line leaves none of it
  // behind.
  if (!ParseScript(script, events, error)) throw std::invalid_argument(error);
  machine::QueueEvents(std::move(events));
}

void Advance(double ms) {
  machine::RunUntil(machine::NowMs() + ms);
}

int MouseLevel() {
  return Machine().mouse.level;
}

int ShownHeight() {
  return machine::ShownHeight();
}
std::vector<std::uint8_t> ShownIndices() {
  return machine::ShownIndices();
}
std::vector<std::uint8_t> ShownRgb() {
  return machine::ShownRgb();
}

Rgb ShownPixel(int x, int y) {
  std::vector<std::uint8_t> rgb = ShownRgb();
  if (x < 0 || x >= kScreenWidth || y < 0 || y >= ShownHeight()) return {0, 0, 0};
  // Three bytes a pixel, row by row: (2, 1) starts at (640 + 2) * 3 = 1926.
  std::size_t i = (static_cast<std::size_t>(y) * kScreenWidth + x) * 3;
  return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

bool WriteShownPng(const std::string& path) {
  return machine::WriteShot(path);
}

bool ReadPng(const std::string& path, std::vector<std::uint8_t>& rgb, int& width, int& height) {
  return png::Read(path, rgb, width, height);
}

void FailFileOperation(int k) {
  file_faults::FailAt(k);
}
int FileOperationCount() {
  return file_faults::Count();
}
void OnFileStep(file_faults::StepHook hook) {
  file_faults::OnStep(hook);
}
void PredictableUniqueNames(const std::string& stem) {
  file_faults::PredictableUniqueNames(stem);
}

const std::string& ConsoleText() {
  return Machine().console;
}
void ClearConsole() {
  Machine().console.clear();
}

}  // namespace host::testing
