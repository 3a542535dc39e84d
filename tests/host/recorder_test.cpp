// Recordings made headless: a machine program's run recorded, replayed and recorded again
// gives the same output, the same picture and the same recording.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "host/testing.h"
#include "support/helpers.h"

namespace {

using kelvo_test::Quote;
using kelvo_test::RunCommand;
using kelvo_test::ScratchDirectory;

struct ProbeRun {
  int code = -1;
  std::string output;
};

ProbeRun Probe(const ScratchDirectory& dir, const std::string& options) {
  ProbeRun run;
  run.code = RunCommand(
      "cd " + Quote(dir.path()) + " && " + HOST_PROBE + " --headless " + options + " ega pointer",
      run.output, true);
  return run;
}

std::vector<std::uint8_t> Picture(const std::string& path) {
  std::vector<std::uint8_t> rgb;
  int w = 0, h = 0;
  EXPECT_TRUE(host::testing::ReadPng(path, rgb, w, h)) << path;
  return rgb;
}

TEST(Recorder, ARecordedRunReplaysToTheSameOutputPictureAndRecording) {
  ScratchDirectory dir;
  // Keys of every kind (the keypad both ways, its operators, Ctrl and Alt, umlauts), the
  // lock states, a click whose release waits for a state query that never comes, a shot.
  dir.Write("run.txt",
            "wait 100\nkey T\nnumlock on\nkey Kp1\nkey KpDot\nnumlock off\nkey Kp1\nkey KpPlus\n"
            "key ctrl+a\nkey alt+1\nkey shift+Tab\nkey F10\ntype Zäh#+ \nscrolllock on\n"
            "move 100 50\nclick left 20 30\nwait 20\nkey p\nwait 3\nshot probe\nkey T\n"
            "wait 5000\nkey Esc\n");
  ASSERT_EQ(std::system(
                ("mkdir " + Quote(dir.path() + "/one") + " " + Quote(dir.path() + "/two")).c_str()),
            0);
  const ProbeRun first = Probe(dir, "--script run.txt --record first.txt --shots one");
  ASSERT_EQ(first.code, 0) << first.output;
  const ProbeRun second = Probe(dir, "--script first.txt --record second.txt --shots two");
  ASSERT_EQ(second.code, 0) << second.output;

  // The recording chose a seed and a clock; the replay took them from it.
  EXPECT_EQ(first.output.find("seed -"), std::string::npos) << first.output;
  EXPECT_EQ(second.output, first.output);
  EXPECT_EQ(Picture(dir.path() + "/two/probe.png"), Picture(dir.path() + "/one/probe.png"));
  const std::string recording = dir.Read("first.txt");
  EXPECT_EQ(dir.Read("second.txt"), recording);
  EXPECT_NE(recording.find("\nexact\n"), std::string::npos) << recording;
  EXPECT_NE(recording.find("\nkey KpPlus\n"), std::string::npos) << recording;
  EXPECT_NE(recording.find("\nkey Esc\n# the program ended by itself (exit code 0)\nwait 1000"),
            std::string::npos)
      << recording;

  // The command line's seed counts before the recording's.
  const ProbeRun seeded = Probe(dir, "--script first.txt --seed 9");
  EXPECT_NE(seeded.output.find("seed 9 clock"), std::string::npos) << seeded.output;
}

// A focus loss during a game's frames is recorded, and the replay pauses where the run
// paused; one during the pause is not.
TEST(Recorder, AFocusLossDuringAGameIsReplayed) {
  ScratchDirectory dir;
  dir.Write("run.txt",
            "wait 100\nunfocus\nwait 100\nunfocus\nwait 100\nkey a\nwait 100\nkey Esc\n");
  const ProbeRun first = Probe(dir, "--script run.txt --record first.txt game");
  ASSERT_EQ(first.code, 0) << first.output;
  EXPECT_EQ(first.output, "adapter 1\npause\nkey 1E61\nkey 011B 0\nbye\n");
  const std::string recording = dir.Read("first.txt");
  EXPECT_EQ(recording.find("unfocus"), recording.rfind("unfocus")) << recording;
  const ProbeRun second = Probe(dir, "--script first.txt --record second.txt game");
  EXPECT_EQ(second.output, first.output);
  EXPECT_EQ(dir.Read("second.txt"), recording);
}

}  // namespace
