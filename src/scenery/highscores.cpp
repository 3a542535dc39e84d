/*
 * Gives access to the high-score records through two spans that point either into the loaded
 * scenery or into a caller's buffer. Before each use the getters and setters compare the scenery
 * generation, and after a change they point the spans at the scenery's area again. Gets and sets
 * work on the bytes in place, so edits stay in memory until WriteHighScores puts the whole area
 * into the file. A copy of the area as last landed lets a failed write undo them.
 */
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

bool WriteHighScores() {
  std::span<std::uint8_t> area = SceneryHighScoreArea();
  // Only the loaded scenery's own list goes back into its file.
  if (area.size() != kHighScoreAreaSize || ClearDateBytes().data() != area.data() ||
      EntryBytes().data() != area.data() + kLastClearDateSize)
    return false;
  std::span<const std::uint8_t> loaded = SceneryBlock();
  // With a long name of 12 characters the area starts at 5 + 12 = 17.
  const std::size_t at = LastClearDateOffset(loaded[kNameLengthOffset]);

  bool landed = false;
  int handle = 0;
  if (host::FileOpen(sceneryFileName, host::OpenMode::ReadWrite, handle) == host::kOk) {
    if (HandleHoldsLoadedScenery(handle) &&
        host::FileSeek(handle, static_cast<std::uint32_t>(at)) == host::kOk) {
      std::size_t written = 0;
      landed = host::FileWrite(handle, area, written) == host::kOk && written == area.size();
    }
    // The close comes first in the condition so that the handle is released even after a failed
    // write.
    landed = host::FileClose(handle) == host::kOk && landed;
  }
  if (landed)
    landedArea.assign(area.begin(), area.end());
  else if (landedArea.size() == area.size())
    std::copy(landedArea.begin(), landedArea.end(), area.begin());
  return landed;
}

PackedDateTime ClockNow() {
  host::DateTime now = host::ClockNow();
  // Seconds are halved when packed, so 59 is kept as 29 and stands for 58.
  return PackDateTime(now.year, now.month, now.day, now.hour, now.minute, now.second);
}
