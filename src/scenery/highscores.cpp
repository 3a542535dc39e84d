#include "scenery/highscores.h"

#include <algorithm>
#include <array>
#include <vector>

#include "host/host.h"
#include "program/program.h"
#include "scenery/scenery.h"

namespace {

std::span<std::uint8_t> lastClearDate;  // 4 bytes or empty
std::span<std::uint8_t> highScores;     // 308 bytes or empty
// The loaded scenery's area as its file last held it (as loaded, or as last written).
std::vector<std::uint8_t> landedArea;
// The scenery load or release the references follow (SceneryGeneration).
std::uint32_t followedGeneration = 0;

// The references as the records use them: after a load or a release of the scenery they
// point at its area again (as they did at the load), unless UseHighScoreBuffer has pointed
// them elsewhere since.
std::span<std::uint8_t> ClearDateBytes() {
  // UseSceneryHighScores records the generation it followed, so this runs once per load or
  // release. Without it the span could still point into a block that has been replaced.
  if (followedGeneration != SceneryGeneration()) UseSceneryHighScores();
  return lastClearDate;
}
std::span<std::uint8_t> EntryBytes() {
  if (followedGeneration != SceneryGeneration()) UseSceneryHighScores();
  return highScores;
}

// The name as 20 characters; blanks where there is no entry.
std::string NameOf(std::span<const std::uint8_t> entries, int index) {
  if (!ScoreFieldInBlock(entries.size(), index, kEntryNameOffset, kEntryNameLength))
    return std::string(kEntryNameLength, ' ');
  auto bytes = ReadScoreName(entries, index);
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

void UseHighScoreBuffer(std::span<std::uint8_t, kLastClearDateSize> clearDate,
                        std::span<std::uint8_t, kHighScoreBlockSize> entries) {
  lastClearDate = clearDate;
  highScores = entries;
  // Marks the present generation as followed, otherwise the next access would point straight back
  // at the scenery.
  followedGeneration = SceneryGeneration();
}

void UseSceneryHighScores() {
  followedGeneration = SceneryGeneration();
  std::span<std::uint8_t> area = SceneryHighScoreArea();
  // Taken from memory at this moment; WriteHighScores falls back to these bytes when its write
  // fails.
  landedArea.assign(area.begin(), area.end());
  if (area.size() == kHighScoreAreaSize) {
    lastClearDate = area.first(kLastClearDateSize);
    highScores = area.subspan(kLastClearDateSize, kHighScoreBlockSize);
  } else {
    lastClearDate = {};
    highScores = {};
  }
}

PackedDateTime LastClearDate() {
  return ReadUint32(ClearDateBytes(), 0);
}
void SetLastClearDate(PackedDateTime date) {
  WriteUint32(ClearDateBytes(), 0, date);
}

std::string GetEntryName(int index) {
  return NameOf(EntryBytes(), index);
}
std::int32_t GetEntryPoints(int index) {
  // The cast keeps the bit pattern, so negative points survive storing: -1 is held as 0xFFFFFFFF
  // and reads back as -1.
  return static_cast<std::int32_t>(ReadScoreNumber(EntryBytes(), index, kEntryPointsOffset));
}
PackedDateTime GetEntryDate(int index) {
  return ReadScoreNumber(EntryBytes(), index, kEntryDateOffset);
}

HighScoreEntry GetEntry(int index) {
  return ReadHighScoreEntry(EntryBytes(), index);
}

void SetEntryName(int index, std::string_view name) {
  StoreScoreName(EntryBytes(), index, name, 0);
}
void SetEntryPoints(int index, std::int32_t points) {
  StoreScoreNumber(EntryBytes(), index, kEntryPointsOffset, static_cast<std::uint32_t>(points));
}
void SetEntryDate(int index, PackedDateTime date) {
  StoreScoreNumber(EntryBytes(), index, kEntryDateOffset, date);
}
void SetEntry(int index, const HighScoreEntry& entry) {
  StoreHighScoreEntry(EntryBytes(), index, entry);
}

HighScoreEntry ReadHighScoreEntry(std::span<const std::uint8_t> entries, int index) {
  HighScoreEntry entry;
  entry.name = NameOf(entries, index);
  entry.date = ReadScoreNumber(entries, index, kEntryDateOffset);
  entry.points = static_cast<std::int32_t>(ReadScoreNumber(entries, index, kEntryPointsOffset));
  return entry;
}

void StoreHighScoreEntry(std::span<std::uint8_t> entries, int index, const HighScoreEntry& entry) {
  StoreScoreName(entries, index, entry.name, 0);
  StoreScoreNumber(entries, index, kEntryDateOffset, entry.date);
  StoreScoreNumber(entries, index, kEntryPointsOffset, static_cast<std::uint32_t>(entry.points));
}

void OpenPlace(int place) {
  constexpr int kLastPlace = static_cast<int>(kHighScoreEntryCount) - 1;
  if (place < 1 || place > kLastPlace) return;
  // Runs from the bottom up so that no entry is overwritten before it is copied: for place 8, 9
  // goes to 10, 8 to 9, then 7 to 8. For place 1 the last step copies entry 0.
  for (int j = kLastPlace; j >= place; --j) SetEntry(j, GetEntry(j - 1));
}

void ResetHighScores(bool onlyInMemory) {
  SetLastClearDate(ClockNow());
  constexpr int kLastPlace = static_cast<int>(kHighScoreEntryCount) - 1;
  for (int i = onlyInMemory ? 0 : 1; i <= kLastPlace; ++i) {
    // Place 2 gets (11 - 2) * 100 = 900 and place 10 gets 100. Entry 0 would get 1100, which is
    // replaced after the loop.
    SetEntryPoints(i, i == 1 ? 10000 : (11 - i) * 100);
    std::string name = Random(i) != 0 ? "RK" : "TM";
    name.resize(kEntryNameLength, ' ');
    SetEntryName(i, name);
    SetEntryDate(i, 0);
  }
  if (onlyInMemory) {
    SetEntryPoints(0, 0);
  } else {
    // If the file cannot be written, the former list comes back and the reset is undone in memory
    // too.
    WriteHighScores();
  }
}

namespace {

bool SameEntry(const HighScoreEntry& a, const HighScoreEntry& b) {
  return a.name == b.name && a.points == b.points && a.date == b.date;
}

// The list to write when the file no longer holds what this program last read or wrote
// there (another Kelvo wrote its list meanwhile): the file's list with this program's own
// change since then. A clear clears the file's list too; entries added here go into the
// file's list where they rank, and nothing of what the file held before is lost except
// what falls off its end. Entries that were only in this program's older copy of the list
// never come back (another Kelvo may have cleared them). The best result ever is the
// better of the two.
void MergeInto(std::span<std::uint8_t> disk, std::span<const std::uint8_t> base,
               std::span<const std::uint8_t> ours) {
  constexpr int kLastPlace = static_cast<int>(kHighScoreEntryCount) - 1;
  auto entries = [](auto area) { return area.subspan(kLastClearDateSize, kHighScoreBlockSize); };
  const auto diskEntries = entries(disk);
  const auto baseEntries = entries(base), ourEntries = entries(ours);
  const bool cleared = !std::equal(ours.begin(), ours.begin() + kLastClearDateSize, base.begin());
  if (cleared) {
    const HighScoreEntry best = ReadHighScoreEntry(diskEntries, 0);
    std::copy(ours.begin(), ours.end(), disk.begin());
    if (best.points > ReadHighScoreEntry(ourEntries, 0).points)
      StoreHighScoreEntry(diskEntries, 0, best);
    return;
  }
  std::array<bool, kHighScoreEntryCount> matched{};
  for (int i = 1; i <= kLastPlace; ++i) {
    const HighScoreEntry entry = ReadHighScoreEntry(ourEntries, i);
    bool old = false;
    for (int j = 1; j <= kLastPlace && !old; ++j)
      if (!matched[j] && SameEntry(entry, ReadHighScoreEntry(baseEntries, j)))
        old = matched[j] = true;
    if (old) continue;
    // Where the game would rank it in the file's list: above the first entry it reaches.
    int place = 1;
    while (place <= kLastPlace && ReadHighScoreEntry(diskEntries, place).points > entry.points)
      ++place;
    if (place > kLastPlace) continue;
    for (int j = kLastPlace; j > place; --j)
      StoreHighScoreEntry(diskEntries, j, ReadHighScoreEntry(diskEntries, j - 1));
    StoreHighScoreEntry(diskEntries, place, entry);
  }
  const HighScoreEntry best = ReadHighScoreEntry(ourEntries, 0);
  if (!SameEntry(best, ReadHighScoreEntry(baseEntries, 0)) &&
      best.points > ReadHighScoreEntry(diskEntries, 0).points)
    StoreHighScoreEntry(diskEntries, 0, best);
}

// Reads the file's area into disk and writes the list to hold into it: this program's own
// when the file still holds what it last read, else the two merged. False when any step
// fails (nothing written then, unless the write itself failed part-way).
bool ReadMergeAndWrite(int handle, std::uint32_t at, std::span<const std::uint8_t> area,
                       std::vector<std::uint8_t>& disk) {
  std::size_t got = 0, written = 0;
  if (!HandleHoldsLoadedScenery(handle) || host::FileSeek(handle, at) != host::kOk ||
      host::FileRead(handle, disk, got) != host::kOk || got != disk.size())
    return false;
  if (landedArea.size() == area.size() && !std::equal(disk.begin(), disk.end(), landedArea.begin()))
    MergeInto(disk, landedArea, area);
  else
    std::copy(area.begin(), area.end(), disk.begin());
  return host::FileSeek(handle, at) == host::kOk &&
         host::FileWrite(handle, disk, written) == host::kOk && written == disk.size();
}

}  // namespace

bool WriteHighScores() {
  std::span<std::uint8_t> area = SceneryHighScoreArea();
  // Only the loaded scenery's own list goes back into its file.
  if (area.size() != kHighScoreAreaSize || ClearDateBytes().data() != area.data() ||
      EntryBytes().data() != area.data() + kLastClearDateSize)
    return false;
  std::span<const std::uint8_t> loaded = SceneryBlock();
  const auto at = static_cast<std::uint32_t>(LastClearDateOffset(loaded[kNameLengthOffset]));

  // Under the folder's writers' lock, so that no other Kelvo writes its list or saves the
  // scenery between the read and the write.
  bool landed = false;
  std::vector<std::uint8_t> disk(area.size());
  int lock = -1;
  if (host::LockFolderOf(sceneryFileName, lock) == host::kOk) {
    int handle = 0;
    if (host::FileOpen(sceneryFileName, host::OpenMode::ReadWrite, handle) == host::kOk) {
      landed = ReadMergeAndWrite(handle, at, area, disk);
      landed = host::FileClose(handle) == host::kOk && landed;
    }
    host::UnlockFolderOf(lock);
  }
  // The list shown is the list on disk.
  if (landed) landedArea = disk;
  if (landedArea.size() == area.size())
    std::copy(landedArea.begin(), landedArea.end(), area.begin());
  return landed;
}

PackedDateTime ClockNow() {
  host::DateTime now = host::ClockNow();
  // Seconds are halved when packed, so 59 is kept as 29 and stands for 58.
  return PackDateTime(now.year, now.month, now.day, now.hour, now.minute, now.second);
}
