// The room store against files that change under it, names that could leave its
// directory, links and permissions around its files, and sceneries too large for the game:
// every refusal leaves the files byte for byte and the store as it was, and says why.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/testing.h"
#include "scenery/format.h"
#include "scenery/room_store.h"
#include "scenery/room_store_fixture.h"

namespace {

namespace fs = std::filesystem;

const std::string kThree = "name \"Alt\"\n" + RoomText(1, WallRow(0, 2)) +
                           RoomText(2, WallRow(0, 3, 2)) + RoomText(3, WallRow(5, 6, 3));
const std::string kOther = "name \"Neu\"\n" + RoomText(7, WallRow(10, 30, 7)) +
                           RoomText(8, WallRow(1, 2, 8)) + RoomText(9, WallRow(3, 4, 9));

class StoreSafetyTest : public RoomStoreTest {
 protected:
  // TEST.KSZ opened with room 1 edited, rooms 2 and 3 never selected.
  void OpenAndEdit() {
    ASSERT_EQ(Open(kThree), HeaderStatus::Ok);
    Select(1);
    PutElement({9, 9, 0x04});
  }
  // Another program puts other bytes at the name: a new file renamed over it.
  void ReplaceByAnother(const std::vector<std::uint8_t>& bytes) {
    WriteFile("other.tmp", bytes);
    fs::rename(Path("other.tmp"), Path("TEST.KSZ"));
  }
  // Expects the save refused for why, the named file as bytes and the store unchanged.
  void ExpectRefused(SaveFailure why, const std::vector<std::uint8_t>& bytes) {
    const RoomStore before = roomStore;
    EXPECT_FALSE(SaveScenery());
    EXPECT_EQ(LastSaveFailure(), why);
    EXPECT_EQ(ReadFile("TEST.KSZ"), bytes);
    EXPECT_TRUE(roomStore == before) << "every edit is kept";
  }
};

TEST_F(StoreSafetyTest, AFileReplacedMeanwhileIsReadFromTheFileOpenedAndNeverSavedOver) {
  OpenAndEdit();
  const std::vector<std::uint8_t> other = CompileText(kOther);
  ReplaceByAnother(other);
  // The lazy read comes from the file the header came from: room 2 as it was.
  Select(2);
  EXPECT_EQ(RoomStartBalls(CurrentEditInfo()), 2);
  EXPECT_EQ(EditElementCount(), 4);
  ExpectRefused(SaveFailure::ChangedElsewhere, other);
  EXPECT_EQ(Files(), std::vector<std::string>{"TEST.KSZ"});
}

TEST_F(StoreSafetyTest, AChangeOutsideTheHighScoreAreaRefusesTheSave) {
  const std::vector<std::uint8_t> old = CompileText(kThree);
  struct Case {
    const char* what;
    std::size_t offset;  // the byte changed in place; old.size(): one byte appended
  };
  const std::size_t room3 = old.size() - RoomSize(2);
  for (const Case& c :
       {Case{"a byte of an unread room", room3 + kRoomInfoSize + 1},
        Case{"the long name", kLongNameOffset}, Case{"the room table", RoomTableOffset(3) + 4},
        Case{"a byte appended", old.size()}}) {
    SCOPED_TRACE(c.what);
    ResetRoomStore();
    OpenAndEdit();
    std::vector<std::uint8_t> changed = old;
    if (c.offset < changed.size())
      changed[c.offset] ^= 0x01;
    else
      changed.push_back(0);
    {
      // In place: the same file, its identity unchanged.
      std::FILE* f = std::fopen(Path("TEST.KSZ").c_str(), "r+b");
      ASSERT_NE(f, nullptr);
      std::fwrite(changed.data(), 1, changed.size(), f);
      std::fclose(f);
    }
    ExpectRefused(SaveFailure::ChangedElsewhere, changed);
  }
}

TEST_F(StoreSafetyTest, AListWrittenMeanwhileByAnotherKelvoIsKeptByTheSave) {
  OpenAndEdit();
  std::vector<std::uint8_t> file = ReadFile("TEST.KSZ");
  // A second Kelvo writes its list in place: only the 312 bytes of the area change.
  const std::size_t area = LastClearDateOffset(3);
  for (std::size_t i = 0; i < kHighScoreAreaSize; ++i)
    file[area + i] = static_cast<std::uint8_t>(i * 7 + 1);
  {
    std::FILE* f = std::fopen(Path("TEST.KSZ").c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    std::fseek(f, static_cast<long>(area), SEEK_SET);
    std::fwrite(file.data() + area, 1, kHighScoreAreaSize, f);
    std::fclose(f);
  }
  ASSERT_TRUE(SaveScenery());
  const std::vector<std::uint8_t> saved = ReadFile("TEST.KSZ");
  ASSERT_GE(saved.size(), area + kHighScoreAreaSize);
  EXPECT_TRUE(std::equal(file.begin() + static_cast<std::ptrdiff_t>(area),
                         file.begin() + static_cast<std::ptrdiff_t>(area + kHighScoreAreaSize),
                         saved.begin() + static_cast<std::ptrdiff_t>(area)));
  // And the edit is in it.
  Select(1);
  EXPECT_NE(FindElement(9, 9), 0);
}

TEST_F(StoreSafetyTest, ARoomThatReadsCompletelyAgainIsNoLongerDamaged) {
  ASSERT_EQ(Open(kThree), HeaderStatus::Ok);
  // The read of room 2's record fails (the folder was briefly unreachable).
  host::testing::FailFileOperation(2);  // the seek succeeds, the read fails
  Select(2);
  host::testing::FailFileOperation(0);
  const std::vector<std::uint8_t> old = ReadFile("TEST.KSZ");
  EXPECT_FALSE(SaveScenery());
  EXPECT_EQ(LastSaveFailure(), SaveFailure::DamagedRoom);
  EXPECT_EQ(LastSaveFailureRoom(), 2);
  EXPECT_EQ(ReadFile("TEST.KSZ"), old);

  // "Raum nachladen": released and selected again, it reads completely.
  ReleaseRoom(2);
  Select(2);
  EXPECT_EQ(EditElementCount(), 4);
  EXPECT_TRUE(SaveScenery());
  EXPECT_EQ(LastSaveFailure(), SaveFailure::None);
  EXPECT_EQ(ReadFile("TEST.KSZ"), old);
}

// The game loads only files below 65,536 bytes: the largest file that it loads is saved,
// one element more is refused. Eight rooms, a name of 3 characters: 321 + 3 + 16 + 800
// bytes of header, table and RoomInfos, and 21,465 elements make 65,535 bytes.
TEST_F(StoreSafetyTest, ASaveOf64KiBOrMoreIsRefusedAndTheLargestLoadableOneIsWritten) {
  std::string text = "name \"Alt\"\n";
  for (int k = 1; k <= 8; ++k) text += RoomText(k);
  ASSERT_EQ(Open(text), HeaderStatus::Ok);
  int left = 21465;
  for (std::uint16_t n = 1; n <= 8 && left > 0; ++n) {
    Select(n);
    for (int cell = 0; cell < kPlayfieldColumns * kPlayfieldRows && left > 0; ++cell, --left)
      PutElement({static_cast<std::uint8_t>(cell % kPlayfieldColumns),
                  static_cast<std::uint8_t>(cell / kPlayfieldColumns), 0x00});
  }
  Select(8);
  const std::uint16_t last = EditElementCount();
  PutElement({static_cast<std::uint8_t>(last % kPlayfieldColumns),
              static_cast<std::uint8_t>(last / kPlayfieldColumns), 0x00});
  const std::vector<std::uint8_t> old = ReadFile("TEST.KSZ");
  ExpectRefused(SaveFailure::TooLarge, old);
  EXPECT_EQ(Files(), std::vector<std::string>{"TEST.KSZ"});

  RemoveElement(last % kPlayfieldColumns, last / kPlayfieldColumns);
  ASSERT_TRUE(SaveScenery());
  EXPECT_EQ(ReadFile("TEST.KSZ").size(), kMaxScenerySize);
}

// A scenery the game cannot load, 64 KiB or more, is not opened and not read whole: a
// huge sparse file with a valid header is refused at once, and nothing can save it smaller.
TEST_F(StoreSafetyTest, AFileOf64KiBOrMoreIsNotOpened) {
  for (std::uintmax_t size : {std::uintmax_t{kMaxScenerySize + 1}, std::uintmax_t{10} << 30}) {
    SCOPED_TRACE(size);
    WriteFile("TEST.KSZ", CompileText(kThree));
    std::filesystem::resize_file(Path("TEST.KSZ"), size);
    roomStore.directory = scratch_.path();
    roomStore.fileName = "TEST.KSZ";
    ResetStore();
    EXPECT_EQ(ReadSceneryHeader(), HeaderStatus::TooLarge);
    EXPECT_EQ(roomStore.heldHandle, -1);
    EXPECT_EQ(SaveBlocker(), SaveFailure::FileTooLarge);
    EXPECT_FALSE(SaveScenery());
    EXPECT_EQ(std::filesystem::file_size(Path("TEST.KSZ")), size);
  }
}

TEST_F(StoreSafetyTest, ANameThatCouldLeaveTheDirectoryIsNeitherReadNorWritten) {
  const std::vector<std::uint8_t> bytes = CompileText(kThree);
  WriteFile("..\\TEST.KSZ", bytes);
  const fs::path outside = fs::path(scratch_.path()).parent_path() / "TEST.KSZ";
  ASSERT_FALSE(fs::exists(outside));
  for (const std::string name : {"..\\TEST.KSZ", "../TEST.KSZ", "sub/TEST.KSZ", ".."}) {
    SCOPED_TRACE(name);
    ResetRoomStore();
    roomStore.directory = scratch_.path();
    roomStore.fileName = name;
    EXPECT_EQ(ReadSceneryHeader(), HeaderStatus::Unreadable);
    roomStore.headerStatus = HeaderStatus::Ok;  // as if it had been read
    roomStore.roomCount = 1;
    EXPECT_FALSE(SaveScenery());
    EXPECT_EQ(LastSaveFailure(), SaveFailure::BadName);
  }
  EXPECT_FALSE(fs::exists(outside));
  EXPECT_EQ(ReadFile("..\\TEST.KSZ"), bytes);
}

// The held file is given back whenever the store is reset, so that reading sceneries again
// and again never runs out of the machine's file handles.
TEST_F(StoreSafetyTest, TheHeldFileIsClosedWhenTheStoreIsReset) {
  ASSERT_EQ(Open(kThree), HeaderStatus::Ok);
  for (int i = 0; i < 40; ++i) ASSERT_EQ(ReadSceneryHeader(), HeaderStatus::Ok) << i;
  ResetStore();
  EXPECT_EQ(roomStore.heldHandle, -1);
  std::vector<int> handles;
  for (int i = 0; i < 10; ++i) {
    int handle = -1;
    ASSERT_EQ(host::FileOpen(Path("TEST.KSZ").string(), host::OpenMode::Read, handle), host::kOk)
        << "handle " << i;
    handles.push_back(handle);
  }
  for (int handle : handles) host::FileClose(handle);
}

}  // namespace
