#include "scenery/highscores.h"

#include <algorithm>
#include <array>

#include "frame/program.h"
#include "host/host.h"
#include "scenery/scenery.h"

namespace {

std::span<std::uint8_t> lastClearDate;  // 4 bytes or empty
std::span<std::uint8_t> highScores;     // 308 bytes or empty

bool ValidIndex(int index) {
  return index >= 0 && index < static_cast<int>(kHighScoreEntryCount);
}

std::size_t FieldOffset(int index, std::size_t fieldOffset) {
  return HighScoreEntryOffset(static_cast<std::size_t>(index)) + fieldOffset;
}

// Copies a field out of entries and unscrambles the copy.
template <std::size_t N>
std::array<std::uint8_t, N> ReadField(std::span<const std::uint8_t> entries, int index,
                                      std::size_t fieldOffset) {
  std::array<std::uint8_t, N> bytes{};
  if (!ValidIndex(index) || entries.size() < kHighScoreBlockSize) return bytes;
  std::size_t at = FieldOffset(index, fieldOffset);
  std::copy_n(entries.begin() + static_cast<std::ptrdiff_t>(at), N, bytes.begin());
  ScrambleScoreBytes(index, bytes);
  return bytes;
}

// Scrambles a copy of the plain bytes and stores it in entries.
template <std::size_t N>
void StoreField(std::span<std::uint8_t> entries, int index, std::size_t fieldOffset,
                std::array<std::uint8_t, N> bytes) {
  if (!ValidIndex(index) || entries.size() < kHighScoreBlockSize) return;
  ScrambleScoreBytes(index, bytes);
  std::copy(bytes.begin(), bytes.end(),
            entries.begin() + static_cast<std::ptrdiff_t>(FieldOffset(index, fieldOffset)));
}

std::string NameOf(std::span<const std::uint8_t> entries, int index) {
  auto bytes = ReadField<kEntryNameLength>(entries, index, kEntryNameOffset);
  if (entries.size() < kHighScoreBlockSize || !ValidIndex(index)) bytes.fill(' ');
  return std::string(bytes.begin(), bytes.end());
}

std::uint32_t NumberOf(std::span<const std::uint8_t> entries, int index, std::size_t fieldOffset) {
  return ReadUint32(ReadField<4>(entries, index, fieldOffset), 0);
}

void StoreName(std::span<std::uint8_t> entries, int index, std::string_view name) {
  std::array<std::uint8_t, kEntryNameLength> bytes{};
  for (std::size_t i = 0; i < bytes.size() && i < name.size(); ++i)
    bytes[i] = static_cast<std::uint8_t>(name[i]);
  StoreField(entries, index, kEntryNameOffset, bytes);
}

void StoreNumber(std::span<std::uint8_t> entries, int index, std::size_t fieldOffset,
                 std::uint32_t value) {
  std::array<std::uint8_t, 4> bytes{};
  WriteUint32(bytes, 0, value);
  StoreField(entries, index, fieldOffset, bytes);
}

}  // namespace

void UseHighScoreBuffer(std::span<std::uint8_t, kLastClearDateSize> clearDate,
                        std::span<std::uint8_t, kHighScoreBlockSize> entries) {
  lastClearDate = clearDate;
  highScores = entries;
}

void UseSceneryHighScores() {
  std::span<std::uint8_t> area = SceneryHighScoreArea();
  if (area.size() == kHighScoreAreaSize) {
    lastClearDate = area.first(kLastClearDateSize);
    highScores = area.subspan(kLastClearDateSize, kHighScoreBlockSize);
  } else {
    lastClearDate = {};
    highScores = {};
  }
}

PackedDateTime LastClearDate() {
  return ReadUint32(lastClearDate, 0);
}
void SetLastClearDate(PackedDateTime date) {
  WriteUint32(lastClearDate, 0, date);
}

std::string GetEntryName(int index) {
  return NameOf(highScores, index);
}
std::int32_t GetEntryPoints(int index) {
  return static_cast<std::int32_t>(NumberOf(highScores, index, kEntryPointsOffset));
}
PackedDateTime GetEntryDate(int index) {
  return NumberOf(highScores, index, kEntryDateOffset);
}

HighScoreEntry GetEntry(int index) {
  return ReadHighScoreEntry(highScores, index);
}

void SetEntryName(int index, std::string_view name) {
  StoreName(highScores, index, name);
}
void SetEntryPoints(int index, std::int32_t points) {
  StoreNumber(highScores, index, kEntryPointsOffset, static_cast<std::uint32_t>(points));
}
void SetEntryDate(int index, PackedDateTime date) {
  StoreNumber(highScores, index, kEntryDateOffset, date);
}
void SetEntry(int index, const HighScoreEntry& entry) {
  StoreHighScoreEntry(highScores, index, entry);
}

HighScoreEntry ReadHighScoreEntry(std::span<const std::uint8_t> entries, int index) {
  HighScoreEntry entry;
  entry.name = NameOf(entries, index);
  entry.date = NumberOf(entries, index, kEntryDateOffset);
  entry.points = static_cast<std::int32_t>(NumberOf(entries, index, kEntryPointsOffset));
  return entry;
}

void StoreHighScoreEntry(std::span<std::uint8_t> entries, int index, const HighScoreEntry& entry) {
  StoreName(entries, index, entry.name);
  StoreNumber(entries, index, kEntryDateOffset, entry.date);
  StoreNumber(entries, index, kEntryPointsOffset, static_cast<std::uint32_t>(entry.points));
}

void OpenPlace(int place) {
  constexpr int kLastPlace = static_cast<int>(kHighScoreEntryCount) - 1;
  if (place < 1 || place > kLastPlace) return;
  for (int j = kLastPlace; j >= place; --j) SetEntry(j, GetEntry(j - 1));
}

void ResetHighScores(bool onlyInMemory) {
  SetLastClearDate(ClockNow());
  constexpr int kLastPlace = static_cast<int>(kHighScoreEntryCount) - 1;
  for (int i = onlyInMemory ? 0 : 1; i <= kLastPlace; ++i) {
    SetEntryPoints(i, i == 1 ? 10000 : (11 - i) * 100);
    std::string name = Random(i) != 0 ? "RK" : "TM";
    name.resize(kEntryNameLength, ' ');
    SetEntryName(i, name);
    SetEntryDate(i, 0);
  }
  if (onlyInMemory) {
    SetEntryPoints(0, 0);
  } else {
    WriteHighScores();
  }
}

void WriteHighScores() {
  std::span<std::uint8_t> area = SceneryHighScoreArea();
  // Only the loaded scenery's own list goes back into its file.
  if (area.size() != kHighScoreAreaSize || lastClearDate.data() != area.data() ||
      highScores.data() != area.data() + kLastClearDateSize)
    return;
  std::span<const std::uint8_t> loaded = SceneryBlock();
  std::size_t at = LastClearDateOffset(loaded[kNameLengthOffset]);

  int handle = 0;
  if (host::FileOpen(sceneryFileName, host::OpenMode::ReadWrite, handle) != host::kOk) return;
  // The file must still begin as the loaded scenery does, so that the 312 bytes land on its
  // high-score area and nowhere else.
  std::array<std::uint8_t, kLongNameOffset> head{};
  std::size_t got = 0;
  std::uint32_t size = 0;
  bool sameHead = host::FileRead(handle, head, got) == host::kOk && got == head.size() &&
                  std::equal(head.begin(), head.begin() + 2, loaded.begin()) &&
                  head[kNameLengthOffset] == loaded[kNameLengthOffset] &&
                  host::FileSize(handle, size) == host::kOk && size >= at + kHighScoreAreaSize;
  if (sameHead && host::FileSeek(handle, static_cast<std::uint32_t>(at)) == host::kOk) {
    std::size_t written = 0;
    host::FileWrite(handle, area, written);
  }
  host::FileClose(handle);
}

PackedDateTime ClockNow() {
  host::DateTime now = host::ClockNow();
  return PackDateTime(now.year, now.month, now.day, now.hour, now.minute, now.second);
}
