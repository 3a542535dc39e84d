// The editor's room store: the fuzzer's bytes as a scenery file in a folder of its own.
// Its header and room table are read, every room is selected, and the scenery is saved
// back in place. A save either refuses, leaving the file and the store as they were, or
// puts a file there that reads back with the same header (in the editor's format version)
// and the same rooms, less the elements that lay outside the field.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/mouse.h"
#include "scenery/format.h"
#include "scenery/room_store.h"

namespace {

constexpr const char* kFolder = "STORE";
constexpr const char* kFile = "STORE/FUZZ.KSZ";

// A room as the store shows it once selected: its RoomInfo and its element records.
struct HeldRoom {
  std::vector<std::uint8_t> info;
  std::vector<WallElement> elements;
};

bool Same(const WallElement& a, const WallElement& b) {
  return a.column == b.column && a.row == b.row && a.kind == b.kind;
}

bool InsideTheField(const WallElement& e) {
  return e.column <= kLastFieldColumn && e.row <= kLastFieldRow;
}

// Selects rooms 1..roomCount in turn and gives what each shows.
std::vector<HeldRoom> SelectEveryRoom() {
  std::vector<HeldRoom> rooms;
  for (std::uint16_t r = 1; r <= roomStore.roomCount; ++r) {
    std::uint16_t n = r;
    SelectEditRoom(n);
    if (n != r || roomStore.currentRoom != r) std::abort();
    const auto info = CurrentEditInfo();
    if (info.size() != kRoomInfoSize) std::abort();
    HeldRoom held{{info.begin(), info.end()}, {}};
    for (std::uint16_t i = 1; i <= EditElementCount(); ++i) held.elements.push_back(EditElement(i));
    rooms.push_back(std::move(held));
  }
  // Beyond the last room the selection stays inside the scenery.
  std::uint16_t beyond = static_cast<std::uint16_t>(roomStore.roomCount + 1);
  SelectEditRoom(beyond);
  if (beyond != roomStore.roomCount) std::abort();
  return rooms;
}

std::vector<std::uint8_t> FileBytes() {
  std::vector<std::uint8_t> bytes(std::filesystem::file_size(kFile));
  std::FILE* file = std::fopen(kFile, "rb");
  if (file == nullptr || std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size())
    std::abort();
  std::fclose(file);
  return bytes;
}

void OnlyTheSceneryIsLeft() {
  for (const auto& entry : std::filesystem::directory_iterator(kFolder))
    if (entry.path().filename() != "FUZZ.KSZ") std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartFuzzMachine();
  InitMouse();
  MousePresent = false;
  std::filesystem::create_directory(kFolder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::WriteInput(kFile, fuzz::Bytes(data, size));
  ResetRoomStore();
  roomStore.directory = kFolder;
  roomStore.fileName = "FUZZ.KSZ";
  const HeaderStatus status = ReadSceneryHeader();
  if (roomStore.roomCount > kMaxEditorRooms) std::abort();
  if (status == HeaderStatus::Unreadable && roomStore.roomCount != 0) std::abort();
  const std::vector<HeldRoom> rooms = SelectEveryRoom();

  const RoomStore before = roomStore;
  if (!SaveScenery()) {
    if (!(roomStore == before) || FileBytes() != std::vector<std::uint8_t>(data, data + size))
      std::abort();
    OnlyTheSceneryIsLeft();
    ResetRoomStore();
    return 0;
  }
  // Saved: only a scenery the store holds whole may be written.
  if (status != HeaderStatus::Ok) std::abort();
  OnlyTheSceneryIsLeft();
  if (roomStore.headerStatus != HeaderStatus::Ok || roomStore.roomCount != before.roomCount ||
      roomStore.formatVersion != kEditorFormatVersion || roomStore.longName != before.longName ||
      roomStore.lastClearDate != before.lastClearDate || roomStore.highScores != before.highScores)
    std::abort();
  for (std::uint16_t r = 1; r <= roomStore.roomCount; ++r)
    if (roomStore.slots[r].damaged) std::abort();
  const std::vector<HeldRoom> back = SelectEveryRoom();
  if (back.size() != rooms.size()) std::abort();
  for (std::size_t r = 0; r < rooms.size(); ++r) {
    if (back[r].info != rooms[r].info) std::abort();
    std::size_t i = 0;
    for (const WallElement& e : rooms[r].elements) {
      if (!InsideTheField(e)) continue;
      if (i == back[r].elements.size() || !Same(back[r].elements[i], e)) std::abort();
      ++i;
    }
    if (i != back[r].elements.size()) std::abort();
  }
  ResetRoomStore();
  return 0;
}
