// A save whose file operations fail one at a time: the old file stays byte for byte, no
// temporary file is left, and the store keeps every edit for the next attempt.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/testing.h"
#include "scenery/room_store.h"
#include "scenery/room_store_fixture.h"
#include "support/helpers.h"

namespace {

const std::string kOld = "name \"Alt\"\n" + RoomText(1, WallRow(0, 2)) +
                         RoomText(2, WallRow(0, 3, 2)) + RoomText(3, WallRow(5, 6, 3));
// Room 1 edited in memory, room 2 released, room 3 never selected: the save writes one
// room from memory and copies two from the old file.
const std::string kNew = "name \"Alt\"\n" + RoomText(1, "0 1 wall 0\n2 1 wall 0\n9 9 shortener\n") +
                         RoomText(2, WallRow(0, 3, 2)) + RoomText(3, WallRow(5, 6, 3));

class SaveFaultTest : public RoomStoreTest {
 protected:
  void OpenAndEdit() {
    ASSERT_EQ(Open(kOld), HeaderStatus::Ok);
    Select(2);
    ReleaseRoom(2);
    Select(1);
    RemoveElement(1, 1);
    PutElement({9, 9, 0x04});
    PutElement({80, 9, 0x00});  // outside the field: dropped by the save
  }
  // A new scenery NEU.KSZ of one room with one element, not yet saved.
  void FillNewByHand() {
    ResetRoomStore();
    roomStore.directory = scratch_.path();
    roomStore.newFileName = "NEU";
    roomStore.longName = "Neu";
    ResetStore();
    roomStore.roomCount = 1;
    Select(1);
    PutElement({4, 4, 0x00});
  }
  // The operations after the new file took the old one's place: the directory's flush and
  // the header read of the new file.
  int OperationsAfterReplace() {
    host::testing::FailFileOperation(0);
    host::DirectoryFlush(roomStore.directory);
    ReadSceneryHeader();
    return host::testing::FileOperationCount();
  }
};

TEST_F(SaveFaultTest, EveryFailingStepLeavesTheOldFileAndTheEdits) {
  OpenAndEdit();
  host::testing::FailFileOperation(0);
  ASSERT_TRUE(SaveScenery());
  const int operations = host::testing::FileOperationCount();
  const int after = OperationsAfterReplace();
  ASSERT_GT(operations, after + 10);
  const std::vector<std::uint8_t> oldBytes = CompileText(kOld), newBytes = CompileText(kNew);
  ASSERT_EQ(ReadFile("TEST.KSZ"), newBytes);

  for (int k = 1; k <= operations; ++k) {
    SCOPED_TRACE("operation " + std::to_string(k) + " of " + std::to_string(operations));
    ResetRoomStore();
    OpenAndEdit();
    const RoomStore before = roomStore;
    host::testing::FailFileOperation(k);
    const bool saved = SaveScenery();
    host::testing::FailFileOperation(0);
    EXPECT_EQ(Files(), std::vector<std::string>{"TEST.KSZ"});
    if (k <= operations - after) {
      EXPECT_FALSE(saved);
      EXPECT_EQ(ReadFile("TEST.KSZ"), oldBytes);
      EXPECT_TRUE(roomStore == before);
      // The edits are all there: the next attempt writes them.
      ASSERT_TRUE(SaveScenery());
    } else {
      // The new file is in place; what failed afterwards cannot take it back.
      EXPECT_TRUE(saved);
    }
    EXPECT_EQ(ReadFile("TEST.KSZ"), newBytes);
  }
}

TEST_F(SaveFaultTest, NewSceneryAppearsWholeOrNotAtAll) {
  FillNewByHand();
  host::testing::FailFileOperation(0);
  ASSERT_TRUE(SaveScenery());
  const int operations = host::testing::FileOperationCount();
  host::testing::FailFileOperation(0);
  host::DirectoryFlush(roomStore.directory);
  const int after = host::testing::FileOperationCount();
  const std::vector<std::uint8_t> newBytes = ReadFile("NEU.KSZ");
  ASSERT_FALSE(newBytes.empty());

  for (int k = 1; k <= operations; ++k) {
    SCOPED_TRACE("operation " + std::to_string(k) + " of " + std::to_string(operations));
    std::filesystem::remove(Path("NEU.KSZ"));
    FillNewByHand();
    const RoomStore before = roomStore;
    host::testing::FailFileOperation(k);
    const bool saved = SaveScenery();
    host::testing::FailFileOperation(0);
    if (k <= operations - after) {
      EXPECT_FALSE(saved);
      EXPECT_TRUE(Files().empty());
      EXPECT_TRUE(roomStore == before);
    } else {
      EXPECT_TRUE(saved);
      EXPECT_EQ(ReadFile("NEU.KSZ"), newBytes);
      EXPECT_EQ(Files(), std::vector<std::string>{"NEU.KSZ"});
    }
  }
}

// A file of the new scenery's name that appears while it is written (after the look before
// the save) is never replaced: the save says the name is taken and keeps every edit.
std::string plantedIn;
bool PlantTheNewName(host::testing::FileStep step) {
  if (step != host::testing::FileStep::kFileFlush || plantedIn.empty()) return false;
  kelvo_test::WriteBytes(plantedIn + "/NEU.KSZ", {'m', 'i', 'n', 'e'});
  plantedIn.clear();
  return false;
}

TEST_F(SaveFaultTest, ANewSceneryNeverReplacesAFileThatTookItsNameMeanwhile) {
  FillNewByHand();
  const RoomStore before = roomStore;
  plantedIn = scratch_.path();
  host::testing::OnFileStep(PlantTheNewName);
  EXPECT_FALSE(SaveScenery());
  host::testing::OnFileStep(nullptr);
  EXPECT_TRUE(plantedIn.empty()) << "the file was planted";
  EXPECT_EQ(LastSaveFailure(), SaveFailure::NameTaken);
  EXPECT_EQ(ReadFile("NEU.KSZ"), (std::vector<std::uint8_t>{'m', 'i', 'n', 'e'}));
  EXPECT_EQ(Files(), std::vector<std::string>{"NEU.KSZ"});
  EXPECT_TRUE(roomStore == before);
}

}  // namespace
