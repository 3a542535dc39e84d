// What the editor's benchmarks share: the machine started headless on the VGA adapter with
// the font, the pictures, the buttons and the mouse, a fresh folder for their sceneries,
// and the clock they are timed by.
#pragma once

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

#include "host/testing.h"
#include "platform/font.h"
#include "platform/mouse.h"
#include "platform/pictures.h"
#include "platform/video.h"
#include "screens/buttons.h"

namespace editor_bench {

using Clock = std::chrono::steady_clock;

inline double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Virtual time does not run out however long the bench runs; mouse: whether the machine
// has a mouse driver.
inline void StartMachine(bool mouse) {
  host::testing::Options options;
  options.mouse = mouse;
  options.maxVirtualMs = 1e15;
  host::testing::StartHeadless(options);
  AdapterKind = 1;
  VideoMode = 0x12;
  std::filesystem::current_path(KELVO_DATA_DIR);
  LoadFont();
  LoadPictures();
  InitButtons();
  InitMouse();
}

// A new folder under the temporary directory, named after the bench and the process.
inline std::filesystem::path FreshFolder(std::string_view bench) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() /
      ("kelvo-" + std::string(bench) + "-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace editor_bench
