// The room-info form and the editor help run in this process: a VGA screen with the font
// and the pictures, the buttons, the mouse driver (switched off unless a test switches it
// on), the store on a small scenery file of its own, and checks of what the screen shows.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "editor/editor_help.h"
#include "editor/room_editor.h"
#include "editor/room_info.h"
#include "host/testing.h"
#include "platform/font.h"
#include "platform/mouse.h"
#include "platform/pictures.h"
#include "platform/video.h"
#include "scenery/format.h"
#include "scenery/room_store.h"
#include "screens/buttons.h"
#include "support/helpers.h"

namespace form_test {

namespace fs = std::filesystem;
namespace ht = host::testing;

using RoomInfoBytes = std::array<std::uint8_t, kRoomInfoSize>;

inline void AppendWord(std::vector<std::uint8_t>& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// A scenery file of rooms without elements, one RoomInfo each.
inline std::vector<std::uint8_t> SceneryFile(const std::vector<RoomInfoBytes>& rooms) {
  std::vector<std::uint8_t> out = {'Q', 'X'};
  AppendWord(out, kEditorFormatVersion);
  const std::string name = "Formtest";
  out.push_back(static_cast<std::uint8_t>(name.size()));
  out.insert(out.end(), name.begin(), name.end());
  out.insert(out.end(), kLastClearDateSize + kHighScoreBlockSize, std::uint8_t{0});
  AppendWord(out, 0);
  AppendWord(out, static_cast<std::uint16_t>(rooms.size()));
  for (std::size_t i = 0; i < rooms.size(); ++i) AppendWord(out, 0);
  for (const RoomInfoBytes& info : rooms) out.insert(out.end(), info.begin(), info.end());
  return out;
}

class FormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(fs::path(KELVO_DATA_DIR) / "KFONT.VGA") ||
        !fs::exists(fs::path(KELVO_DATA_DIR) / "KPICT.VGA"))
      GTEST_SKIP() << "the font and the pictures have not been built";
    AdapterKind = 1;
    VideoMode = 0x12;
    LoadPictures();
    LoadFont();
    InitButtons();
    InitEditorHelp();
    ResetRoomStore();
    SetVideoMode(VideoMode);
    InitMouse();  // the pointer's range follows the screen mode
    MousePresent = false;
    TextOriginX = TextOriginY = 0;
  }

  void TearDown() override { ResetRoomStore(); }

  // Writes the rooms as TEST.KSZ, opens it in the store and selects room `current`, as the
  // room editor has it when it opens the form.
  void OpenScenery(const std::vector<RoomInfoBytes>& rooms, std::uint16_t current = 1) {
    const fs::path path = fs::path(scratch_.path()) / "TEST.KSZ";
    const std::vector<std::uint8_t> bytes = SceneryFile(rooms);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    roomStore.directory = scratch_.path();
    roomStore.fileName = "TEST.KSZ";
    ResetStore();
    ASSERT_EQ(ReadSceneryHeader(), HeaderStatus::Ok);
    std::uint16_t n = current;
    SelectEditRoom(n);
    ASSERT_EQ(n, current);
    editor_.requestedRoom = current;
  }

  // The current room's RoomInfo.
  static RoomInfoBytes Info() {
    RoomInfoBytes info{};
    const std::span<std::uint8_t> live = CurrentEditInfo();
    std::copy_n(live.begin(), std::min(live.size(), info.size()), info.begin());
    return info;
  }

  // The glyph lines (all but the last four) of count text cells from (column, row) of the
  // text grid as it is now, without the selection frames that reach into a cell's bottom.
  static std::string CellLines(int column, int row, int count) {
    std::string pixels;
    const int x0 = 8 * (TextOriginX + 2 * column), y0 = TextOriginY + row * TextRowHeight;
    for (int y = y0; y < y0 + TextRowHeight - 4; ++y)
      for (int x = x0; x < x0 + 16 * count; ++x)
        pixels.push_back(static_cast<char>(GetPixel(x, y)));
    return pixels;
  }

  // The screen shows text (code page 437) in colour at text cell (column, row) of the
  // current text grid. The screen is left as it was.
  static ::testing::AssertionResult ShowsText(int column, int row, std::uint8_t colour,
                                              std::string_view text) {
    const int count = static_cast<int>(text.size());
    const int x0 = 8 * (TextOriginX + 2 * column), y0 = TextOriginY + row * TextRowHeight;
    std::vector<std::uint8_t> saved;
    for (int y = y0; y < y0 + TextRowHeight; ++y)
      for (int x = x0; x < x0 + 16 * count; ++x) saved.push_back(GetPixel(x, y));
    const std::string shown = CellLines(column, row, count);
    FillBox(x0, y0, x0 + 16 * count - 1, y0 + TextRowHeight - 1, 0);
    DrawText(column, row, colour, text);
    const std::string expected = CellLines(column, row, count);
    std::size_t i = 0;
    for (int y = y0; y < y0 + TextRowHeight; ++y)
      for (int x = x0; x < x0 + 16 * count; ++x) PutPixel(x, y, saved[i++]);
    if (shown == expected) return ::testing::AssertionSuccess();
    const std::size_t at =
        std::mismatch(shown.begin(), shown.end(), expected.begin()).first - shown.begin();
    return ::testing::AssertionFailure()
           << "cell " << (at % (16 * static_cast<std::size_t>(count))) / 16 << " of \"" << text
           << "\" in colour " << int{colour} << " at (" << column << ", " << row << ") differs";
  }

  // The room editor's state as the form gets it from the editor.
  RoomEditorState editor_;
  kelvo_test::ScratchDirectory scratch_{"kelvo-form"};
};

}  // namespace form_test
