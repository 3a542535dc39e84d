// A program that saves a scenery again and again is killed at random moments, hundreds of
// times: the scenery file is always the old complete file or the new complete one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "scenery/room_store_fixture.h"

namespace {

// 200 rooms of 30 elements, about 40 KiB, under one of the saver's two long names.
std::vector<std::uint8_t> Scenery(const std::string& longName) {
  std::string text = "name \"" + longName + "\"\n";
  for (int k = 1; k <= 200; ++k) text += RoomText(1 + k % 200, WallRow(0, 29, k % 40));
  return CompileText(text);
}

// Runs program with its arguments in directory; with killAfter it is killed that long after
// its start. The result is its exit code (-1 when it did not exit); killed tells whether the
// kill ended it.
int RunProgram(const std::vector<std::string>& args, const std::string& directory, bool& killed,
               std::chrono::microseconds killAfter = {}) {
  const pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (chdir(directory.c_str()) != 0) _exit(126);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    execv(argv[0], argv.data());
    _exit(127);
  }
  if (killAfter.count() > 0) {
    std::this_thread::sleep_for(killAfter);
    kill(pid, SIGKILL);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int RunSaver(const std::string& directory, const char* saves, bool& killed,
             std::chrono::microseconds killAfter = {}) {
  return RunProgram({STORE_SAVER, directory, "KILL", saves}, directory, killed, killAfter);
}

// Microseconds since start.
long long Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                               start)
      .count();
}

// Kill moments from half the start-up to eight saves after it (at most 0.6 s), so that the
// kills fall into saves however fast the build is.
std::uniform_int_distribution<int> KillMoments(long long startUp, long long save) {
  std::printf("start-up %lld us, one save %lld us\n", startUp, save);
  const long long first = startUp / 2;
  const long long last = std::clamp<long long>(startUp + 8 * save, first + 1000, 600'000);
  return std::uniform_int_distribution<int>(static_cast<int>(std::min(first, last - 1000)),
                                            static_cast<int>(last));
}

class SaveKillTest : public RoomStoreTest {
 protected:
  // Kills the program of args at trials random moments and checks the scenery file after
  // each kill; the number of kills that found a temporary file (a save in the middle). On a
  // loaded machine fewer kills fall into saves: then it goes on, up to three times the
  // trials, until more than a tenth of trials did.
  int KillRepeatedly(const std::vector<std::string>& args, int trials,
                     std::uniform_int_distribution<int> afterMicroseconds) {
    const std::vector<std::uint8_t> first = Scenery("Kulisse eins");
    const std::vector<std::uint8_t> second = Scenery("Die zweite Kulisse");
    std::mt19937 random(20261220);
    int killedWhileSaving = 0;
    int trial = 1;
    for (; trial <= 3 * trials && (trial <= trials || killedWhileSaving <= trials / 10); ++trial) {
      SCOPED_TRACE("trial " + std::to_string(trial));
      std::filesystem::remove(Path("KILL.XXX"));  // what is found after the kill is this run's
      bool killed = false;
      RunProgram(args, scratch_.path(), killed,
                 std::chrono::microseconds(afterMicroseconds(random)));
      EXPECT_TRUE(killed) << "the program ended by itself";
      const std::vector<std::uint8_t> now = ReadFile("KILL.KSZ");
      if (now != first && now != second) {
        ADD_FAILURE() << "the scenery is neither file: " << now.size() << " bytes";
        return killedWhileSaving;
      }
      if (std::filesystem::exists(Path("KILL.XXX"))) ++killedWhileSaving;
    }
    std::printf("%d of %d kills hit a save while its temporary file existed\n", killedWhileSaving,
                trial - 1);
    return killedWhileSaving;
  }
};

TEST_F(SaveKillTest, KilledSavesLeaveTheOldOrTheNewCompleteFile) {
  const std::vector<std::uint8_t> first = Scenery("Kulisse eins");
  const std::vector<std::uint8_t> second = Scenery("Die zweite Kulisse");
  WriteFile("KILL.KSZ", first);
  bool killed = false;
  auto timedSaves = [&](const char* saves) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(RunSaver(scratch_.path(), saves, killed), 0);
    return Since(start);
  };
  const long long one = timedSaves("1");
  EXPECT_EQ(ReadFile("KILL.KSZ"), second);  // each save with the other name
  const long long four = timedSaves("4");
  ASSERT_EQ(ReadFile("KILL.KSZ"), second);
  const long long save = std::max<long long>((four - one) / 3, 200);

  constexpr int kTrials = 250;
  // Enough of the kills hit a save in the middle, with its temporary file written.
  EXPECT_GT(KillRepeatedly({STORE_SAVER, scratch_.path(), "KILL", "0"}, kTrials,
                           KillMoments(std::max<long long>(one - save, 200), save)),
            kTrials / 10);

  // The store opens what is left, and the next save works. A temporary file the last kill
  // left stays as it is: a save never removes or overwrites a file it did not create itself.
  const bool left = std::filesystem::exists(Path("KILL.XXX"));
  const std::vector<std::uint8_t> leftBytes =
      left ? ReadFile("KILL.XXX") : std::vector<std::uint8_t>{};
  std::vector<std::string> expected = {"KILL.KSZ"};
  if (left) expected.push_back("KILL.XXX");
  ASSERT_EQ(RunSaver(scratch_.path(), "1", killed), 0);
  EXPECT_EQ(Files(), expected);
  EXPECT_EQ(left ? ReadFile("KILL.XXX") : std::vector<std::uint8_t>{}, leftBytes);
}

#ifdef KELVO_PROGRAM
// The program's script: from the title into the main menu, into Kulissar with E, then the
// long name changed with A count times, alternating between the saver's two names; every
// change saves the whole scenery.
std::string ChangingScript(int count) {
  std::string script = "wait 300\nkey Space\nwait 500\nkey e\nwait 300\n";
  for (int i = 0; i < count; ++i) {
    script += "key a\nwait 50\n";
    for (int k = 0; k < 36; ++k) script += "key Backspace\n";
    script += i % 2 == 0 ? "type Die zweite Kulisse\n" : "type Kulisse eins\n";
    script += "key Enter\nwait 50\n";
  }
  return script;
}

TEST_F(SaveKillTest, KilledProgramChangingTheLongNameLeavesACompleteFile) {
  WriteFile("KILL.KSZ", Scenery("Kulisse eins"));
  // Without a kill: into Kulissar and out again, then three changes, the last to the second
  // name. Their times give the moments to kill at: from the start-up to eight saves on.
  bool killed = false;
  auto timedRun = [&](int changes) {
    scratch_.Write("run.txt", ChangingScript(changes) + "key Esc\nwait 300\nquit\n");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(RunProgram({KELVO_PROGRAM, "--headless", "--script", "run.txt", "KILL"},
                         scratch_.path(), killed),
              0);
    return Since(start);
  };
  const long long startUp = timedRun(0);
  const long long threeSaves = timedRun(3);
  ASSERT_EQ(ReadFile("KILL.KSZ"), Scenery("Die zweite Kulisse"));
  const long long save = std::max<long long>((threeSaves - startUp) / 3, 1000);

  // More changes than fit before the last kill moment, and no more: a long script takes a
  // while to read before the program starts.
  scratch_.Write("script.txt", ChangingScript(150));
  constexpr int kTrials = 200;
  // Enough of the kills hit a save in the middle, with its temporary file written.
  EXPECT_GT(KillRepeatedly({KELVO_PROGRAM, "--headless", "--script", "script.txt", "KILL"}, kTrials,
                           KillMoments(startUp, save)),
            kTrials / 10);
}
#endif

}  // namespace
