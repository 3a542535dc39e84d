// The window backend on a real X server (Xvfb): keys sent with xdotool reach the program
// as the right key words, the window shows what the headless shot shows, and closing the
// window ends the program with exit code 0, also when an X error about the closed
// window arrives late. Skipped when Xvfb or xdotool is missing.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "host/testing.h"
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

class WindowBackend : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Installed("Xvfb") || !Installed("xdotool"))
      GTEST_SKIP() << "Xvfb or xdotool is not installed";
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
  }

  // Starts host_probe in a window; the window's id, 0 when none appeared.
  unsigned long StartProbe(const std::string& outputFile, const std::string& argument = "") {
    std::vector<std::string> args = {HOST_PROBE, "--scale", "1"};
    if (!argument.empty()) args.push_back(argument);
    probe = server.Start(args, outputFile);
    return server.FindWindow("Kelvo");
  }

  XServer server;
  pid_t probe = -1;
};

TEST_F(WindowBackend, KeysArriveAsWordsAndTheWindowShowsTheHeadlessPicture) {
  ScratchDirectory dir;
  // The headless picture of the same screen.
  dir.Write("shot.txt", "wait 10\nshot headless\nwait 10\n");
  std::string ignored;
  ASSERT_EQ(RunCommand(std::string(HOST_PROBE) + " --headless --shots " + Quote(dir.path()) +
                           " --script " + Quote(dir.path() + "/shot.txt"),
                       ignored),
            0);
  std::vector<std::uint8_t> want;
  int w = 0, h = 0;
  ASSERT_TRUE(host::testing::ReadPng(dir.path() + "/headless.png", want, w, h));

  server.MapKeysyms({"adiaeresis"});
  unsigned long window = StartProbe(dir.path() + "/out.txt");
  ASSERT_NE(window, 0u) << "no window appeared; the program wrote: " << dir.Read("out.txt");
  std::vector<std::uint8_t> got;
  for (int i = 0; i < 200 && got != want; ++i) {
    std::this_thread::sleep_for(20ms);
    got = server.Capture(window, 640, 480);
  }
  EXPECT_TRUE(got == want) << "the window does not show the headless picture";

  server.Xdotool("windowfocus --sync " + std::to_string(window));
  server.Xdotool("mousemove --window " + std::to_string(window) + " 100 50");
  server.Xdotool("key a Right Return z y adiaeresis shift+Tab KP_Up KP_8 F1 p Escape");
  EXPECT_EQ(WaitFor(probe, 10s), 0);
  EXPECT_EQ(dir.Read("out.txt"),
            "adapter 1\nkey 1E61\nkey 4D00\nkey 1C0D\nkey 157A\nkey 2C79\nkey 2884\nkey 0F00\n"
            "key 4800\nkey 4838\nkey 3B00\nkey 1970\nmouse 100 50 0\nkey 011B\nbye\n");
}

// Only the changed lines go to the window: the pointer moved twice leaves no trace where it
// was and shows where it is, as the headless picture does.
TEST_F(WindowBackend, TheMovedPointerLeavesNoTrace) {
  ScratchDirectory dir;
  dir.Write("shot.txt", "wait 10\nmove 300 200\nwait 10\nshot headless\nwait 10\n");
  std::string ignored;
  ASSERT_EQ(RunCommand(std::string(HOST_PROBE) + " --headless --shots " + Quote(dir.path()) +
                           " --script " + Quote(dir.path() + "/shot.txt") + " pointer",
                       ignored),
            0);
  std::vector<std::uint8_t> want;
  int w = 0, h = 0;
  ASSERT_TRUE(host::testing::ReadPng(dir.path() + "/headless.png", want, w, h));
  unsigned long window = StartProbe(dir.path() + "/out.txt", "pointer");
  ASSERT_NE(window, 0u) << "no window appeared; the program wrote: " << dir.Read("out.txt");
  std::this_thread::sleep_for(200ms);
  server.Xdotool("mousemove --window " + std::to_string(window) + " 100 50");
  std::this_thread::sleep_for(100ms);
  server.Xdotool("mousemove --window " + std::to_string(window) + " 300 200");
  std::vector<std::uint8_t> got;
  for (int i = 0; i < 200 && got != want; ++i) {
    std::this_thread::sleep_for(20ms);
    got = server.Capture(window, 640, 480);
  }
  EXPECT_TRUE(got == want) << "the window does not show the headless picture";
  server.CloseWindow(window);
  EXPECT_EQ(WaitFor(probe, 10s), 0);
}

TEST_F(WindowBackend, ClosingTheWindowEndsTheProgramWithCodeZero) {
  ScratchDirectory dir;
  unsigned long window = StartProbe(dir.path() + "/out.txt");
  ASSERT_NE(window, 0u) << "no window appeared; the program wrote: " << dir.Read("out.txt");
  std::this_thread::sleep_for(200ms);
  // A keypad cursor key alone (no other key after it) is read at once.
  server.Xdotool("windowfocus --sync " + std::to_string(window));
  server.Xdotool("key KP_Up");
  std::this_thread::sleep_for(300ms);
  server.CloseWindow(window);
  EXPECT_EQ(WaitFor(probe, 10s), 0);
  EXPECT_EQ(dir.Read("out.txt"), "adapter 1\nkey 4800\n");
}

// SDL wakes its event wait with a message to the window on a second connection; when the
// server destroys the window first, the error about that message must not end the program.
TEST_F(WindowBackend, AMessageToAWindowThatIsGoneDoesNotEndTheProgram) {
  ScratchDirectory dir;
  unsigned long window = StartProbe(dir.path() + "/out.txt", "stray");
  ASSERT_NE(window, 0u) << "no window appeared; the program wrote: " << dir.Read("out.txt");
  std::this_thread::sleep_for(300ms);
  server.CloseWindow(window);
  EXPECT_EQ(WaitFor(probe, 10s), 0);
  EXPECT_EQ(dir.Read("out.txt"), "adapter 1\nstray\n");
}

}  // namespace
