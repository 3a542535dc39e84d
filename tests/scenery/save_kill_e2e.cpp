// A program that saves a scenery again and again is killed at random moments, hundreds of
// times: the scenery file is always the old complete file or the new complete one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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

int RunSaver(const std::string& directory, const char* saves, bool& killed,
             std::chrono::microseconds killAfter) {
  const pid_t pid = fork();
  if (pid == 0) {
    execl(STORE_SAVER, STORE_SAVER, directory.c_str(), "KILL", saves, static_cast<char*>(nullptr));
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

class SaveKillTest : public RoomStoreTest {};

TEST_F(SaveKillTest, KilledSavesLeaveTheOldOrTheNewCompleteFile) {
  const std::vector<std::uint8_t> first = Scenery("Kulisse eins");
  const std::vector<std::uint8_t> second = Scenery("Die zweite Kulisse");
  WriteFile("KILL.KSZ", first);
  bool killed = false;
  ASSERT_EQ(RunSaver(scratch_.path(), "3", killed, {}), 0);
  ASSERT_EQ(ReadFile("KILL.KSZ"), second);  // three saves, each with the other name

  std::mt19937 random(20261220);
  std::uniform_int_distribution<int> after(500, 60'000);  // microseconds
  constexpr int kTrials = 250;
  int killedWhileSaving = 0, killedTrials = 0;
  for (int trial = 1; trial <= kTrials; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    RunSaver(scratch_.path(), "0", killed, std::chrono::microseconds(after(random)));
    ASSERT_TRUE(killed) << "the saver ended by itself";
    ++killedTrials;
    const std::vector<std::uint8_t> now = ReadFile("KILL.KSZ");
    ASSERT_TRUE(now == first || now == second) << "a file of " << now.size() << " bytes";
    if (std::filesystem::exists(Path("KILL.XXX"))) ++killedWhileSaving;
  }
  EXPECT_EQ(killedTrials, kTrials);
  // Enough of the kills hit a save in the middle, with its temporary file written.
  EXPECT_GT(killedWhileSaving, kTrials / 4);
  std::printf("%d of %d kills hit a save while its temporary file existed\n", killedWhileSaving,
              kTrials);

  // The store opens what is left, and the next save clears the temporary file away.
  ASSERT_EQ(RunSaver(scratch_.path(), "1", killed, {}), 0);
  EXPECT_EQ(Files(), std::vector<std::string>{"KILL.KSZ"});
}

}  // namespace
