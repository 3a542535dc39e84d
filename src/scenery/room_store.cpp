// The editor's room store and its safe save.
#include "scenery/room_store.h"

#include <algorithm>
#include <string_view>

#include "host/host.h"
#include "platform/mouse.h"
#include "platform/pictures.h"

RoomStore roomStore;
int editFieldPattern = 1;

namespace {

constexpr std::string_view kTemporaryExtension = ".XXX";
constexpr std::int16_t kMaxElementCount = 32767;

std::string StorePath(std::string_view name) {
  std::string path = roomStore.directory;
  path += '\\';
  path += name;
  return path;
}

std::string SceneryPath() {
  return StorePath(roomStore.baseName + std::string(kSceneryExtension));
}

RoomSlot* SlotOf(std::uint16_t n) {
  return n >= 1 && n <= kMaxEditorRooms ? &roomStore.slots[n] : nullptr;
}

// The selected room's slot while it has a buffer.
RoomSlot* CurrentSlot() {
  RoomSlot* slot = SlotOf(roomStore.currentRoom);
  return slot != nullptr && !slot->buffer.empty() ? slot : nullptr;
}

void PointAtCurrent(RoomSlot& slot) {
  roomStore.currentInfo = slot.buffer.data();
  roomStore.currentList = slot.buffer.data() + kRoomInfoSize;
}

// Frees a slot's buffer; the current pointers do not outlive it.
void FreeBuffer(RoomSlot& slot) {
  if (!slot.buffer.empty() && roomStore.currentInfo == slot.buffer.data()) {
    roomStore.currentInfo = nullptr;
    roomStore.currentList = nullptr;
  }
  std::vector<std::uint8_t>().swap(slot.buffer);
  slot.capacity = 0;
}

void EmptySlot(RoomSlot& slot) {
  FreeBuffer(slot);
  slot = RoomSlot{};
}

// Reads up to bytes.size() bytes of the old file from offset. got tells how many came; the
// result is true only when every byte came and every file operation succeeded.
bool ReadFromScenery(std::uint32_t offset, std::span<std::uint8_t> bytes, std::size_t& got) {
  got = 0;
  int handle = -1;
  if (host::FileOpen(SceneryPath(), host::OpenMode::Read, handle) != host::kOk) return false;
  bool ok = host::FileSeek(handle, offset) == host::kOk &&
            host::FileRead(handle, bytes, got) == host::kOk;
  ok = host::FileClose(handle) == host::kOk && ok;
  return ok && got == bytes.size();
}

// Fills buffer (100 + 3 x fileElementCount bytes at least) with the room's record. A record
// that is not completely there keeps what came, the rest of its RoomInfo from
// defaultRoomInfo; the result is the number of complete element records.
std::int16_t LoadRecord(const RoomSlot& slot, std::span<std::uint8_t> buffer, bool& complete) {
  const std::size_t size = RoomSize(static_cast<std::size_t>(slot.fileElementCount));
  std::size_t got = 0;
  ReadFromScenery(slot.fileOffset, buffer.first(size), got);
  complete = got == size;
  if (complete) return slot.fileElementCount;
  for (std::size_t i = got; i < kRoomInfoSize; ++i) buffer[i] = defaultRoomInfo[i];
  return static_cast<std::int16_t>(got <= kRoomInfoSize ? 0
                                                        : (got - kRoomInfoSize) / kWallElementSize);
}

void AppendWord(std::vector<std::uint8_t>& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

bool WriteAll(int handle, std::span<const std::uint8_t> bytes) {
  std::size_t written = 0;
  return host::FileWrite(handle, bytes, written) == host::kOk && written == bytes.size();
}

// The room table: startRoomCount 0, roomCount, then the counts.
std::vector<std::uint8_t> RoomTableBytes(std::span<const std::uint16_t> counts) {
  std::vector<std::uint8_t> table;
  AppendWord(table, 0);
  AppendWord(table, static_cast<std::uint16_t>(counts.size()));
  for (std::uint16_t count : counts) AppendWord(table, count);
  return table;
}

// A room's RoomInfo and its elements that lie inside the field, order kept, as the save
// writes them. The room is taken from its buffer, or from the old file; false when its
// record cannot be read completely.
bool RoomRecordForSave(const RoomSlot& slot, std::vector<std::uint8_t>& record,
                       std::uint16_t& kept) {
  std::span<const std::uint8_t> source;
  std::size_t count = 0;
  std::vector<std::uint8_t> fromFile;
  if (!slot.buffer.empty()) {
    source = slot.buffer;
    count = static_cast<std::size_t>(std::max<std::int16_t>(slot.elementCount, 0));
  } else if (slot.fileElementCount < 0 || slot.fileOffset == 0) {
    source = defaultRoomInfo;  // a new room never selected, or released again
  } else {
    count = static_cast<std::size_t>(slot.fileElementCount);
    fromFile.resize(RoomSize(count));
    std::size_t got = 0;
    if (!ReadFromScenery(slot.fileOffset, fromFile, got)) return false;
    source = fromFile;
  }
  record.assign(source.begin(), source.begin() + kRoomInfoSize);
  kept = 0;
  const auto elements = source.subspan(kRoomInfoSize);
  for (std::size_t i = 1; i <= count; ++i) {
    WallElement e = ReadWallElement(elements, i);
    if (e.column > kLastFieldColumn || e.row > kLastFieldRow) continue;
    record.insert(record.end(), {e.column, e.row, e.kind});
    ++kept;
  }
  return true;
}

// Writes the whole scenery into the open temporary file. counts receives what each room
// holds after the elements outside the field were dropped.
bool WriteScenery(int handle, std::vector<std::uint16_t>& counts) {
  const RoomStore& s = roomStore;
  std::vector<std::uint8_t> header(kSceneryMagic.begin(), kSceneryMagic.end());
  AppendWord(header, kEditorFormatVersion);
  header.push_back(static_cast<std::uint8_t>(s.longName.size()));
  header.insert(header.end(), s.longName.begin(), s.longName.end());
  header.insert(header.end(), s.lastClearDate.begin(), s.lastClearDate.end());
  header.insert(header.end(), s.highScores.begin(), s.highScores.end());
  counts.assign(s.roomCount, 0);
  for (std::uint16_t n = 1; n <= s.roomCount; ++n)
    counts[n - 1] = static_cast<std::uint16_t>(std::max<std::int16_t>(s.slots[n].elementCount, 0));
  const std::vector<std::uint8_t> table = RoomTableBytes(counts);
  header.insert(header.end(), table.begin(), table.end());
  if (!WriteAll(handle, header)) return false;

  std::vector<std::uint8_t> record;
  for (std::uint16_t n = 1; n <= s.roomCount; ++n) {
    if (!RoomRecordForSave(s.slots[n], record, counts[n - 1])) return false;
    if (!WriteAll(handle, record)) return false;
  }
  // The rooms may have shrunk: the table again, with the counts as written.
  const auto at = static_cast<std::uint32_t>(RoomTableOffset(s.longName.size()));
  return host::FileSeek(handle, at) == host::kOk && WriteAll(handle, RoomTableBytes(counts));
}

bool SaveAllowed() {
  const RoomStore& s = roomStore;
  if (s.headerStatus != HeaderStatus::Ok) return false;
  if (s.longName.size() > kEditorLongNameLength || s.roomCount > kMaxEditorRooms) return false;
  if (s.newFileName.empty() && s.baseName.empty()) return false;
  for (std::uint16_t n = 1; n <= s.roomCount; ++n)
    if (s.slots[n].damaged) return false;
  return true;
}

}  // namespace

void ResetRoomStore() {
  for (RoomSlot& slot : roomStore.slots) EmptySlot(slot);
  roomStore = RoomStore{};
  editFieldPattern = 1;
}

void ResetStore() {
  for (RoomSlot& slot : roomStore.slots) EmptySlot(slot);
  roomStore.headerStatus = HeaderStatus::Ok;
  roomStore.currentRoom = 0;
  roomStore.currentInfo = nullptr;
  roomStore.currentList = nullptr;
}

HeaderStatus ReadSceneryHeader() {
  RoomStore& s = roomStore;
  ResetStore();
  s.roomCount = 0;
  s.headerStatus = HeaderStatus::Unreadable;
  int handle = -1;
  if (host::FileOpen(SceneryPath(), host::OpenMode::Read, handle) != host::kOk)
    return s.headerStatus;
  // Reads the next bytes.size() bytes; false when they are not all there.
  auto read = [handle](std::span<std::uint8_t> bytes) {
    std::size_t got = 0;
    return host::FileRead(handle, bytes, got) == host::kOk && got == bytes.size();
  };
  std::array<std::uint8_t, kLongNameOffset> start{};
  std::vector<std::uint8_t> rest;
  std::vector<std::uint8_t> counts;
  std::uint32_t fileSize = 0;
  bool ok = read(start);
  std::size_t nameLength = start[kNameLengthOffset];
  if (ok) {
    rest.resize(nameLength + kHighScoreAreaSize + kRoomTableHeaderSize);
    ok = read(rest);
  }
  const std::uint16_t fileRooms =
      ReadWord(rest, nameLength + kHighScoreAreaSize + kRoomCountOffsetInTable);
  if (ok) {
    counts.resize(2 * static_cast<std::size_t>(fileRooms));
    ok = read(counts) && host::FileSize(handle, fileSize) == host::kOk;
  }
  host::FileClose(handle);
  if (!ok) return s.headerStatus;
  for (std::size_t k = 0; k < fileRooms; ++k)
    if (ReadWord(counts, 2 * k) > static_cast<std::uint16_t>(kMaxElementCount))
      return s.headerStatus;  // no file written by a program has so many elements in a room

  s.formatVersion = ReadWord(start, kFormatVersionOffset);
  s.longName.assign(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(nameLength));
  // rest starts with the long name; lastClearDate and the high scores follow it.
  std::copy_n(rest.begin() + static_cast<std::ptrdiff_t>(nameLength), kLastClearDateSize,
              s.lastClearDate.begin());
  std::copy_n(rest.begin() + static_cast<std::ptrdiff_t>(nameLength + kLastClearDateSize),
              kHighScoreBlockSize, s.highScores.begin());
  s.startRoomCount = ReadWord(rest, nameLength + kHighScoreAreaSize);
  s.roomCount = std::min<std::uint16_t>(fileRooms, kMaxEditorRooms);

  std::uint64_t offset = FirstRoomOffset(nameLength, fileRooms);
  for (std::uint16_t n = 1; n <= s.roomCount; ++n) {
    RoomSlot& slot = s.slots[n];
    slot.fileElementCount = static_cast<std::int16_t>(ReadWord(counts, 2 * (n - 1)));
    slot.elementCount = slot.fileElementCount;
    slot.fileOffset = static_cast<std::uint32_t>(offset);
    offset += RoomSize(static_cast<std::size_t>(slot.fileElementCount));
    slot.damaged = offset > fileSize;
  }
  s.headerStatus = nameLength > kEditorLongNameLength ? HeaderStatus::LongNameTooLong
                   : fileRooms > kMaxEditorRooms      ? HeaderStatus::TooManyRooms
                                                      : HeaderStatus::Ok;
  return s.headerStatus;
}

void SelectEditRoom(std::uint16_t& n) {
  RoomStore& s = roomStore;
  if (n > s.roomCount) n = s.roomCount;
  if (n == 0 || n > kMaxEditorRooms) {
    n = 0;
    return;
  }
  RoomSlot& slot = s.slots[n];
  if (slot.buffer.empty()) {
    if (slot.fileElementCount < 0 || slot.fileOffset == 0) {
      slot.elementCount = 0;
      slot.capacity = kRoomBufferStep;
      slot.buffer.assign(RoomSize(slot.capacity), 0);
      std::copy(defaultRoomInfo.begin(), defaultRoomInfo.end(), slot.buffer.begin());
    } else {
      slot.capacity = static_cast<std::uint16_t>(slot.fileElementCount + kRoomBufferStep);
      slot.buffer.assign(RoomSize(slot.capacity), 0);
      bool complete = false;
      slot.elementCount = LoadRecord(slot, slot.buffer, complete);
      if (!complete) slot.damaged = true;
    }
  }
  s.currentRoom = n;
  PointAtCurrent(slot);
}

void ReleaseRoom(std::uint16_t n) {
  if (RoomSlot* slot = SlotOf(n)) FreeBuffer(*slot);
}

std::uint16_t FindElement(int column, int row) {
  const RoomSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  const auto elements = std::span<const std::uint8_t>(slot->buffer).subspan(kRoomInfoSize);
  for (std::uint16_t i = 1; i <= slot->elementCount; ++i) {
    WallElement e = ReadWallElement(elements, i);
    if (e.column == column && e.row == row) return i;
  }
  return 0;
}

std::uint16_t PutElement(WallElement element) {
  RoomSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  if (std::uint16_t at = FindElement(element.column, element.row); at != 0) {
    slot->buffer[kRoomInfoSize + kWallElementSize * (at - 1u) + kElementKindOffset] = element.kind;
    return at;
  }
  if (slot->elementCount >= kMaxElementCount) return 0;
  const auto count = static_cast<std::uint16_t>(slot->elementCount);
  if (slot->capacity <= count) {
    const auto capacity = static_cast<std::uint16_t>(count + kRoomBufferStep);
    std::vector<std::uint8_t> grown(RoomSize(capacity), 0);
    std::copy_n(slot->buffer.begin(), RoomSize(count), grown.begin());
    FreeBuffer(*slot);
    slot->buffer = std::move(grown);
    slot->capacity = capacity;
    PointAtCurrent(*slot);
  }
  WriteWallElement(std::span<std::uint8_t>(slot->buffer).subspan(kRoomInfoSize), count + 1u,
                   element);
  slot->elementCount = static_cast<std::int16_t>(count + 1);
  return static_cast<std::uint16_t>(count + 1);
}

void RemoveElement(int column, int row) {
  RoomSlot* slot = CurrentSlot();
  if (slot == nullptr || slot->elementCount <= 0) return;
  const std::uint16_t at = FindElement(column, row);
  if (at == 0) return;
  const auto first = slot->buffer.begin() + static_cast<std::ptrdiff_t>(RoomSize(at - 1u));
  const auto end =
      slot->buffer.begin() +
      static_cast<std::ptrdiff_t>(RoomSize(static_cast<std::size_t>(slot->elementCount)));
  std::copy(first + kWallElementSize, end, first);
  slot->elementCount = static_cast<std::int16_t>(slot->elementCount - 1);
}

void ClearRoom() {
  if (RoomSlot* slot = CurrentSlot()) slot->elementCount = 0;
}

WallElement EditElement(std::uint16_t position) {
  const RoomSlot* slot = CurrentSlot();
  if (slot == nullptr || position == 0 || position > slot->elementCount) return {0, 0, 0};
  return ReadWallElement(std::span<const std::uint8_t>(slot->buffer).subspan(kRoomInfoSize),
                         position);
}

void SetEditElement(std::uint16_t position, WallElement element) {
  RoomSlot* slot = CurrentSlot();
  if (slot == nullptr || position == 0 || position > slot->elementCount) return;
  WriteWallElement(std::span<std::uint8_t>(slot->buffer).subspan(kRoomInfoSize), position, element);
}

std::uint16_t EditElementCount() {
  const RoomSlot* slot = CurrentSlot();
  return slot == nullptr
             ? 0
             : static_cast<std::uint16_t>(std::max<std::int16_t>(slot->elementCount, 0));
}

std::span<std::uint8_t> CurrentEditInfo() {
  RoomSlot* slot = CurrentSlot();
  if (slot == nullptr) return {};
  return std::span<std::uint8_t>(slot->buffer).first(kRoomInfoSize);
}

void InsertRoom(std::uint16_t a) {
  RoomStore& s = roomStore;
  if (a < 1 || a >= kMaxEditorRooms || s.roomCount >= kMaxEditorRooms || a > s.roomCount + 1)
    return;
  for (std::uint16_t n = s.roomCount; n >= a; --n) s.slots[n + 1u] = std::move(s.slots[n]);
  s.slots[a] = RoomSlot{};
  ++s.roomCount;
}

void AppendRoom() {
  RoomStore& s = roomStore;
  if (s.roomCount >= kMaxEditorRooms) return;
  ++s.roomCount;
  EmptySlot(s.slots[s.roomCount]);
}

void DeleteRoom(std::uint16_t a) {
  RoomStore& s = roomStore;
  if (a < 1 || a > s.roomCount) return;
  FreeBuffer(s.slots[a]);
  for (std::uint16_t n = a; n < s.roomCount; ++n) s.slots[n] = std::move(s.slots[n + 1u]);
  s.slots[s.roomCount] = RoomSlot{};
  --s.roomCount;
}

void SwapRooms(std::uint16_t a, std::uint16_t b) {
  RoomStore& s = roomStore;
  if (a < 1 || a > s.roomCount || b < 1 || b > s.roomCount) return;
  std::swap(s.slots[a], s.slots[b]);
}

bool SaveScenery() {
  RoomStore& s = roomStore;
  if (!SaveAllowed()) return false;
  const bool newScenery = !s.newFileName.empty();
  const std::string& name = newScenery ? s.newFileName : s.baseName;
  const std::string temporary = StorePath(name + std::string(kTemporaryExtension));
  const std::string target = StorePath(name + std::string(kSceneryExtension));
  if (newScenery && host::FileExists(target)) return false;

  int handle = -1;
  if (host::FileCreate(temporary, handle) != host::kOk) {
    host::FileDelete(temporary);
    return false;
  }
  std::vector<std::uint16_t> counts;
  bool ok = WriteScenery(handle, counts) && host::FileFlush(handle) == host::kOk;
  ok = host::FileClose(handle) == host::kOk && ok;
  if (ok) {
    // A new scenery never takes the place of a file, whatever the case of its name.
    ok = newScenery ? !host::FileExists(target) && host::FileRename(temporary, target) == host::kOk
                    : host::FileReplace(temporary, target) == host::kOk;
  }
  if (!ok) {
    host::FileDelete(temporary);
    return false;
  }
  // The new file is in place. Should the directory not reach the disk now, a crash can
  // only bring back the old complete file, so the save stands either way.
  host::DirectoryFlush(s.directory);

  for (RoomSlot& slot : s.slots) FreeBuffer(slot);
  if (newScenery) {
    s.formatVersion = kEditorFormatVersion;
    s.startRoomCount = 0;
    for (std::uint16_t n = 1; n <= s.roomCount; ++n)
      s.slots[n].elementCount = static_cast<std::int16_t>(counts[n - 1]);
  } else {
    ResetStore();
    ReadSceneryHeader();
  }
  return true;
}

int ElementTile(std::uint8_t kind) {
  return ElementPicture(kind);
}

void DrawEditElement(std::uint16_t i) {
  if (i == 0 || i > EditElementCount()) return;
  const WallElement e = EditElement(i);
  if (e.column > kLastFieldColumn || e.row > kLastFieldRow) return;
  const int tile = ElementTile(e.kind);
  if (tile != 0) DrawWallPicture(e.column, e.row, tile, 7);
}

void RedrawEditField() {
  const bool shown = MousePresent;
  if (shown) HideMouse();
  FillPattern(0, 0, kLastFieldColumn, kLastFieldRow, editFieldPattern, 1);
  const std::uint16_t count = EditElementCount();
  for (std::uint16_t i = 1; i <= count; ++i) DrawEditElement(i);
  if (shown) ShowMouse();
}
