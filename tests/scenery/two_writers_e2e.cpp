// Two Kelvos save one scenery at the same moment: the one that comes second while the first
// is between its check and its rename waits for the first, then finds the file changed and
// refuses; one that hangs in the middle of its save makes the other give up with a message
// after a few seconds instead of waiting without end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "scenery/room_store_fixture.h"

namespace {

pid_t Start(const std::vector<std::string>& args) {
  const pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 1);
    dup2(null, 2);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

int Finish(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool WaitFor(const std::string& path, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!std::filesystem::exists(path)) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

class TwoWritersTest : public RoomStoreTest {
 protected:
  void SetUp() override {
    RoomStoreTest::SetUp();
    WriteFile("BOTH.KSZ", CompileText("name \"Anfang\"\n" + RoomText(1, WallRow(0, 5))));
  }
  std::string LongNameOnDisk() {
    ResetRoomStore();
    roomStore.directory = scratch_.path();
    roomStore.fileName = "BOTH.KSZ";
    ResetStore();
    EXPECT_EQ(ReadSceneryHeader(), HeaderStatus::Ok);
    std::string name = roomStore.longName;
    ResetRoomStore();
    return name;
  }
  // The first saver, held before its rename until the file "go" appears.
  pid_t StartHeld(const std::string& name) {
    const pid_t pid = Start({STORE_SAVER, scratch_.path(), "BOTH", "1", "--name", name, "--hold",
                             Path("held"), Path("go")});
    EXPECT_TRUE(WaitFor(Path("held"), std::chrono::seconds(20))) << "the first save never came";
    return pid;
  }
  void Go() { WriteFile("go", {}); }
};

TEST_F(TwoWritersTest, TheSecondSaveWaitsForTheFirstAndIsRefusedNotLost) {
  const pid_t first = StartHeld("Erster");
  const pid_t second = Start({STORE_SAVER, scratch_.path(), "BOTH", "1", "--name", "Zweiter"});
  // The second has read the file and is at its save long before this.
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  Go();
  EXPECT_EQ(Finish(first), 0);
  EXPECT_EQ(Finish(second), 5) << "the second save went through or failed otherwise";
  EXPECT_EQ(LongNameOnDisk(), "Erster");
}

TEST_F(TwoWritersTest, ASaveThatHangsMakesTheOtherGiveUpWithAMessage) {
  const pid_t first = StartHeld("Erster");
  const auto start = std::chrono::steady_clock::now();
  const pid_t second = Start({STORE_SAVER, scratch_.path(), "BOTH", "1", "--name", "Zweiter"});
  EXPECT_EQ(Finish(second), 6);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_LT(waited, std::chrono::seconds(15));
  Go();
  EXPECT_EQ(Finish(first), 0);
  EXPECT_EQ(LongNameOnDisk(), "Erster");
}

}  // namespace
