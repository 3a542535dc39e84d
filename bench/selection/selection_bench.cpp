// Benchmark of the scenery selection screen.
//
//   kelvo_selection_bench [sceneries] [rounds]
//
// Writes sceneries (default 500) of one room each into a fresh folder under /tmp and
// times, over rounds repetitions (default 50), opening the selection screen on it and
// leaving it with Esc: the directory search, every file's magic and long name read, the
// whole screen drawn (headless) and one pass of its loop.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/scenery_editor.h"
#include "editor_bench.h"
#include "host/testing.h"
#include "platform/font.h"
#include "platform/keys.h"
#include "platform/mouse.h"
#include "platform/pictures.h"
#include "platform/video.h"
#include "scenery/format.h"
#include "scenery/room_store.h"
#include "screens/buttons.h"

namespace {

std::vector<char> SceneryBytes(const std::string& name) {
  const std::size_t size = FirstRoomOffset(name.size(), 1) + kRoomInfoSize;
  std::vector<std::uint8_t> out(size, 0);
  out[0] = 'Q';
  out[1] = 'X';
  WriteWord(out, kFormatVersionOffset, kEditorFormatVersion);
  out[kNameLengthOffset] = static_cast<std::uint8_t>(name.size());
  std::copy(name.begin(), name.end(), out.begin() + kLongNameOffset);
  WriteWord(out, RoomTableOffset(name.size()) + kRoomCountOffsetInTable, 1);
  std::copy(defaultRoomInfo.begin(), defaultRoomInfo.end(),
            out.begin() + static_cast<long>(FirstRoomOffset(name.size(), 1)));
  return {out.begin(), out.end()};
}

}  // namespace

int main(int argc, char** argv) {
  const int sceneries = argc > 1 ? std::atoi(argv[1]) : 500;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 50;
  editor_bench::StartMachine(false);
  const std::filesystem::path dir = editor_bench::FreshFolder("selection");
  for (int i = 1; i <= sceneries; ++i) {
    const std::vector<char> bytes = SceneryBytes("Szenerie Nummer " + std::to_string(i));
    std::ofstream(dir / ("S" + std::to_string(i) + ".KSZ"), std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  roomStore.directory = dir.string();

  std::vector<double> ms;
  for (int r = 0; r < rounds; ++r) {
    std::string name = "S1.KSZ";
    host::testing::PushKey(Key::kEscape);
    const auto start = editor_bench::Clock::now();
    RunSceneryEditor(name);
    ms.push_back(1000.0 * editor_bench::SecondsSince(start));
  }
  std::sort(ms.begin(), ms.end());
  std::printf("selection screen over %d sceneries, %d rounds\n", sceneries, rounds);
  std::printf(
      "  open and leave: median %.2f ms   best %.2f ms   worst %.2f ms   (%.1f us a scenery)\n",
      ms[ms.size() / 2], ms.front(), ms.back(), 1000.0 * ms[ms.size() / 2] / sceneries);
  std::filesystem::remove_all(dir);
}
