// The one writer of scenery files for the tests: a scenery built byte by byte in the
// stored format from a few fields.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "scenery/format.h"
#include "scenery/highscores.h"

namespace kelvo_test {

struct TestRoom {
  std::array<std::uint8_t, kRoomInfoSize> info = defaultRoomInfo;
  std::vector<WallElement> elements;
};

using HighScoreList = std::array<HighScoreEntry, kHighScoreEntryCount>;

struct TestScenery {
  std::string longName = "Testkulisse";
  PackedDateTime lastClearDate = 0x2A4B1234;
  std::uint16_t startRoomCount = 0;
  std::vector<TestRoom> rooms = {TestRoom{}};
  // Entries 0..10; by default entry e holds the name "Spieler<e>", 1000 * e points and
  // the date e.
  std::optional<HighScoreList> entries;
};

inline void AppendWord(std::vector<std::uint8_t>& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// The file's bytes.
inline std::vector<std::uint8_t> SceneryBytes(const TestScenery& s) {
  std::vector<std::uint8_t> out = {'Q', 'X'};
  AppendWord(out, kEditorFormatVersion);
  out.push_back(static_cast<std::uint8_t>(s.longName.size()));
  out.insert(out.end(), s.longName.begin(), s.longName.end());
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(s.lastClearDate >> (8 * i)));
  std::array<std::uint8_t, kHighScoreBlockSize> block{};
  for (int e = 0; e < static_cast<int>(kHighScoreEntryCount); ++e)
    StoreHighScoreEntry(block, e,
                        s.entries ? (*s.entries)[static_cast<std::size_t>(e)]
                                  : HighScoreEntry{"Spieler" + std::to_string(e), 1000 * e,
                                                   static_cast<PackedDateTime>(e)});
  out.insert(out.end(), block.begin(), block.end());
  AppendWord(out, s.startRoomCount);
  AppendWord(out, static_cast<std::uint16_t>(s.rooms.size()));
  for (const TestRoom& room : s.rooms)
    AppendWord(out, static_cast<std::uint16_t>(room.elements.size()));
  for (const TestRoom& room : s.rooms) {
    out.insert(out.end(), room.info.begin(), room.info.end());
    for (WallElement e : room.elements) out.insert(out.end(), {e.column, e.row, e.kind});
  }
  return out;
}

}  // namespace kelvo_test
