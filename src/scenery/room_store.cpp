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
constexpr std::size_t kDigestChunk = 16384;

SaveFailure lastFailure = SaveFailure::None;
std::uint16_t lastFailureRoom = 0;

// The path of the scenery's own file; empty when its name could step out of the directory.
std::string SceneryPath() {
  return host::ChildPath(roomStore.directory, roomStore.fileName);
}

// The name without its extension (cut at the last ".").
std::string_view StemOf(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? name : name.substr(0, dot);
}

RoomSlot* SlotOf(std::uint16_t n) {
  return n >= 1 && n <= kMaxEditorRooms ? &roomStore.slots[n] : nullptr;
}

// The selected room's slot while it is in memory.
RoomSlot* CurrentSlot() {
  RoomSlot* slot = SlotOf(roomStore.currentRoom);
  return slot != nullptr && slot->InMemory() ? slot : nullptr;
}

void FreeBuffer(RoomSlot& slot) {
  std::vector<std::uint8_t>().swap(slot.buffer);
  slot.capacity = 0;
}

// Closes the held file. A handle the machine has given to another file since (a machine
// reset closes every file) is left alone.
void ReleaseHeldFile() {
  RoomStore& s = roomStore;
  if (s.heldHandle >= 0) {
    host::FileIdentity now{};
    if (host::HandleIdentity(s.heldHandle, now) == host::kOk && now.SameFile(s.heldIdentity))
      host::FileClose(s.heldHandle);
  }
  s.heldHandle = -1;
  s.heldIdentity = {};
  s.heldSize = 0;
  s.heldDigest = 0;
  s.heldNameLength = 0;
}

// Reads up to bytes.size() bytes of the held file from offset. got tells how many came;
// the result is true only when every byte came and every file operation succeeded.
bool ReadFromHeld(std::uint32_t offset, std::span<std::uint8_t> bytes, std::size_t& got) {
  got = 0;
  const int handle = roomStore.heldHandle;
  if (handle < 0) return false;
  std::size_t filled = 0;
  if (host::FileSeek(handle, offset) != host::kOk) return false;
  while (filled < bytes.size()) {
    std::size_t part = 0;
    if (host::FileRead(handle, bytes.subspan(filled), part) != host::kOk) break;
    if (part == 0) break;
    filled += part;
  }
  got = filled;
  return got == bytes.size();
}

// FNV-1a over every byte of the held file except the high-score area of a scenery whose
// long name has nameLength characters; false when the file cannot be read to its end.
bool DigestOfHeld(std::size_t nameLength, std::uint32_t size, std::uint64_t& digest) {
  const std::size_t areaFrom = LastClearDateOffset(nameLength);
  const std::size_t areaTo = areaFrom + kHighScoreAreaSize;
  std::vector<std::uint8_t> chunk(kDigestChunk);
  std::uint64_t h = 14695981039346656037ull;
  for (std::uint32_t at = 0; at < size;) {
    const std::size_t want = std::min<std::size_t>(chunk.size(), size - at);
    std::size_t got = 0;
    if (!ReadFromHeld(at, std::span(chunk).first(want), got)) return false;
    for (std::size_t i = 0; i < want; ++i) {
      const std::size_t offset = at + i;
      if (offset >= areaFrom && offset < areaTo) continue;
      h = (h ^ chunk[i]) * 1099511628211ull;
    }
    at += static_cast<std::uint32_t>(want);
  }
  digest = h;
  return true;
}

// The held file is still the file at the scenery's name, and nothing outside its
// high-score area changed since the header was read.
bool HeldFileUnchanged() {
  const RoomStore& s = roomStore;
  if (s.heldHandle < 0) return false;
  host::FileIdentity atName{}, held{};
  if (host::PathIdentity(SceneryPath(), atName) != host::kOk ||
      host::HandleIdentity(s.heldHandle, held) != host::kOk)
    return false;
  if (!atName.SameFile(s.heldIdentity) || !held.SameFile(s.heldIdentity)) return false;
  std::uint32_t size = 0;
  if (host::FileSize(s.heldHandle, size) != host::kOk || size != s.heldSize) return false;
  std::uint64_t digest = 0;
  return DigestOfHeld(s.heldNameLength, size, digest) && digest == s.heldDigest;
}

// Fills buffer (100 + 3 x record.elementCount bytes at least) with the room's record. A
// record that is not completely there keeps what came, the rest of its RoomInfo from
// defaultRoomInfo; the result is the number of complete element records.
std::uint16_t LoadRecord(const FileRecord& record, std::span<std::uint8_t> buffer, bool& complete) {
  const std::size_t size = RoomSize(record.elementCount);
  std::size_t got = 0;
  ReadFromHeld(record.offset, buffer.first(size), got);
  complete = got == size;
  if (complete) return record.elementCount;
  for (std::size_t i = got; i < kRoomInfoSize; ++i) buffer[i] = defaultRoomInfo[i];
  return static_cast<std::uint16_t>(
      got <= kRoomInfoSize ? 0 : (got - kRoomInfoSize) / kWallElementSize);
}

void AppendWord(std::vector<std::uint8_t>& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Writes every byte; the host's result code, kDiskFull for a short write.
int WriteAll(int handle, std::span<const std::uint8_t> bytes) {
  std::size_t written = 0;
  const int result = host::FileWrite(handle, bytes, written);
  if (result != host::kOk) return result;
  return written == bytes.size() ? host::kOk : host::kDiskFull;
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
  if (slot.InMemory()) {
    source = slot.buffer;
    count = slot.elementCount;
  } else if (!slot.record) {
    source = defaultRoomInfo;  // a new room never selected, or released again
  } else {
    count = slot.record->elementCount;
    fromFile.resize(RoomSize(count));
    std::size_t got = 0;
    if (!ReadFromHeld(slot.record->offset, fromFile, got)) return false;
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

SaveFailure ResultFailure(int result) {
  switch (result) {
    case host::kOk:
      return SaveFailure::None;
    case host::kDiskFull:
      return SaveFailure::DiskFull;
    case host::kAccessDenied:
      return SaveFailure::NotWritable;
    case host::kFileExists:
      return SaveFailure::NameTaken;
    case host::kLockViolation:
      return SaveFailure::Busy;
    default:
      return SaveFailure::Failed;
  }
}

// How a save went so far: the first failure ends it.
struct SaveRun {
  SaveFailure failure = SaveFailure::None;
  std::uint16_t room = 0;  // the room that could not be read
  std::uint64_t size = 0;  // bytes written

  bool Fail(SaveFailure why) {
    if (failure == SaveFailure::None) failure = why;
    return false;
  }
  bool Written(int result, std::size_t bytes) {
    if (result == host::kOk) {
      size += bytes;
      return true;
    }
    return Fail(ResultFailure(result));
  }
};

// Writes the whole scenery into the open temporary file, with highScoreArea (lastClearDate
// and the list) after the long name. counts receives what each room holds after the
// elements outside the field were dropped.
bool WriteScenery(int handle, std::span<const std::uint8_t> highScoreArea,
                  std::vector<std::uint16_t>& counts, SaveRun& run) {
  const RoomStore& s = roomStore;
  std::vector<std::uint8_t> header(kSceneryMagic.begin(), kSceneryMagic.end());
  AppendWord(header, kEditorFormatVersion);
  header.push_back(static_cast<std::uint8_t>(s.longName.size()));
  header.insert(header.end(), s.longName.begin(), s.longName.end());
  header.insert(header.end(), highScoreArea.begin(), highScoreArea.end());
  counts.assign(s.roomCount, 0);
  for (std::uint16_t n = 1; n <= s.roomCount; ++n) counts[n - 1] = s.slots[n].elementCount;
  const std::vector<std::uint8_t> table = RoomTableBytes(counts);
  header.insert(header.end(), table.begin(), table.end());
  if (!run.Written(WriteAll(handle, header), header.size())) return false;

  std::vector<std::uint8_t> record;
  for (std::uint16_t n = 1; n <= s.roomCount; ++n) {
    if (!RoomRecordForSave(s.slots[n], record, counts[n - 1])) {
      run.room = n;
      return run.Fail(SaveFailure::DamagedRoom);
    }
    if (!run.Written(WriteAll(handle, record), record.size())) return false;
    // The game holds a scenery in one block of less than 64 KiB.
    if (run.size > kMaxScenerySize) return run.Fail(SaveFailure::TooLarge);
  }
  // The rooms may have shrunk: the table again, with the counts as written.
  const auto at = static_cast<std::uint32_t>(RoomTableOffset(s.longName.size()));
  if (host::FileSeek(handle, at) != host::kOk) return run.Fail(SaveFailure::Failed);
  return run.Written(WriteAll(handle, RoomTableBytes(counts)), 0);
}

// The high-score area the save writes: for an existing scenery the one in its file as it
// is now (a second Kelvo may have written its list meanwhile), for a new one the store's.
bool HighScoreAreaForSave(std::array<std::uint8_t, kHighScoreAreaSize>& area) {
  const RoomStore& s = roomStore;
  if (!s.newFileName.empty()) {
    std::copy(s.lastClearDate.begin(), s.lastClearDate.end(), area.begin());
    std::copy(s.highScores.begin(), s.highScores.end(), area.begin() + kLastClearDateSize);
    return true;
  }
  std::size_t got = 0;
  return ReadFromHeld(static_cast<std::uint32_t>(LastClearDateOffset(s.heldNameLength)), area, got);
}

}  // namespace

void ResetRoomStore() {
  ReleaseHeldFile();
  roomStore = RoomStore{};
  editFieldPattern = 1;
  lastFailure = SaveFailure::None;
  lastFailureRoom = 0;
}

void ResetStore() {
  ReleaseHeldFile();
  for (RoomSlot& slot : roomStore.slots) slot = RoomSlot{};
  roomStore.headerStatus = HeaderStatus::Ok;
  roomStore.currentRoom = 0;
}

HeaderStatus ReadSceneryHeader() {
  RoomStore& s = roomStore;
  ResetStore();
  s.roomCount = 0;
  s.headerStatus = HeaderStatus::Unreadable;
  const std::string path = SceneryPath();
  int handle = -1;
  if (path.empty() || host::FileOpen(path, host::OpenMode::Read, handle) != host::kOk)
    return s.headerStatus;
  s.heldHandle = handle;
  // Reads the next bytes.size() bytes; false when they are not all there.
  auto read = [handle](std::span<std::uint8_t> bytes) {
    std::size_t got = 0;
    return host::FileRead(handle, bytes, got) == host::kOk && got == bytes.size();
  };
  std::array<std::uint8_t, kLongNameOffset> start{};
  std::vector<std::uint8_t> rest;
  std::vector<std::uint8_t> counts;
  std::uint32_t fileSize = 0;
  bool ok = host::HandleIdentity(handle, s.heldIdentity) == host::kOk &&
            host::FileSize(handle, fileSize) == host::kOk && read(start);
  std::size_t nameLength = start[kNameLengthOffset];
  if (ok) {
    rest.resize(nameLength + kHighScoreAreaSize + kRoomTableHeaderSize);
    ok = read(rest);
  }
  const std::uint16_t fileRooms =
      ReadWord(rest, nameLength + kHighScoreAreaSize + kRoomCountOffsetInTable);
  // A scenery the game cannot load (64 KiB or more) is not read further: nothing a save
  // could write would hold it, and a huge file is never read whole.
  if (ok && fileSize > kMaxScenerySize) {
    ReleaseHeldFile();
    s.headerStatus = HeaderStatus::TooLarge;
    return s.headerStatus;
  }
  if (ok) {
    counts.resize(2 * static_cast<std::size_t>(fileRooms));
    ok = read(counts) && DigestOfHeld(nameLength, fileSize, s.heldDigest);
  }
  for (std::size_t k = 0; ok && k < fileRooms; ++k)
    if (ReadWord(counts, 2 * k) > kMaxRoomElements)
      ok = false;  // no file written by a program has so many elements in a room
  if (!ok) {
    ReleaseHeldFile();
    return s.headerStatus;
  }
  s.heldSize = fileSize;
  s.heldNameLength = nameLength;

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
    const FileRecord record{static_cast<std::uint32_t>(offset), ReadWord(counts, 2 * (n - 1))};
    slot.record = record;
    slot.elementCount = record.elementCount;
    offset += RoomSize(record.elementCount);
    slot.damaged = offset > fileSize;
  }
  s.headerStatus = nameLength > kEditorLongNameLength ? HeaderStatus::LongNameTooLong
                   : fileRooms > kMaxEditorRooms      ? HeaderStatus::TooManyRooms
                                                      : HeaderStatus::Ok;
  return s.headerStatus;
}

bool StoreHasEdits() {
  const RoomStore& s = roomStore;
  if (s.heldHandle < 0) return s.roomCount > 0;
  if (s.longName.size() != s.heldNameLength) return true;
  std::uint16_t fileRooms = 0;
  std::vector<std::uint8_t> record;
  std::uint64_t expected = 0;
  for (std::uint16_t n = 1; n <= s.roomCount; ++n) {
    const RoomSlot& slot = s.slots[n];
    if (!slot.record) return true;  // a new room
    if (n == 1) expected = slot.record->offset;
    if (slot.record->offset != expected) return true;  // moved, or a room before it went
    expected += RoomSize(slot.record->elementCount);
    ++fileRooms;
    if (!slot.InMemory()) continue;
    if (slot.elementCount != slot.record->elementCount) return true;
    record.resize(RoomSize(slot.record->elementCount));
    std::size_t got = 0;
    if (!ReadFromHeld(slot.record->offset, record, got)) return true;
    if (!std::equal(record.begin(), record.end(), slot.buffer.begin())) return true;
  }
  // Rooms deleted at the end: the file's table counts more.
  std::array<std::uint8_t, 2> word{};
  std::size_t got = 0;
  const auto at = RoomTableOffset(s.heldNameLength) + kRoomCountOffsetInTable;
  if (!ReadFromHeld(static_cast<std::uint32_t>(at), word, got)) return true;
  return std::min<std::uint16_t>(ReadWord(word, 0), kMaxEditorRooms) != fileRooms;
}

void SelectEditRoom(std::uint16_t& n) {
  RoomStore& s = roomStore;
  if (n > s.roomCount) n = s.roomCount;
  if (n == 0 || n > kMaxEditorRooms) {
    n = 0;
    return;
  }
  RoomSlot& slot = s.slots[n];
  if (!slot.InMemory()) {
    if (!slot.record) {
      slot.elementCount = 0;
      slot.capacity = kRoomBufferStep;
      slot.buffer.assign(RoomSize(slot.capacity), 0);
      std::copy(defaultRoomInfo.begin(), defaultRoomInfo.end(), slot.buffer.begin());
    } else {
      slot.capacity = static_cast<std::uint16_t>(slot.record->elementCount + kRoomBufferStep);
      slot.buffer.assign(RoomSize(slot.capacity), 0);
      bool complete = false;
      slot.elementCount = LoadRecord(*slot.record, slot.buffer, complete);
      // A record read completely again is whole, whatever an earlier read met.
      slot.damaged = !complete;
    }
  }
  s.currentRoom = n;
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
  if (slot->elementCount >= kMaxRoomElements) return 0;
  const std::uint16_t count = slot->elementCount;
  if (slot->capacity <= count) {
    const auto capacity = static_cast<std::uint16_t>(count + kRoomBufferStep);
    std::vector<std::uint8_t> grown(RoomSize(capacity), 0);
    std::copy_n(slot->buffer.begin(), RoomSize(count), grown.begin());
    slot->buffer = std::move(grown);
    slot->capacity = capacity;
  }
  WriteWallElement(std::span<std::uint8_t>(slot->buffer).subspan(kRoomInfoSize), count + 1u,
                   element);
  slot->elementCount = static_cast<std::uint16_t>(count + 1);
  return static_cast<std::uint16_t>(count + 1);
}

void RemoveElement(int column, int row) {
  RoomSlot* slot = CurrentSlot();
  if (slot == nullptr || slot->elementCount == 0) return;
  const std::uint16_t at = FindElement(column, row);
  if (at == 0) return;
  const auto first = slot->buffer.begin() + static_cast<std::ptrdiff_t>(RoomSize(at - 1u));
  const auto end = slot->buffer.begin() + static_cast<std::ptrdiff_t>(RoomSize(slot->elementCount));
  std::copy(first + kWallElementSize, end, first);
  --slot->elementCount;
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
  return slot == nullptr ? 0 : slot->elementCount;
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
  s.slots[s.roomCount] = RoomSlot{};
}

void DeleteRoom(std::uint16_t a) {
  RoomStore& s = roomStore;
  if (a < 1 || a > s.roomCount) return;
  for (std::uint16_t n = a; n < s.roomCount; ++n) s.slots[n] = std::move(s.slots[n + 1u]);
  s.slots[s.roomCount] = RoomSlot{};
  --s.roomCount;
}

void SwapRooms(std::uint16_t a, std::uint16_t b) {
  RoomStore& s = roomStore;
  if (a < 1 || a > s.roomCount || b < 1 || b > s.roomCount) return;
  std::swap(s.slots[a], s.slots[b]);
}

SaveFailure LastSaveFailure() {
  return lastFailure;
}

std::uint16_t LastSaveFailureRoom() {
  return lastFailureRoom;
}

SaveFailure SaveBlocker() {
  const RoomStore& s = roomStore;
  lastFailureRoom = 0;
  switch (s.headerStatus) {
    case HeaderStatus::Ok:
      break;
    case HeaderStatus::Unreadable:
      return SaveFailure::Unreadable;
    case HeaderStatus::TooManyRooms:
      return SaveFailure::TooManyRooms;
    case HeaderStatus::LongNameTooLong:
      return SaveFailure::LongNameTooLong;
    case HeaderStatus::TooLarge:
      return SaveFailure::FileTooLarge;
  }
  if (s.roomCount > kMaxEditorRooms) return SaveFailure::TooManyRooms;
  if (s.longName.size() > kEditorLongNameLength) return SaveFailure::LongNameTooLong;
  const std::string name =
      s.newFileName.empty() ? s.fileName : s.newFileName + std::string(kSceneryExtension);
  if (host::ChildPath(s.directory, name).empty()) return SaveFailure::BadName;
  for (std::uint16_t n = 1; n <= s.roomCount; ++n) {
    if (s.slots[n].damaged) {
      lastFailureRoom = n;
      return SaveFailure::DamagedRoom;
    }
  }
  return SaveFailure::None;
}

bool SaveScenery() {
  RoomStore& s = roomStore;
  auto refuse = [](SaveFailure why, std::uint16_t room = 0) {
    lastFailure = why;
    lastFailureRoom = room;
    return false;
  };
  if (const SaveFailure blocker = SaveBlocker(); blocker != SaveFailure::None)
    return refuse(blocker, lastFailureRoom);
  const bool newScenery = !s.newFileName.empty();
  const std::string fileName =
      newScenery ? s.newFileName + std::string(kSceneryExtension) : s.fileName;
  const std::string target = host::ChildPath(s.directory, fileName);
  const std::string temporary = std::string(StemOf(fileName)) + std::string(kTemporaryExtension);
  if (newScenery && host::FileExists(target)) return refuse(SaveFailure::NameTaken);

  // From here to the rename the folder's writers' lock is held: no other Kelvo saves this
  // scenery or writes its high scores in between, so what is checked and read now is still
  // so when the new file takes its place.
  int handle = -1;
  if (const int begun = host::ReplaceBegin(target, temporary, handle); begun != host::kOk)
    return refuse(ResultFailure(begun));
  auto give_up = [handle, &refuse](SaveFailure why, std::uint16_t room = 0) {
    host::ReplaceAbort(handle);
    return refuse(why, room);
  };
  // Only the file the header came from is replaced, and only when no other program changed
  // it meanwhile: its unread rooms are copied from it.
  if (!newScenery && !HeldFileUnchanged()) return give_up(SaveFailure::ChangedElsewhere);
  std::array<std::uint8_t, kHighScoreAreaSize> area{};
  if (!HighScoreAreaForSave(area)) return give_up(SaveFailure::ChangedElsewhere);
  std::vector<std::uint16_t> counts;
  SaveRun run;
  if (!WriteScenery(handle, area, counts, run)) return give_up(run.failure, run.room);
  // A new scenery never takes the place of a file, whatever the case of its name.
  if (const int committed = host::ReplaceCommit(handle, newScenery); committed != host::kOk)
    return refuse(ResultFailure(committed));
  // The new file is in place. Should the directory not reach the disk now, a crash can
  // only bring back the old complete file, so the save stands either way.
  host::DirectoryFlush(s.directory);
  lastFailure = SaveFailure::None;
  lastFailureRoom = 0;

  for (RoomSlot& slot : s.slots) FreeBuffer(slot);
  if (newScenery) {
    s.formatVersion = kEditorFormatVersion;
    s.startRoomCount = 0;
    for (std::uint16_t n = 1; n <= s.roomCount; ++n) s.slots[n].elementCount = counts[n - 1];
  } else {
    ResetStore();
    ReadSceneryHeader();
  }
  return true;
}

void DrawEditElement(std::uint16_t i) {
  if (i == 0 || i > EditElementCount()) return;
  const WallElement e = EditElement(i);
  if (e.column > kLastFieldColumn || e.row > kLastFieldRow) return;
  const int tile = ElementPicture(e.kind);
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
