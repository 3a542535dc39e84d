// A session played by hand in a real window (Xvfb, driven by xdotool) and recorded with
// --record, then replayed headless: the screenshots taken with F12 in the window and the
// ones the replay takes at the same points are the same pictures. Skipped when Xvfb or
// xdotool is missing.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "host/testing.h"
#include "menu_fixture.h"
#include "support/helpers.h"
#include "support/xserver.h"

namespace {

namespace fs = std::filesystem;
using kelvo_test::Installed;
using kelvo_test::Quote;
using kelvo_test::RunCommand;
using kelvo_test::ScratchDirectory;
using kelvo_test::WaitFor;
using kelvo_test::XServer;
using namespace std::chrono_literals;

const std::string kProgram = KELVO_BINARY_DIR "/bin/kelvo";

std::vector<std::string> Screenshots(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("kelvo-", 0) == 0 && entry.path().extension() == ".png") names.push_back(name);
  }
  return names;
}

TEST(ReplayWindow, ASessionRecordedInAWindowReplaysHeadlessToTheSamePictures) {
  if (!Installed("Xvfb") || !Installed("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is missing";
  ScratchDirectory dir;
  const std::vector<std::uint8_t> scenery = menu_test::SceneryBytes({});
  dir.Write("STANDARD.KSZ", std::string(scenery.begin(), scenery.end()));
  fs::create_directory(dir.path() + "/replay");

  // No seed and no clock: the recording chooses them and writes them down.
  XServer server;
  ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
  const pid_t program = server.StartIn(dir.path(), Quote(kProgram) + " --scale 1 --record rec.txt");
  const unsigned long window = server.FocusWindow("Kelvo");
  ASSERT_NE(window, 0u) << "no window appeared";

  // The title, the menu with the mouse moved over it, the automatic game steered a little,
  // a screenshot in the game, the game left, a screenshot of the menu, the window closed.
  const std::string id = std::to_string(window);
  const std::pair<std::string, std::chrono::milliseconds> steps[] = {
      {"key space", 600ms},
      {"mousemove --window " + id + " 200 150", 200ms},
      {"mousemove --window " + id + " 330 260", 200ms},
      {"key 3", 1500ms},
      {"key Left", 400ms},
      {"key Up", 600ms},
      {"key F12", 300ms},
      {"key 3", 300ms},
      {"key Escape", 800ms},
      {"key F12", 300ms},
  };
  for (const auto& [command, pause] : steps) {
    server.Xdotool(command);
    std::this_thread::sleep_for(pause);
  }
  server.CloseWindow(window);
  ASSERT_EQ(WaitFor(program, 20s), 0) << dir.Read("out.txt");

  const std::string recording = dir.Read("rec.txt");
  EXPECT_NE(recording.find("\nseed "), std::string::npos) << recording;
  EXPECT_NE(recording.find("\nclock "), std::string::npos) << recording;
  EXPECT_NE(recording.find("\nkey 3\n"), std::string::npos) << recording;
  EXPECT_NE(recording.find("\nmove "), std::string::npos) << recording;
  EXPECT_EQ(recording.substr(recording.size() - 5), "quit\n") << recording;
  const std::vector<std::string> shots = Screenshots(dir.path());
  ASSERT_EQ(shots.size(), 2u) << recording;

  std::string out;
  ASSERT_EQ(RunCommand("cd " + Quote(dir.path()) + " && " + Quote(kProgram) +
                           " --headless --script rec.txt --shots replay",
                       out, true),
            0)
      << out;
  for (const std::string& name : shots) {
    SCOPED_TRACE(name);
    std::vector<std::uint8_t> window_rgb, replay_rgb;
    int w = 0, h = 0;
    ASSERT_TRUE(host::testing::ReadPng(dir.path() + "/" + name, window_rgb, w, h));
    ASSERT_TRUE(host::testing::ReadPng(dir.path() + "/replay/" + name, replay_rgb, w, h));
    EXPECT_TRUE(window_rgb == replay_rgb)
        << "the replay does not show the window's picture; the recording:\n"
        << recording;
  }
}

}  // namespace
