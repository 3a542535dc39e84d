// Sceneries for the room store's tests, written in the scenery text format and compiled by
// the asset tool's compiler, in a scratch directory that is the store's directory.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "assets/scenery_text.h"
#include "scenery/format.h"
#include "scenery/room_store.h"
#include "support/helpers.h"

// The bytes the scenery compiler writes for text.
inline std::vector<std::uint8_t> CompileText(const std::string& text) {
  std::vector<std::uint8_t> out;
  std::vector<std::string> warnings;
  assets::Failure failure;
  EXPECT_TRUE(
      assets::CompileScenery(assets::SourceFromText("fixture.txt", text), out, warnings, failure))
      << assets::Describe(failure);
  return out;
}

// One room of the text format: its startBalls tell rooms apart, then an element list
// ("COLUMN ROW wall 0" lines).
inline std::string RoomText(int startBalls, const std::string& elements = "") {
  std::string text = "room\nstartBalls " + std::to_string(startBalls) + "\n";
  if (!elements.empty()) text += "elements\n" + elements;
  return text;
}

// Walls at (column, row) = (i, 1) for i in first..last.
inline std::string WallRow(int first, int last, int row = 1) {
  std::string text;
  for (int i = first; i <= last; ++i)
    text += std::to_string(i) + " " + std::to_string(row) + " wall 0\n";
  return text;
}

class RoomStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetRoomStore(); }
  void TearDown() override { ResetRoomStore(); }

  std::filesystem::path Path(const std::string& name) const {
    return std::filesystem::path(scratch_.path()) / name;
  }
  void WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    std::ofstream out(Path(name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  std::vector<std::uint8_t> ReadFile(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Names of the files in the directory.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(scratch_.path()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Writes bytes as baseName.KSZ and opens it as the editor does: reset, header.
  HeaderStatus OpenBytes(const std::vector<std::uint8_t>& bytes,
                         const std::string& baseName = "TEST") {
    WriteFile(baseName + ".KSZ", bytes);
    roomStore.directory = scratch_.path();
    roomStore.fileName = baseName + ".KSZ";
    ResetStore();
    return ReadSceneryHeader();
  }
  HeaderStatus Open(const std::string& text, const std::string& baseName = "TEST") {
    return OpenBytes(CompileText(text), baseName);
  }
  // Selects room n and expects it to be selected.
  static void Select(std::uint16_t n) {
    std::uint16_t room = n;
    SelectEditRoom(room);
    ASSERT_EQ(room, n);
  }

  kelvo_test::ScratchDirectory scratch_{"kelvo-store"};
};
