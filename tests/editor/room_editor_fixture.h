// The room editor run in this process on a small scenery file of its own: the screen and
// the store brought up fresh, the editor opened on the file, keys and mouse actions given
// one pass at a time, and the store, the screen and the file looked at afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "editor/editor_common.h"
#include "editor/editor_help.h"
#include "editor/room_editor.h"
#include "host/host.h"
#include "host/testing.h"
#include "platform/font.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/pictures.h"
#include "platform/video.h"
#include "scenery/format.h"
#include "scenery/room_store.h"
#include "screens/buttons.h"
#include "support/helpers.h"

namespace room_editor_test {

namespace fs = std::filesystem;
namespace ht = host::testing;

// An element as the tests write and compare it.
struct Element {
  std::uint8_t column, row, kind;
  bool operator==(const Element&) const = default;
};
inline void PrintTo(const Element& e, std::ostream* out) {
  *out << "(" << int{e.column} << ", " << int{e.row} << ", 0x" << std::hex << int{e.kind}
       << std::dec << ")";
}
using Elements = std::vector<Element>;

inline void AppendWord(std::vector<std::uint8_t>& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// A scenery file of the rooms given, each with defaultRoomInfo.
inline std::vector<std::uint8_t> SceneryFile(const std::vector<Elements>& rooms,
                                             const std::string& longName = "Raumtest") {
  std::vector<std::uint8_t> out = {'Q', 'X'};
  AppendWord(out, kEditorFormatVersion);
  out.push_back(static_cast<std::uint8_t>(longName.size()));
  out.insert(out.end(), longName.begin(), longName.end());
  out.insert(out.end(), kLastClearDateSize + kHighScoreBlockSize, std::uint8_t{0});
  AppendWord(out, 0);
  AppendWord(out, static_cast<std::uint16_t>(rooms.size()));
  for (const Elements& room : rooms) AppendWord(out, static_cast<std::uint16_t>(room.size()));
  for (const Elements& room : rooms) {
    out.insert(out.end(), defaultRoomInfo.begin(), defaultRoomInfo.end());
    for (Element e : room) out.insert(out.end(), {e.column, e.row, e.kind});
  }
  return out;
}

inline std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// The elements of room n (1-based) of a scenery file.
inline Elements RoomElementsInFile(const std::vector<std::uint8_t>& file, int n) {
  const std::size_t nameLength = file.at(kNameLengthOffset);
  const std::size_t table = 317 + nameLength;
  const int rooms = ReadWord(file, table + 2);
  std::size_t at = table + 4 + 2 * static_cast<std::size_t>(rooms);
  for (int r = 1; r <= rooms; ++r) {
    const int count = ReadWord(file, table + 4 + 2 * static_cast<std::size_t>(r - 1));
    at += kRoomInfoSize;
    if (r == n) {
      Elements elements;
      for (int i = 0; i < count; ++i, at += 3)
        elements.push_back({file.at(at), file.at(at + 1), file.at(at + 2)});
      return elements;
    }
    at += 3 * static_cast<std::size_t>(count);
  }
  return {};
}

class RoomEditorTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(true); }

  // The machine afresh (with or without a mouse driver, VGA or EGA) and every module at
  // its start.
  void Start(bool mouse, bool ega = false) {
    ht::Options options;
    options.mouse = mouse;
    options.adapter = ega ? 2 : 1;
    ht::StartHeadless(options);
    AdapterKind = ega ? 2 : 1;
    VideoMode = ega ? 0x10 : 0x12;
    ASSERT_TRUE(fs::exists(fs::path(KELVO_DATA_DIR) / (ega ? "KPICT.EGA" : "KPICT.VGA")));
    LoadFont();
    LoadPictures();
    ASSERT_EQ(TextRowHeight, ega ? 15 : 20);
    ASSERT_EQ(TileHeight, ega ? 6 : 8);
    InitButtons();
    InitMouse();
    editor_ = RoomEditorState{};
    ResetRoomStore();
    ResetEditorCommon();
    InitEditorHelp();
  }

  void TearDown() override { ResetRoomStore(); }

  fs::path File() const { return fs::path(scratch_.path()) / "T.KSZ"; }

  // Writes T.KSZ with the rooms and opens the editor on it; the first pass draws room 1.
  void Open(const std::vector<Elements>& rooms) {
    WriteBytes(File(), SceneryFile(rooms));
    roomStore.directory = scratch_.path();
    OpenRoomEditor(editor_, "T.KSZ", 1);
    Pass();
  }

  void Pass(int passes = 1) {
    for (int i = 0; i < passes; ++i) RunEditorPass(editor_);
  }

  // One key in its own pass, then a pass that draws what it asked for.
  void Press(std::uint16_t key) {
    ht::PushKey(key);
    Pass(2);
  }

  // Keys pushed at once (the first read by a pass, the rest by what it opens), then a
  // pass that draws what they asked for.
  void Keys(std::initializer_list<std::uint16_t> keys) {
    for (std::uint16_t key : keys) ht::PushKey(key);
    Pass(2);
  }

  // A click of the middle button, which the editor waits to see released.
  void MiddleClick(int x, int y) {
    ht::Feed("click middle " + std::to_string(x) + " " + std::to_string(y) + "\n");
    Pass(2);
  }

  // The mouse at (x, y) with buttons held for one pass, then released for one.
  void Click(int x, int y, int buttons) {
    ht::SetMouse(x, y, buttons);
    Pass();
    ht::SetMouse(x, y, 0);
    Pass();
  }

  // Screen pixel of the middle of field cell (column, row).
  static int CellX(int column) { return 8 * (column + 5) + 4; }
  static int CellY(int row) { return row * 8 + 30 + 3; }

  // The pointer onto a cell (no button), for the pass that reads it and the one that
  // draws.
  void PointAt(int column, int row) {
    ht::SetMouse(CellX(column), CellY(row), 0);
    Pass(2);
  }

  void PointOutside() {
    ht::SetMouse(2, 2, 0);
    Pass(2);
  }

  // A save made to fail, through "Speichern" or the end question's "Ja": the screen (RGB)
  // while its message waits for a key, which Enter then gives.
  std::vector<std::uint8_t> FailedSaveShot(bool viaEnd) {
    ht::FailFileOperation(1);
    kelvo_test::CurrentDirectory here(scratch_.path());
    ht::Feed("wait 100\nshot failed\nkey Enter\n");
    if (viaEnd)
      Keys({Key::kEscape, Key::kLowerJ});
    else
      Keys({Key::kLowerS});
    std::vector<std::uint8_t> rgb;
    int width = 0, height = 0;
    EXPECT_TRUE(ht::ReadPng(scratch_.path() + "/failed.png", rgb, width, height));
    fs::remove(fs::path(scratch_.path()) / "failed.png");
    return rgb;
  }

  // The current room's elements in list order.
  static Elements StoreElements() {
    Elements elements;
    for (std::uint16_t i = 1; i <= EditElementCount(); ++i) {
      const WallElement e = EditElement(i);
      elements.push_back({e.column, e.row, e.kind});
    }
    return elements;
  }

  // The 8 x 8 pixels of a field cell as they are in screen memory (no pointer).
  static std::vector<std::uint8_t> CellPixels(int column, int row) {
    std::vector<std::uint8_t> pixels;
    for (int y = row * 8 + 30; y < row * 8 + 38; ++y)
      for (int x = 8 * (column + 5); x < 8 * (column + 6); ++x) pixels.push_back(GetPixel(x, y));
    return pixels;
  }

  // A cell showing the background pattern only (the pattern is the same in every cell).
  static std::vector<std::uint8_t> PatternPixels() {
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) pixels.push_back(0);
    const int saveX = PlayfieldX, saveY = PlayfieldY;
    // Draw one pattern cell below the status area, read it and clear it again.
    PlayfieldX = 0;
    PlayfieldY = 470;
    DrawPattern(0, 0, editFieldPattern, 1);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        pixels[static_cast<std::size_t>(8 * y + x)] = GetPixel(x, 470 + y);
    FillBox(0, 470, 8, 479, 0);
    PlayfieldX = saveX;
    PlayfieldY = saveY;
    return pixels;
  }

  // True when the status text at text cell (column, row) reads text.
  static bool StatusReads(int column, int row, const std::string& text) {
    auto capture = [&] {
      std::vector<std::uint8_t> pixels;
      const int x0 = 8 * (TextOriginX + 2 * column), y0 = TextOriginY + row * TextRowHeight;
      for (int y = y0; y < y0 + TextRowHeight; ++y)
        for (int x = x0; x < x0 + 16 * static_cast<int>(text.size()); ++x)
          pixels.push_back(GetPixel(x, y));
      return pixels;
    };
    const std::vector<std::uint8_t> before = capture();
    DrawText(column, row, 2, text);
    const std::vector<std::uint8_t> after = capture();
    return before == after;
  }

  // The editor's state for the run the test opens.
  RoomEditorState editor_;
  kelvo_test::ScratchDirectory scratch_{"kelvo-room-editor"};
};

}  // namespace room_editor_test
