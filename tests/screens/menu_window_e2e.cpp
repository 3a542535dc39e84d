// The program in a real window on an X server of its own (Xvfb), driven by xdotool: the
// title screen, the menu, a game's first pause, back in the menu, and the end through the
// quit question. At each stop the window shows what the headless run of the same keys
// shows. Skipped when Xvfb or xdotool is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "host/testing.h"
#include "menu_fixture.h"
#include "support/helpers.h"
#include "support/xserver.h"

namespace {

using kelvo_test::Installed;
using kelvo_test::Quote;
using kelvo_test::RunCommand;
using kelvo_test::ScratchDirectory;
using kelvo_test::WaitFor;
using kelvo_test::XServer;
using namespace std::chrono_literals;

const std::string kProgram = KELVO_BINARY_DIR "/bin/kelvo";
const std::string kHostOptions = " --no-mouse --seed 1 --clock 2026-01-01T12:00:00";

TEST(MenuWindow, TitleMenuGameAndBackLookAsTheyDoHeadless) {
  if (!Installed("Xvfb") || !Installed("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is missing";
  ScratchDirectory dir;
  const std::vector<std::uint8_t> scenery = menu_test::SceneryBytes({});
  dir.Write("STANDARD.KSZ", std::string(scenery.begin(), scenery.end()));

  // The same keys headless, with a shot at every stop.
  dir.Write("script.txt",
            "wait 300\nkey Space\nwait 1500\nshot menu\nkey Enter\nwait 1500\nshot pause\nkey "
            "Esc\nwait 1500\nshot back\nkey Esc\nwait 300\nshot quit\nkey j\nwait 3000\n");
  std::string out;
  ASSERT_EQ(RunCommand("cd " + Quote(dir.path()) + " && " + Quote(kProgram) +
                           " --headless --script script.txt --shots ." + kHostOptions,
                       out),
            0);
  std::vector<std::vector<std::uint8_t>> want(4);
  const char* stops[] = {"menu", "pause", "back", "quit"};
  for (int i = 0; i < 4; ++i) {
    int w = 0, h = 0;
    ASSERT_TRUE(host::testing::ReadPng(dir.path() + "/" + stops[i] + ".png", want[i], w, h));
  }

  ASSERT_NE(want[3], want[2]) << "the quit question does not show";

  XServer server;
  ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
  const pid_t program = server.StartIn(dir.path(), Quote(kProgram) + " --scale 1" + kHostOptions);
  const unsigned long window = server.FocusWindow("Kelvo");
  ASSERT_NE(window, 0u) << "no window appeared";

  // The last stop is the quit question, which J answers.
  const char* keys[] = {"space", "Return", "Escape", "Escape"};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(stops[i]);
    server.Xdotool("key " + std::string(keys[i]));
    bool same = false;
    for (int tries = 0; tries < 300 && !same; ++tries) {
      std::this_thread::sleep_for(20ms);
      same = menu_test::SameWindowPicture(server.Capture(window, 640, 480),
                                          want[static_cast<std::size_t>(i)]);
    }
    EXPECT_TRUE(same) << "the window does not show the headless picture";
  }
  server.Xdotool("key j");
  EXPECT_EQ(WaitFor(program, 20s), 0);
  EXPECT_EQ(dir.Read("out.txt"), "Oh wie öde DOS doch ist !!!\n");
}

// Whether the pause's message shows in a capture as in the headless picture of a pause
// (the status line's text, left of the clock).
bool PauseShows(const std::vector<std::uint8_t>& capture, const std::vector<std::uint8_t>& pause) {
  if (capture.size() != pause.size() || capture.size() != 640u * 480u * 3u) return false;
  for (std::size_t y = 0; y < 16; ++y)
    if (!std::equal(capture.begin() + static_cast<std::ptrdiff_t>(y * 640 * 3),
                    capture.begin() + static_cast<std::ptrdiff_t>((y * 640 + 560) * 3),
                    pause.begin() + static_cast<std::ptrdiff_t>(y * 640 * 3)))
      return false;
  return true;
}

// The menu and the room's start pause as a headless run of options shows them, in a room
// whose top and bottom are open (the worm heading up never dies), written into dir.
void ShootOpenRoomHeadless(const ScratchDirectory& dir, const std::string& options,
                           std::vector<std::uint8_t>& menu, std::vector<std::uint8_t>& pause) {
  kelvo_test::TestScenery open;
  open.rooms[0].info[kOpenBordersOffset] = kOpenTop | kOpenBottom;
  const std::vector<std::uint8_t> scenery = kelvo_test::SceneryBytes(open);
  dir.Write("STANDARD.KSZ", std::string(scenery.begin(), scenery.end()));
  dir.Write("script.txt",
            "wait 300\nkey Space\nwait 1500\nshot menu\nkey Enter\nwait 1500\nshot pause\n" +
                std::string(menu_test::kQuit));
  std::string out;
  ASSERT_EQ(RunCommand("cd " + Quote(dir.path()) + " && " + Quote(kProgram) +
                           " --headless --script script.txt --shots ." + options,
                       out),
            0);
  int w = 0, h = 0;
  ASSERT_TRUE(host::testing::ReadPng(dir.path() + "/menu.png", menu, w, h));
  ASSERT_TRUE(host::testing::ReadPng(dir.path() + "/pause.png", pause, w, h));
}

// Another window takes the focus during a game: the game pauses, and its playfield stays
// as it is until a key comes back to the game's window. The room's top and bottom are
// open, so that the worm heading up never dies (and no room start pauses it).
TEST(MenuWindow, AGameWaitsWhileAnotherWindowHasTheFocus) {
  if (!Installed("Xvfb") || !Installed("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is missing";
  ScratchDirectory dir;
  std::vector<std::uint8_t> menu, pause;
  ASSERT_NO_FATAL_FAILURE(ShootOpenRoomHeadless(dir, kHostOptions, menu, pause));

  XServer server;
  ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
  const pid_t program = server.StartIn(dir.path(), Quote(kProgram) + " --scale 1" + kHostOptions);
  const unsigned long window = server.FocusWindow("Kelvo");
  ASSERT_NE(window, 0u) << "no window appeared";
  ASSERT_TRUE(server.Focus(window));
  auto capture = [&] { return server.Capture(window, 640, 480); };
  // The menu, the room's start with its pause, and the game running (the pause's message
  // gone).
  server.Xdotool("key space");
  ASSERT_TRUE(XServer::WaitUntil([&] { return menu_test::SameWindowPicture(capture(), menu); }));
  server.Xdotool("key Return");
  ASSERT_TRUE(XServer::WaitUntil([&] { return PauseShows(capture(), pause); }));
  server.Xdotool("key Up");
  ASSERT_TRUE(XServer::WaitUntil([&] { return !PauseShows(capture(), pause); }));

  const unsigned long other = server.OpenWindow("Other");
  ASSERT_NE(other, 0u);
  ASSERT_TRUE(server.Focus(other));
  ASSERT_TRUE(XServer::WaitUntil([&] { return PauseShows(capture(), pause); }))
      << "the game did not pause when the focus went";
  const std::vector<std::uint8_t> paused = capture();
  // Long enough for the worm's steps to show, were it still running.
  std::this_thread::sleep_for(1s);
  EXPECT_TRUE(menu_test::SameWindowPicture(capture(), paused)) << "the game went on without focus";

  ASSERT_TRUE(server.Focus(window));
  server.Xdotool("key Up");
  EXPECT_TRUE(XServer::WaitUntil([&] { return !menu_test::SameWindowPicture(capture(), paused); }))
      << "a key did not end the pause";
  server.CloseWindow(window);
  EXPECT_EQ(WaitFor(program, 20s), 0);
}

// Clicks whose press and release arrive together (xdotool click, as a touchpad's tap) in a
// game played with the mouse: one ends the room's start pause, one in the running frames
// pauses, one ends that pause. The room's top and bottom are open, so that the worm
// heading up never dies.
TEST(MenuWindow, ClicksWithoutAHoldPauseTheGameAndGoOn) {
  if (!Installed("Xvfb") || !Installed("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is missing";
  ScratchDirectory dir;
  const std::string options = " --seed 1 --clock 2026-01-01T12:00:00";
  std::vector<std::uint8_t> menu, pause;
  ASSERT_NO_FATAL_FAILURE(ShootOpenRoomHeadless(dir, options, menu, pause));

  XServer server;
  ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
  const pid_t program = server.StartIn(dir.path(), Quote(kProgram) + " --scale 1" + options);
  const unsigned long window = server.FocusWindow("Kelvo");
  ASSERT_NE(window, 0u) << "no window appeared";
  auto capture = [&] { return server.Capture(window, 640, 480); };
  server.Xdotool("key space");
  ASSERT_TRUE(XServer::WaitUntil([&] { return menu_test::SameWindowPicture(capture(), menu); }));
  server.Xdotool("key Return");
  ASSERT_TRUE(XServer::WaitUntil([&] { return PauseShows(capture(), pause); }));
  for (const bool paused : {false, true, false}) {
    SCOPED_TRACE(paused ? "a click in the frames" : "a click in the pause");
    server.Xdotool("click 1");
    EXPECT_TRUE(XServer::WaitUntil([&] { return PauseShows(capture(), pause) == paused; }));
    // Long enough for every frame to have read the mouse again.
    std::this_thread::sleep_for(400ms);
    EXPECT_EQ(PauseShows(capture(), pause), paused);
  }
  server.Xdotool("key Escape");
  server.CloseWindow(window);
  EXPECT_EQ(WaitFor(program, 20s), 0);
}

}  // namespace
