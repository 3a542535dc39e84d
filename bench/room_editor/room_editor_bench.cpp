// Benchmark of the room editor, headless, on a room with every cell of the field taken
// (2,800 elements):
//
//   kelvo_room_editor_bench [passes]
//
//  - idle passes per second: the pass loop with no key and the pointer resting in the
//    field (the field and status updates find nothing to do);
//  - passes per second with the cursor moving: a cursor key every other pass, so every
//    second pass restores a cell, searches the 2,800-element list and draws the box;
//  - RedrawEditField: the whole field, pattern and 2,800 pictures.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/editor_common.h"
#include "editor/room_editor.h"
#include "editor_bench.h"
#include "host/host.h"
#include "host/testing.h"
#include "platform/font.h"
#include "platform/mouse.h"
#include "platform/pictures.h"
#include "platform/video.h"
#include "scenery/format.h"
#include "scenery/room_store.h"
#include "screens/buttons.h"

namespace {

using editor_bench::Clock;

void AppendWord(std::vector<std::uint8_t>& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// One room with an element on every cell, the kinds of all 24 palette entries in turn.
void WriteFullRoom(const std::filesystem::path& file) {
  std::vector<std::uint8_t> out = {'Q', 'X'};
  AppendWord(out, kEditorFormatVersion);
  const std::string name = "Voll";
  out.push_back(static_cast<std::uint8_t>(name.size()));
  out.insert(out.end(), name.begin(), name.end());
  out.insert(out.end(), kLastClearDateSize + kHighScoreBlockSize, std::uint8_t{0});
  AppendWord(out, 0);
  AppendWord(out, 1);
  AppendWord(out, kPlayfieldColumns * kPlayfieldRows);
  out.insert(out.end(), defaultRoomInfo.begin(), defaultRoomInfo.end());
  int p = 0;
  for (int row = 0; row < kPlayfieldRows; ++row)
    for (int column = 0; column < kPlayfieldColumns; ++column) {
      const int kind = PaletteKind(p++ % 24 + 1);
      out.insert(out.end(), {static_cast<std::uint8_t>(column), static_cast<std::uint8_t>(row),
                             static_cast<std::uint8_t>(kind)});
    }
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
}

}  // namespace

int main(int argc, char** argv) {
  const long passes = argc > 1 ? std::atol(argv[1]) : 200'000;
  editor_bench::StartMachine(true);
  const std::filesystem::path dir = editor_bench::FreshFolder("room-editor");
  WriteFullRoom(dir / "VOLL.KSZ");
  roomStore.directory = dir.string();
  RoomEditorState editor;
  OpenRoomEditor(editor, "VOLL.KSZ", 1);
  RunEditorPass(editor);
  std::printf("room editor, headless, one room of %u elements\n", EditElementCount());

  auto start = Clock::now();
  for (long i = 0; i < passes; ++i) RunEditorPass(editor);
  double idle = editor_bench::SecondsSince(start);
  std::printf("  idle passes per second            %.0f  (%.2f us per pass)\n",
              static_cast<double>(passes) / idle, 1e6 * idle / static_cast<double>(passes));

  start = Clock::now();
  for (long i = 0; i < passes; ++i) {
    if (i % 2 == 0) host::testing::PushKey(i % 4 == 0 ? 0x4D00 : 0x5000);
    RunEditorPass(editor);
  }
  double moving = editor_bench::SecondsSince(start);
  std::printf("  passes per second, cursor moving  %.0f  (%.2f us per pass)\n",
              static_cast<double>(passes) / moving, 1e6 * moving / static_cast<double>(passes));

  const int redraws = 2000;
  start = Clock::now();
  for (int i = 0; i < redraws; ++i) RedrawEditField();
  double redraw = editor_bench::SecondsSince(start);
  std::printf("  RedrawEditField                   %.1f us  (%.0f per second)\n",
              1e6 * redraw / redraws, redraws / redraw);

  CloseRoomEditor();
  std::filesystem::remove_all(dir);
  return 0;
}
