// Small scenery files for the tests, built byte by byte in a temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "scenery/format.h"
#include "scenery/highscores.h"
#include "scenery/scenery.h"
#include "support/helpers.h"

struct TestRoom {
  std::array<std::uint8_t, kRoomInfoSize> info = defaultRoomInfo;
  std::vector<WallElement> elements;
};

struct TestScenery {
  std::string longName = "Testkulisse";
  PackedDateTime lastClearDate = 0x2A4B1234;
  std::uint16_t startRoomCount = 0;
  std::vector<TestRoom> rooms = {TestRoom{}};
};

inline void AppendWord(std::vector<std::uint8_t>& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// The file's bytes. Entry e holds the name "Spieler<e>", 1000 * e points and the date e.
inline std::vector<std::uint8_t> SceneryBytes(const TestScenery& s) {
  std::vector<std::uint8_t> out = {'Q', 'X'};
  AppendWord(out, kEditorFormatVersion);
  out.push_back(static_cast<std::uint8_t>(s.longName.size()));
  out.insert(out.end(), s.longName.begin(), s.longName.end());
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(s.lastClearDate >> (8 * i)));
  std::array<std::uint8_t, kHighScoreBlockSize> entries{};
  for (int e = 0; e < static_cast<int>(kHighScoreEntryCount); ++e)
    StoreHighScoreEntry(entries, e,
                        {"Spieler" + std::to_string(e), 1000 * e, static_cast<PackedDateTime>(e)});
  out.insert(out.end(), entries.begin(), entries.end());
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

inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A fresh temporary folder per test; the held scenery is released afterwards.
class SceneryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_.emplace("kelvo-scenery");
    dir_ = scratch_->path();
  }
  void TearDown() override {
    ReleaseScenery();
    scratch_.reset();
  }

  std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::path path = dir_ / name;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return path.string();
  }
  std::string Write(const std::string& name, const TestScenery& s) {
    return Write(name, SceneryBytes(s));
  }

  std::optional<kelvo_test::ScratchDirectory> scratch_;
  std::filesystem::path dir_;
};
