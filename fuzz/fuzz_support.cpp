/*
 * Turns fuzzer input into files that the program's own loaders open by name. StartFuzzMachine has
 * to run first, because WriteInput gets relative names and relies on the current directory.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "host/testing.h"
#include "platform/data_file.h"
#include "platform/font.h"
#include "platform/mouse.h"
#include "platform/pictures.h"
#include "platform/video.h"

namespace fuzz {

void StartFuzzMachine() {
  host::testing::Options options;
  options.maxVirtualMs = 1e15;
  host::testing::StartHeadless(options);
  // In memory where the machine has a memory file system: every input is written as a file.
  std::error_code noShm;
  const std::filesystem::path base =
      std::filesystem::is_directory("/dev/shm", noShm) && access("/dev/shm", W_OK) == 0
          ? std::filesystem::path("/dev/shm")
          : std::filesystem::temp_directory_path();
  std::string folder = (base / "kelvo-fuzz-XXXXXX").string();
  // mkdtemp replaces the X's inside folder itself, so chdir and the copy below see the real name.
  if (mkdtemp(folder.data()) == nullptr || chdir(folder.c_str()) != 0) {
    std::perror("kelvo fuzz: working folder");
    std::abort();
  }
  // The folder is removed when the harness ends by itself (after a crash it stays).
  static const std::string removeAtEnd = folder;
  // A lambda given to atexit cannot capture, hence the static path; constructed before this
  // registration, it outlives the handler.
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(removeAtEnd, ignored);
  });
  SetDataFileFolder(std::string(KELVO_DATA_DIR) + "/");
}

void WriteInput(std::string_view name, std::span<const std::uint8_t> bytes) {
  // Names repeat between inputs: without truncation, 10 bytes written over 500 would keep 490 old
  // ones.
  std::ofstream out{std::string(name), std::ios::binary | std::ios::trunc};
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

void StartDrawing() {
  DetectAdapter();
  VideoMode = 0x12;
  LoadPictures();
  LoadFont();
  InitMouse();
  MousePresent = false;
}

void ForBothAdapters(std::span<const std::uint8_t> bytes, std::string_view vgaName,
                     std::string_view egaName, void (*load)(), void (*draw)()) {
  for (int adapter : {1, 2}) {
    // Set before load and draw, which may depend on it; 2 stays set afterwards.
    AdapterKind = static_cast<std::uint8_t>(adapter);
    WriteInput(adapter == 1 ? vgaName : egaName, bytes);
    if (Survives(load)) draw();
  }
}

bool Survives(const std::function<void()>& function) {
  // -1 stands for a normal return, so even exit code 0 counts as ended.
  return host::testing::ExitCodeOf(function) == -1;
}

}  // namespace fuzz
