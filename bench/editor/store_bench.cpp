// Benchmark of the editor's room store.
//
//   kelvo_store_bench [directory] [rounds]
//
// Writes a scenery of 200 rooms and about 40 KiB (34 elements a room) into directory (a
// fresh folder under /tmp by default) and times, over rounds repetitions (default 200):
//  - the header read (ResetStore + ReadSceneryHeader), which reads no room;
//  - a full save with no room in memory (every room copied from the old file, as the
//    change of the long name does);
//  - a full save with all 200 rooms in memory and edited.
// A save includes writing the temporary file, flushing it to the disk, the rename over the
// old file, the directory's flush and the header read of the new file, so its time is
// mostly the disk's flush; on a tmpfs directory (/dev/shm) the flushes cost nothing and the
// time is the store's own work.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "scenery/format.h"
#include "scenery/room_store.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRooms = 200;
constexpr int kElementsPerRoom = 34;

std::vector<std::uint8_t> BenchScenery() {
  const std::string name = "Messkulisse";
  std::vector<std::uint8_t> out(FirstRoomOffset(name.size(), kRooms), 0);
  out[0] = 'Q';
  out[1] = 'X';
  WriteWord(out, kFormatVersionOffset, kEditorFormatVersion);
  out[kNameLengthOffset] = static_cast<std::uint8_t>(name.size());
  std::copy(name.begin(), name.end(), out.begin() + kLongNameOffset);
  WriteWord(out, RoomTableOffset(name.size()) + kRoomCountOffsetInTable, kRooms);
  for (int k = 1; k <= kRooms; ++k) {
    WriteWord(out, ElementCountOffset(name.size(), static_cast<std::size_t>(k)), kElementsPerRoom);
    out.insert(out.end(), defaultRoomInfo.begin(), defaultRoomInfo.end());
    for (int i = 0; i < kElementsPerRoom; ++i)
      out.insert(out.end(), {static_cast<std::uint8_t>(i * 2), static_cast<std::uint8_t>(k % 40),
                             static_cast<std::uint8_t>(i % 6)});
  }
  return out;
}

struct Figures {
  double median, best, worst;
};

// Times step after an untimed prepare, rounds times.
template <typename Prepare, typename Step>
Figures Time(int rounds, Prepare prepare, Step step) {
  std::vector<double> us;
  for (int r = 0; r < rounds; ++r) {
    prepare();
    const auto start = Clock::now();
    step();
    us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  std::sort(us.begin(), us.end());
  return {us[us.size() / 2], us.front(), us.back()};
}

void Print(const char* what, Figures f) {
  std::printf("%-44s median %9.1f us   best %9.1f us   worst %9.1f us\n", what, f.median, f.best,
              f.worst);
}

}  // namespace

int main(int argc, char** argv) {
  std::string directory;
  bool own = false;
  if (argc > 1) {
    directory = argv[1];
  } else {
    std::string pattern = "/tmp/kelvo-store-bench-XXXXXX";
    if (!mkdtemp(pattern.data())) return 1;
    directory = pattern;
    own = true;
  }
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;
  const std::vector<std::uint8_t> bytes = BenchScenery();
  {
    std::ofstream out(std::filesystem::path(directory) / "BENCH.KSZ", std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  std::printf("scenery: %d rooms, %zu bytes, in %s, %d rounds\n", kRooms, bytes.size(),
              directory.c_str(), rounds);

  ResetRoomStore();
  roomStore.directory = directory;
  roomStore.fileName = "BENCH.KSZ";
  bool ok = true;
  auto open = [] {
    ResetStore();
    ReadSceneryHeader();
  };
  Print("header read", Time(
                           rounds, [] { ResetStore(); },
                           [&] { ok = ReadSceneryHeader() == HeaderStatus::Ok && ok; }));
  Print("save, no room in memory", Time(rounds, open, [&] { ok = SaveScenery() && ok; }));
  Print("save, all rooms in memory and edited", Time(
                                                    rounds,
                                                    [&] {
                                                      open();
                                                      for (std::uint16_t n = 1; n <= kRooms; ++n) {
                                                        std::uint16_t room = n;
                                                        SelectEditRoom(room);
                                                        PutElement({69, 39, 0});
                                                        RemoveElement(69, 39);
                                                      }
                                                    },
                                                    [&] { ok = SaveScenery() && ok; }));
  ResetRoomStore();
  if (own) std::filesystem::remove_all(directory);
  if (!ok) std::printf("a step failed\n");
  return ok ? 0 : 1;
}
