// Kulissar's selection screen: the fuzzer's bytes as a scenery file in the scenery folder
// (once, or under fifteen names so that the list scrolls). The screen reads the list from
// the folder, draws it with every long name, moves the mark through the list (to its end, round and
// back) and is left with Esc, which keeps the name of the scenery to play.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "editor/scenery_editor.h"
#include "fuzz_support.h"
#include "host/testing.h"
#include "platform/font.h"
#include "platform/keyboard.h"
#include "platform/keys.h"
#include "platform/mouse.h"
#include "platform/pictures.h"
#include "platform/video.h"
#include "scenery/room_store.h"

namespace {

constexpr const char* kFolder = "LIST";
// More than the screen shows at once.
constexpr int kManyCopies = 15;

std::string CopyName(int i) {
  return std::string(kFolder) + "/FUZZ" + std::to_string(i) + ".KSZ";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartFuzzMachine();
  fuzz::StartDrawing();
  std::filesystem::create_directory(kFolder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int copies = size % 4 == 3 ? kManyCopies : 1;
  for (int i = 1; i <= kManyCopies; ++i) {
    if (i <= copies)
      fuzz::WriteInput(CopyName(i), fuzz::Bytes(data, size));
    else
      std::filesystem::remove(CopyName(i));
  }
  ResetRoomStore();
  roomStore.directory = kFolder;
  for (std::uint16_t key : {Key::kDown, Key::kEnd, Key::kDown, Key::kUp, Key::kPageUp, Key::kHome,
                            Key::kUp, Key::kEscape})
    host::testing::PushKey(key);
  std::string sceneryName = "LIST\\FUZZ1.KSZ";
  fuzz::Survives([&] { RunSceneryEditor(sceneryName); });
  if (sceneryName != "LIST\\FUZZ1.KSZ") std::abort();
  while (host::testing::KeysWaiting() > 0) ReadKey();
  ResetRoomStore();
  return 0;
}
