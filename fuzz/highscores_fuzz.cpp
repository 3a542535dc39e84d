// The high-score reader: the fuzzer's bytes as a scenery's high-score area (lastClearDate
// and the eleven scrambled entries), read field by field, drawn as the menu's list and
// moved about as a new result would move it. Shorter inputs are padded with zeros; the
// raw bytes are also read as a block of any size.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "fuzz_support.h"
#include "game/game.h"
#include "platform/font.h"
#include "platform/video.h"
#include "scenery/highscores.h"
#include "screens/high_scores.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartFuzzMachine();
  DetectAdapter();
  VideoMode = 0x12;
  LoadFont();
  SetVideoMode(VideoMode);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::array<std::uint8_t, kHighScoreAreaSize> area{};
  for (std::size_t i = 0; i < size && i < area.size(); ++i) area[i] = data[i];

  // Any block size: an entry that does not fit reads as blanks and zeros.
  for (int index = -1; index <= static_cast<int>(kHighScoreEntryCount); ++index) {
    HighScoreEntry entry = ReadHighScoreEntry(fuzz::Bytes(data, size), index);
    if (entry.name.size() != kEntryNameLength) std::abort();
  }

  UseHighScoreBuffer(std::span(area).first<kLastClearDateSize>(),
                     std::span(area).subspan<kLastClearDateSize, kHighScoreBlockSize>());
  LastClearDate();
  for (int index = -1; index <= static_cast<int>(kHighScoreEntryCount); ++index) {
    if (GetEntryName(index).size() != kEntryNameLength) std::abort();
    GetEntryPoints(index);
    GetEntryDate(index);
  }
  place = size % 13;
  points = static_cast<std::int32_t>(size * 37);
  // A stored entry reads back as stored.
  HighScoreEntry first = GetEntry(1);
  OpenPlace(static_cast<int>(size % 12));
  SetEntry(0, first);
  HighScoreEntry back = GetEntry(0);
  if (back.name != first.name || back.points != first.points || back.date != first.date)
    std::abort();
  for (int line = 0; line <= 12; ++line) DrawScoreLine(line);
  UseSceneryHighScores();
  return 0;
}
