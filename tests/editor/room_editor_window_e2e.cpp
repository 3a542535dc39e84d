// The room editor in a real window on an X server of its own (Xvfb), driven by xdotool
// with the mouse: from the menu into Kulissar and the room editor, a few cells set by
// clicks and by dragging with the left button, one deleted with the right button, saved
// with S, and the program ended; the scenery file holds exactly the cells drawn. Skipped
// when Xvfb or xdotool is missing.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "scenery/format.h"
#include "screens/menu_fixture.h"
#include "support/helpers.h"
#include "support/xserver.h"

namespace {

using kelvo_test::Installed;
using kelvo_test::Quote;
using kelvo_test::ScratchDirectory;
using kelvo_test::Spawn;
using kelvo_test::WaitFor;
using kelvo_test::XServer;
using namespace std::chrono_literals;

const std::string kProgram = KELVO_BINARY_DIR "/bin/kelvo";

// The middle of a cell of the editor's field, in window pixels at scale 1.
std::string CellPosition(int column, int row) {
  return std::to_string(8 * (column + 5) + 4) + " " + std::to_string(8 * row + 30 + 3);
}

TEST(RoomEditorWindow, CellsDrawnWithTheMouseAreSaved) {
  if (!Installed("Xvfb") || !Installed("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is missing";
  menu_test::FixtureScenery fixture;
  fixture.rooms = {menu_test::FixtureRoom{}};
  const std::vector<std::uint8_t> scenery = menu_test::SceneryBytes(fixture);
  ScratchDirectory dir;
  dir.Write("STANDARD.KSZ", std::string(scenery.begin(), scenery.end()));

  XServer server;
  ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
  const pid_t program = Spawn(
      {"sh", "-c",
       "cd " + Quote(dir.path()) + " && exec " + Quote(kProgram) +
           " --scale 1 --seed 1 --clock 2026-01-01T12:00:00"},
      {server.DisplayVariable(),
       "LSAN_OPTIONS=print_suppressions=0:suppressions=" KELVO_SOURCE_DIR "/tests/host/lsan.supp"},
      dir.path() + "/out.txt");
  const unsigned long window = server.FindWindow("Kelvo");
  ASSERT_NE(window, 0u) << "no window appeared";
  const std::string w = std::to_string(window);
  server.Xdotool("windowfocus --sync " + w);
  std::this_thread::sleep_for(300ms);

  // Title, menu, Kulissar's list, the room editor of the marked (only) scenery.
  for (const char* key : {"space", "e", "e"}) {
    server.Xdotool(std::string("key ") + key);
    std::this_thread::sleep_for(800ms);
  }
  auto moveTo = [&](int column, int row) {
    server.Xdotool("mousemove --window " + w + " " + CellPosition(column, row));
    std::this_thread::sleep_for(60ms);
  };
  auto click = [&](int column, int row, int button) {
    moveTo(column, row);
    server.Xdotool("mousedown " + std::to_string(button));
    std::this_thread::sleep_for(60ms);
    server.Xdotool("mouseup " + std::to_string(button));
    std::this_thread::sleep_for(60ms);
  };
  click(3, 4, 1);
  click(10, 4, 1);
  click(20, 30, 1);
  moveTo(5, 8);
  server.Xdotool("mousedown 1");
  std::this_thread::sleep_for(60ms);
  for (int column = 6; column <= 9; ++column) moveTo(column, 8);
  server.Xdotool("mouseup 1");
  std::this_thread::sleep_for(60ms);
  click(10, 4, 3);  // the right button deletes
  moveTo(60, 39);

  // Saved; then "Ende" and "Nein", back to the list, back to the menu, and the end.
  for (const char* key : {"s", "Escape", "n", "Escape", "Escape", "j"}) {
    server.Xdotool(std::string("key ") + key);
    std::this_thread::sleep_for(800ms);
  }
  EXPECT_EQ(WaitFor(program, 20s), 0);

  const std::vector<std::uint8_t> file =
      menu_test::ReadBytes(std::filesystem::path(dir.path()) / "STANDARD.KSZ");
  const std::size_t table = 317 + file.at(kNameLengthOffset);
  ASSERT_EQ(ReadWord(file, table + 2), 1);
  const int count = ReadWord(file, table + 4);
  std::vector<std::vector<int>> elements;
  for (int i = 0; i < count; ++i) {
    const std::size_t at = table + 6 + kRoomInfoSize + 3 * static_cast<std::size_t>(i);
    elements.push_back({file.at(at), file.at(at + 1), file.at(at + 2)});
  }
  EXPECT_EQ(elements,
            (std::vector<std::vector<int>>{
                {3, 4, 0}, {20, 30, 0}, {5, 8, 0}, {6, 8, 0}, {7, 8, 0}, {8, 8, 0}, {9, 8, 0}}));
}

}  // namespace
