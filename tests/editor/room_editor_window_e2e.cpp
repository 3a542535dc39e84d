// The room editor in a real window on an X server of its own (Xvfb), driven by xdotool
// with the mouse: from the menu into Kulissar and the room editor, a few cells set by
// clicks and by dragging with the left button, one deleted with the right button, saved
// with S; the scenery file holds exactly the cells drawn. Skipped when Xvfb or xdotool is
// missing.
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "editor/room_editor.h"
#include "host/testing.h"
#include "scenery/format.h"
#include "screens/menu_fixture.h"
#include "support/helpers.h"
#include "support/xserver.h"

namespace {

using kelvo_test::Installed;
using kelvo_test::Quote;
using kelvo_test::ScratchDirectory;
using kelvo_test::WaitFor;
using kelvo_test::XServer;
using namespace std::chrono_literals;

const std::string kProgram = KELVO_BINARY_DIR "/bin/kelvo";

// The middle of a cell of the editor's field, in window pixels at scale 1.
std::string CellPosition(int column, int row) {
  return std::to_string(8 * (column + 5) + 4) + " " + std::to_string(8 * row + 30 + 3);
}

// The elements (column, row, kind) of room 1 of a one-room scenery file; empty when the
// file cannot be read whole.
std::vector<std::vector<int>> RoomOneElements(const std::string& path) {
  const std::vector<std::uint8_t> file = menu_test::ReadBytes(path);
  std::vector<std::vector<int>> elements;
  if (file.size() <= kNameLengthOffset) return elements;
  const std::size_t table = 317 + file[kNameLengthOffset];
  if (ReadWord(file, table + 2) != 1) return elements;
  const int count = ReadWord(file, table + 4);
  for (int i = 0; i < count; ++i) {
    const std::size_t at = table + 6 + kRoomInfoSize + 3 * static_cast<std::size_t>(i);
    if (at + 3 > file.size()) return {};
    elements.push_back({file[at], file[at + 1], file[at + 2]});
  }
  return elements;
}

// Title, menu, Kulissar's list, the room editor of the marked (only) scenery: E ends the
// title, opens Kulissar in the menu and the room editor in the list, and does nothing in
// the room editor, so it is given until the editor's palette mark shows. False when the
// editor did not open.
bool OpenRoomEditor(XServer& server, unsigned long window) {
  auto editorShown = [&] {
    const std::vector<std::uint8_t> rgb = server.Capture(window, 640, 480);
    const std::size_t at = 3 * (172u * 640u + 614u);  // corner of palette entry 9's mark
    return rgb.size() == 640u * 480u * 3u && rgb[at] == 0xFF && rgb[at + 1] == 0xFF &&
           rgb[at + 2] == 0x55;
  };
  for (int tries = 0; tries < 40 && !editorShown(); ++tries) {
    server.Xdotool("key e");
    std::this_thread::sleep_for(700ms);
  }
  return editorShown();
}

// Room 1's elements in dir's STANDARD.KSZ once the save shows the expected ones (what
// the file holds after 10 s otherwise).
std::vector<std::vector<int>> SavedRoomOneElements(const ScratchDirectory& dir,
                                                   const std::vector<std::vector<int>>& expected) {
  std::vector<std::vector<int>> elements;
  for (int tries = 0; tries < 100 && elements != expected; ++tries) {
    std::this_thread::sleep_for(100ms);
    elements = RoomOneElements(dir.path() + "/STANDARD.KSZ");
  }
  return elements;
}

// The bytes of a scenery of one empty room.
std::string OneEmptyRoom() {
  menu_test::FixtureScenery fixture;
  fixture.rooms = {menu_test::FixtureRoom{}};
  const std::vector<std::uint8_t> scenery = menu_test::SceneryBytes(fixture);
  return std::string(scenery.begin(), scenery.end());
}

const std::string kWindowOptions = " --scale 1 --seed 1 --clock 2026-01-01T12:00:00";

// The program started in dir on server with its room editor open: its window (focused),
// 0 when none appeared or the editor did not open.
unsigned long StartRoomEditor(XServer& server, const ScratchDirectory& dir, pid_t& program) {
  program = server.StartIn(dir.path(), Quote(kProgram) + kWindowOptions);
  const unsigned long window = server.FocusWindow("Kelvo");
  return window != 0 && OpenRoomEditor(server, window) ? window : 0;
}

TEST(RoomEditorWindow, CellsDrawnWithTheMouseAreSaved) {
  if (!Installed("Xvfb") || !Installed("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is missing";
  ScratchDirectory dir;
  dir.Write("STANDARD.KSZ", OneEmptyRoom());

  XServer server;
  ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
  pid_t program = -1;
  const unsigned long window = StartRoomEditor(server, dir, program);
  ASSERT_NE(window, 0u) << "the room editor did not open in a window";
  const std::string w = std::to_string(window);

  auto moveTo = [&](int column, int row) {
    server.Xdotool("mousemove --window " + w + " " + CellPosition(column, row));
    std::this_thread::sleep_for(150ms);
  };
  auto click = [&](int column, int row, int button) {
    moveTo(column, row);
    server.Xdotool("mousedown " + std::to_string(button));
    std::this_thread::sleep_for(150ms);
    server.Xdotool("mouseup " + std::to_string(button));
    std::this_thread::sleep_for(150ms);
  };
  click(3, 4, 1);
  click(10, 4, 1);
  click(20, 30, 1);
  moveTo(5, 8);
  server.Xdotool("mousedown 1");
  std::this_thread::sleep_for(150ms);
  for (int column = 6; column <= 9; ++column) moveTo(column, 8);
  server.Xdotool("mouseup 1");
  std::this_thread::sleep_for(150ms);
  click(10, 4, 3);  // the right button deletes
  moveTo(60, 39);

  // Saved with S; closing the window then ends the program.
  const std::vector<std::vector<int>> drawn = {{3, 4, 0}, {20, 30, 0}, {5, 8, 0}, {6, 8, 0},
                                               {7, 8, 0}, {8, 8, 0},   {9, 8, 0}};
  server.Xdotool("key s");
  EXPECT_EQ(SavedRoomOneElements(dir, drawn), drawn);
  server.CloseWindow(window);
  EXPECT_EQ(WaitFor(program, 20s), 0);
}

}  // namespace

namespace {

// Clicks whose press and release arrive together (xdotool click, as a touchpad's tap):
// one on palette entry 10 chooses its wall, each on a cell of the field sets it.
TEST(RoomEditorWindow, ClicksWithoutAHoldChooseFromThePaletteAndSetCells) {
  if (!Installed("Xvfb") || !Installed("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is missing";
  ScratchDirectory dir;
  dir.Write("STANDARD.KSZ", OneEmptyRoom());
  XServer server;
  ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
  pid_t program = -1;
  const unsigned long window = StartRoomEditor(server, dir, program);
  ASSERT_NE(window, 0u) << "the room editor did not open in a window";
  const std::string w = std::to_string(window);
  auto clickAt = [&](const std::string& position) {
    server.Xdotool("mousemove --window " + w + " " + position);
    std::this_thread::sleep_for(150ms);
    server.Xdotool("click 1");
    std::this_thread::sleep_for(150ms);
  };
  clickAt("620 194");  // the middle of palette entry 10
  for (const auto& [column, row] : {std::pair{3, 4}, {10, 4}, {20, 30}, {69, 39}, {0, 0}})
    clickAt(CellPosition(column, row));
  server.Xdotool("mousemove --window " + w + " " + CellPosition(60, 20));
  server.Xdotool("key s");
  const int kind = PaletteKind(10);
  const std::vector<std::vector<int>> drawn = {
      {3, 4, kind}, {10, 4, kind}, {20, 30, kind}, {69, 39, kind}, {0, 0, kind}};
  EXPECT_EQ(SavedRoomOneElements(dir, drawn), drawn);
  server.CloseWindow(window);
  EXPECT_EQ(WaitFor(program, 20s), 0);
}

// One click on the window manager's close (wmctrl -c) in the room editor with an unsaved
// element is one close: the window shows the end question as one close shows it headless,
// and the program goes on; the second close ends it without saving, the file unchanged.
TEST(RoomEditorWindow, OneCloseThroughTheWindowManagerAsksAndTheFileStays) {
  if (!Installed("Xvfb") || !Installed("xdotool") || !Installed("openbox") || !Installed("wmctrl"))
    GTEST_SKIP() << "Xvfb, xdotool, openbox or wmctrl is missing";
  // The question as one close shows it headless: Space sets an element at the cursor.
  const std::string scenery = OneEmptyRoom();
  ScratchDirectory headless;
  headless.Write("STANDARD.KSZ", scenery);
  std::string ignored;
  ASSERT_EQ(kelvo_test::RunHeadless(
                kProgram, headless.path(),
                "wait 300\nkey e\nwait 500\nkey e\nwait 300\nkey e\nwait 500\nmove 320 240\n"
                "key Space\nwait 300\nquit\nwait 500\nshot question\n",
                {"--shots", headless.path(), "--seed", "1"}, ignored),
            0);
  std::vector<std::uint8_t> question;
  int width = 0, height = 0;
  ASSERT_TRUE(host::testing::ReadPng(headless.path() + "/question.png", question, width, height));

  ScratchDirectory dir;
  dir.Write("STANDARD.KSZ", scenery);
  XServer server;
  ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
  ASSERT_TRUE(server.StartWindowManager()) << "openbox did not start";
  pid_t program = -1;
  const unsigned long window = StartRoomEditor(server, dir, program);
  ASSERT_NE(window, 0u) << "the room editor did not open in a window";
  server.Xdotool("mousemove --window " + std::to_string(window) + " 320 240");
  server.Xdotool("key space");
  std::this_thread::sleep_for(300ms);

  ASSERT_EQ(server.Wmctrl("-c Kelvo"), 0);
  EXPECT_TRUE(XServer::WaitUntil([&] { return server.Capture(window, 640, 480) == question; }))
      << "the end question does not show";
  std::this_thread::sleep_for(500ms);
  EXPECT_TRUE(kelvo_test::Running(program)) << "one close ended the program";
  EXPECT_EQ(dir.Read("STANDARD.KSZ"), scenery);

  ASSERT_EQ(server.Wmctrl("-c Kelvo"), 0);
  EXPECT_EQ(WaitFor(program, 20s), 0);
  EXPECT_EQ(dir.Read("STANDARD.KSZ"), scenery);
}

}  // namespace
