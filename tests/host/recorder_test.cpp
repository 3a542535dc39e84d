// Recordings made headless: a machine program's run recorded, replayed and recorded again
// gives the same output, the same picture and the same recording.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "folder_entries.h"
#include "host/testing.h"
#include "support/helpers.h"

namespace {

using kelvo_test::Entries;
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

// A script of mouse moves long enough for a recording of some kilobytes.
std::string LongScript() {
  std::string script = "wait 100\n";
  for (int i = 0; i < 200; ++i) script += "move " + std::to_string(i) + " 50\nwait 10\n";
  return script + "key Esc\n";
}

// Recording onto the script being replayed is refused, by whatever name it is given.
TEST(Recorder, ARecordingNeverTakesThePlaceOfTheScriptItReplays) {
  ScratchDirectory dir;
  const std::string script = "wait 100\nkey Esc\n";
  dir.Write("s.txt", script);
  ASSERT_EQ(mkdir((dir.path() + "/sub").c_str(), 0755), 0);
  ASSERT_EQ(symlink("s.txt", (dir.path() + "/link.txt").c_str()), 0);
  ASSERT_EQ(link((dir.path() + "/s.txt").c_str(), (dir.path() + "/hard.txt").c_str()), 0);
  for (const std::string& record : std::vector<std::string>{
           "s.txt", "./s.txt", "sub/../s.txt", "link.txt", "hard.txt", dir.path() + "/s.txt"}) {
    SCOPED_TRACE(record);
    const ProbeRun run = Probe(dir, "--script s.txt --record " + Quote(record));
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.output.find("kelvo: --record " + record + " is the script being read (s.txt)"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(dir.Read("s.txt"), script);
  }
  // The same script may be recorded beside itself.
  EXPECT_EQ(Probe(dir, "--script link.txt --record other.txt").code, 0);
  EXPECT_EQ(Entries(dir.path()),
            (std::set<std::string>{"s.txt", "sub", "link.txt", "hard.txt", "other.txt"}));
}

// A recording goes to a new file that takes the place of a link (not of its target) when
// it is complete; one that cannot be written completely (here: beyond the file size
// limit) leaves the file that was there.
// A recording replaces only an earlier recording (a regular file that reads as a script):
// never a scenery, a text, a folder, a FIFO or a device, nor a file a link leads to that is
// none; the program then ends before it runs with exit code 2 and a line that says why,
// also when asked for its version after it (as the player's command asks before it
// creates the game folder).
TEST(Recorder, ARecordingReplacesOnlyARecording) {
  ScratchDirectory dir, outside("kelvo-outside");
  dir.Write("run.txt", LongScript());
  outside.Write("target.txt", "precious");
  dir.Write("MEIN.KSZ", std::string("KZ\x3c\x14\x05Mein!", 10));
  ASSERT_EQ(mkfifo((dir.path() + "/fifo").c_str(), 0600), 0);
  ASSERT_EQ(mkdir((dir.path() + "/folder").c_str(), 0700), 0);
  const std::vector<std::pair<std::string, std::string>> links = {
      {"text", outside.path() + "/target.txt"},
      {"null", "/dev/null"},
      {"stdout", "/proc/self/fd/1"}};
  for (const auto& [name, target] : links)
    ASSERT_EQ(symlink(target.c_str(), (dir.path() + "/" + name).c_str()), 0);
  const std::set<std::string> before = Entries(dir.path());
  for (const std::string target :
       {"MEIN.KSZ", "fifo", "folder", "text", "null", "stdout", "nowhere/rec.txt"}) {
    for (const std::string after : {"--script run.txt", "--version"}) {
      SCOPED_TRACE(target + " " + after);
      const ProbeRun run = Probe(dir, "--record " + target + " " + after);
      EXPECT_EQ(run.code, 2) << run.output;
      EXPECT_NE(run.output.find("cannot write the recording " + target), std::string::npos)
          << run.output;
      EXPECT_EQ(run.output.find("adapter"), std::string::npos) << "the program ran: " << run.output;
      EXPECT_EQ(Entries(dir.path()), before);
    }
  }
  EXPECT_EQ(dir.Read("MEIN.KSZ"), std::string("KZ\x3c\x14\x05Mein!", 10));
  EXPECT_EQ(outside.Read("target.txt"), "precious");
  struct stat st {};
  ASSERT_EQ(lstat((dir.path() + "/fifo").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A script that is not a file (a FIFO, a link to an endless device) ends the start with
// exit code 2 and the reason, instead of waiting or filling the memory.
TEST(Recorder, AScriptThatIsNotAFileIsRefusedAtOnce) {
  ScratchDirectory dir;
  ASSERT_EQ(mkfifo((dir.path() + "/fifo").c_str(), 0600), 0);
  for (const char* target : {"/dev/zero", "/dev/urandom"})
    ASSERT_EQ(symlink(target, (dir.path() + "/" + (target + 5)).c_str()), 0);
  for (const std::string script : {"fifo", "zero", "urandom"}) {
    SCOPED_TRACE(script);
    const ProbeRun run = Probe(dir, "--script " + script);
    EXPECT_EQ(run.code, 2) << run.output;
    EXPECT_NE(run.output.find("cannot read the script " + script + ": not a regular file"),
              std::string::npos)
        << run.output;
  }
}

// An earlier recording is replaced in one rename, through a link at its target (the link
// stays); a recording that fails leaves the old file as it was and no file of its own.
TEST(Recorder, ARecordingReplacesARecordingAtALinksTargetAndAFailedOneLeavesTheOldFile) {
  ScratchDirectory dir, outside("kelvo-outside");
  dir.Write("run.txt", LongScript());
  outside.Write("old.txt", "# an earlier recording\nwait 10\n");
  ASSERT_EQ(symlink((outside.path() + "/old.txt").c_str(), (dir.path() + "/rec.txt").c_str()), 0);
  const ProbeRun linked = Probe(dir, "--script run.txt --record rec.txt");
  ASSERT_EQ(linked.code, 0) << linked.output;
  struct stat st {};
  ASSERT_EQ(lstat((dir.path() + "/rec.txt").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  const std::string recording = outside.Read("old.txt");
  EXPECT_EQ(recording.rfind("# Kelvo input recorded", 0), 0u) << recording;
  EXPECT_GT(recording.size(), 2000u);
  EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"run.txt", "rec.txt"}));
  EXPECT_EQ(Entries(outside.path()), (std::set<std::string>{"old.txt"}));

  std::string output;
  RunCommand("cd " + Quote(dir.path()) + " && trap '' XFSZ && ulimit -f 1 && " + HOST_PROBE +
                 " --headless --script run.txt --record rec.txt ega pointer",
             output, true);
  EXPECT_NE(output.find("kelvo: the recording rec.txt could not be written completely"),
            std::string::npos)
      << output;
  EXPECT_EQ(outside.Read("old.txt"), recording);
  EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"run.txt", "rec.txt"}));
  EXPECT_EQ(Entries(outside.path()), (std::set<std::string>{"old.txt"}));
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

// A take (the window took the mouse for a game) drops the motion the game has not read,
// and a recording keeps it where it came.
TEST(Recorder, ATakeDropsTheMotionNotYetReadAndIsReplayed) {
  ScratchDirectory dir;
  for (const auto& [take, motion] : {std::pair{"", "motion 8 16"}, {"take\n", "motion 0 0"}}) {
    SCOPED_TRACE(take);
    dir.Write("run.txt", std::string("exact\nwait 10\nmove 8 8 8 8\n") + take +
                             "wait 100\nkey p\nwait 100\nkey Esc\n");
    const ProbeRun first = Probe(dir, "--script run.txt --record first.txt game");
    ASSERT_EQ(first.code, 0) << first.output;
    EXPECT_NE(first.output.find(motion), std::string::npos) << first.output;
    const ProbeRun second = Probe(dir, "--script first.txt game");
    EXPECT_EQ(second.output, first.output) << dir.Read("first.txt");
  }
}

}  // namespace
