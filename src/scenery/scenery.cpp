#include "scenery/scenery.h"

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

#include "host/cp437.h"
#include "host/host.h"
#include "host/texts.h"
#include "program/program.h"

bool sceneryLoaded = false;
std::string sceneryFileName;
std::uint16_t formatVersion = 0;
std::uint16_t loadedRoom = 0;

namespace {

// The offsets below count from the start of this block; it is empty while nothing is loaded.
std::vector<std::uint8_t> block;
// Counts the loads and releases of the block.
std::uint32_t sceneryGeneration = 0;
std::size_t nameLength = 0;
std::size_t roomTableAt = 0;    // offset of the room table in the block
std::size_t roomInfoAt = 0;     // offset of the current room's RoomInfo
std::size_t elementsCount = 0;  // elements of the current room
// The loaded file's header and room table as read.
std::vector<std::uint8_t> loadedHead;

std::span<const std::uint8_t> Block() {
  return block;
}

std::uint16_t TableWord(std::size_t offsetInTable) {
  return ReadWord(Block(), roomTableAt + offsetInTable);
}

// Reads the whole file into block; false when it cannot be read or is not one the game
// can play. The file is closed in every case.
bool ReadSceneryFile(std::string_view name) {
  int handle = 0;
  if (host::FileOpen(name, host::OpenMode::Read, handle) != host::kOk) return false;
  auto finish = [handle](bool ok) {
    host::FileClose(handle);
    return ok;
  };

  std::array<std::uint8_t, 2> magic{};
  std::size_t got = 0;
  if (host::FileRead(handle, magic, got) != host::kOk || got != magic.size() ||
      magic != kSceneryMagic)
    return finish(false);

  std::uint32_t size = 0;
  if (host::FileSize(handle, size) != host::kOk || size > kMaxScenerySize) return finish(false);

  try {
    block.assign(size, 0);
  } catch (const std::bad_alloc&) {
    host::FileClose(handle);
    FatalStop(texts::T("console.no_memory"), true);
  }

  if (host::FileSeek(handle, 0) != host::kOk) return finish(false);
  std::size_t filled = 0;
  while (filled < block.size()) {
    std::size_t part = 0;
    if (host::FileRead(handle, std::span(block).subspan(filled), part) != host::kOk || part == 0)
      return finish(false);
    filled += part;
  }
  return finish(SceneryBlockUsable(block));
}

// The block just read becomes the held scenery.
void TakeLoadedBlock();

}  // namespace

// Adds up the room sizes from the file's own counts and requires the sum to fit. The accessors
// rely on this when they cut views out of the block. Bytes after the last room are accepted.
bool SceneryBlockUsable(std::span<const std::uint8_t> bytes) {
  if (bytes.size() > kMaxScenerySize || bytes.size() < kLongNameOffset) return false;
  if (bytes[0] != kSceneryMagic[0] || bytes[1] != kSceneryMagic[1]) return false;
  std::size_t n = bytes[kNameLengthOffset];
  std::size_t table = RoomTableOffset(n);
  // Each length is proved before the field behind it is read: first the table's header, then the
  // room count, then the element counts.
  if (bytes.size() < table + kRoomTableHeaderSize) return false;
  std::size_t rooms = ReadWord(bytes, table + kRoomCountOffsetInTable);
  // A scenery without rooms is refused, so LocateRoom can always settle on room 1.
  if (rooms == 0 || bytes.size() < FirstRoomOffset(n, rooms)) return false;
  std::size_t end = FirstRoomOffset(n, rooms);
  for (std::size_t k = 1; k <= rooms; ++k) {
    end += RoomSize(ReadWord(bytes, ElementCountOffset(n, k)));
    if (end > bytes.size()) return false;
  }
  return true;
}

void LoadScenery(std::string_view name) {
  if (sceneryLoaded) ReleaseScenery();
  // Copied before it is stored: name may be a view of sceneryFileName itself.
  std::string newName(name);
  sceneryFileName = std::move(newName);
  if (sceneryFileName.empty() || !ReadSceneryFile(sceneryFileName)) {
    ReleaseScenery();
    return;
  }
  TakeLoadedBlock();
}

void LoadSceneryBytes(std::span<const std::uint8_t> bytes) {
  if (sceneryLoaded) ReleaseScenery();
  sceneryFileName.clear();
  if (!SceneryBlockUsable(bytes)) return;
  block.assign(bytes.begin(), bytes.end());
  TakeLoadedBlock();
}

namespace {

void TakeLoadedBlock() {
  formatVersion = ReadWord(Block(), kFormatVersionOffset);
  nameLength = block[kNameLengthOffset];
  roomTableAt = RoomTableOffset(nameLength);
  sceneryLoaded = true;
  const std::size_t headSize =
      FirstRoomOffset(nameLength, ReadWord(Block(), roomTableAt + kRoomCountOffsetInTable));
  loadedHead.assign(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(headSize));
  if (startRoomCount() == 0)
    WriteWord(block, roomTableAt + kStartRoomCountOffsetInTable, roomCount());
  LocateRoom(1);
  ++sceneryGeneration;  // the high-score records follow
}

}  // namespace

// Out-of-range numbers are clamped: with 5 rooms, 9 selects room 5 and 0 selects room 1.
void LocateRoom(int r) {
  if (!sceneryLoaded) return;
  int rooms = roomCount();
  if (r > rooms) r = rooms;
  if (r < 1) r = 1;
  std::size_t offset = RoomTableSize(static_cast<std::size_t>(rooms));
  // Records vary in length, so the earlier ones are summed. If rooms 1 and 2 have 20 and 5
  // elements, room 3 starts 160 + 115 = 275 bytes after the first.
  for (int j = 1; j < r; ++j) offset += RoomSize(elementCount(j));
  roomInfoAt = roomTableAt + offset;
  elementsCount = elementCount(r);
  loadedRoom = static_cast<std::uint16_t>(r);
}

void ReleaseScenery() {
  // Swapping with an empty vector gives the memory back, which clear() need not do.
  std::vector<std::uint8_t>().swap(block);
  std::vector<std::uint8_t>().swap(loadedHead);
  sceneryLoaded = false;
  formatVersion = 0;
  loadedRoom = 0;
  nameLength = roomTableAt = roomInfoAt = elementsCount = 0;
  ++sceneryGeneration;  // the high-score records follow
}

std::span<const std::uint8_t> SceneryBlock() {
  return Block();
}

std::string_view longName() {
  if (!sceneryLoaded) return {};
  return {reinterpret_cast<const char*>(block.data() + kLongNameOffset), nameLength};
}

std::uint16_t startRoomCount() {
  return sceneryLoaded ? TableWord(kStartRoomCountOffsetInTable) : std::uint16_t{0};
}

std::uint16_t roomCount() {
  return sceneryLoaded ? TableWord(kRoomCountOffsetInTable) : std::uint16_t{0};
}

std::uint16_t elementCount(int r) {
  if (!sceneryLoaded || r < 1 || r > roomCount()) return 0;
  // Counts are 16-bit words for rooms numbered from 1, so room 3 has its word 4 bytes into the
  // list.
  return TableWord(kElementCountsOffsetInTable + 2 * static_cast<std::size_t>(r - 1));
}

std::span<const std::uint8_t> currentRoomInfo() {
  if (!sceneryLoaded) return {};
  return Block().subspan(roomInfoAt, kRoomInfoSize);
}

std::span<const std::uint8_t> currentElements() {
  if (!sceneryLoaded) return {};
  return Block().subspan(roomInfoAt + kRoomInfoSize, elementsCount * kWallElementSize);
}

std::uint16_t currentElementCount() {
  return static_cast<std::uint16_t>(elementsCount);
}

WallElement CurrentElement(int position) {
  // Caught before the cast, which would turn a negative position into a huge one.
  if (position < 1) return {0, 0, 0};
  return ReadWallElement(currentElements(), static_cast<std::size_t>(position));
}

// Compare it for equality only: loading over a loaded scenery raises it twice, once for the
// release and once for the load.
std::uint32_t SceneryGeneration() {
  return sceneryGeneration;
}

// Writing through this view changes the block in memory, not the file.
std::span<std::uint8_t> SceneryHighScoreArea() {
  if (!sceneryLoaded) return {};
  return std::span(block).subspan(LastClearDateOffset(nameLength), kHighScoreAreaSize);
}

// Moves the handle's file position, so a caller must seek before its next read or write.
bool HandleHoldsLoadedScenery(int handle) {
  if (!sceneryLoaded || loadedHead.size() < kLongNameOffset) return false;
  std::vector<std::uint8_t> head(loadedHead.size());
  std::size_t got = 0;
  std::uint32_t size = 0;
  if (host::FileSeek(handle, 0) != host::kOk || host::FileRead(handle, head, got) != host::kOk ||
      got != head.size() || host::FileSize(handle, size) != host::kOk ||
      size < LastClearDateOffset(nameLength) + kHighScoreAreaSize)
    return false;
  // Even the same file (same device and inode) may have been rewritten in place by another
  // program: only the loaded scenery's own header and room table say that it still is it.
  const std::size_t areaFrom = LastClearDateOffset(nameLength);
  const std::size_t areaTo = areaFrom + kHighScoreAreaSize;
  // The high-score area between the two ranges is left out, because it may rightly differ from
  // what was loaded.
  return std::equal(head.begin(), head.begin() + static_cast<std::ptrdiff_t>(areaFrom),
                    loadedHead.begin()) &&
         std::equal(head.begin() + static_cast<std::ptrdiff_t>(areaTo), head.end(),
                    loadedHead.begin() + static_cast<std::ptrdiff_t>(areaTo));
}

void ResetSceneryState() {
  ReleaseScenery();  // the high-score records then point at no area
  sceneryFileName.clear();
}
