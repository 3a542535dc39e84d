// The guards of a safe replacement, each shown by what another program does between two of
// its steps (a file planted at a name, a flush that fails), and the folder held by a handle
// while its path is swapped for a link.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "folder_entries.h"
#include "host/host.h"
#include "host/testing.h"
#include "support/helpers.h"

namespace {

using host::testing::FileStep;
using kelvo_test::Bytes;
using kelvo_test::Entries;
using kelvo_test::ScratchDirectory;

using kelvo_test::IsLink;

// Writes contents through a replacement of path; the result of the first step that fails.
int Replace(const std::string& path, std::string_view contents, bool mustBeNew = false) {
  int handle = -1;
  if (int begun = host::ReplaceBegin(path, "NAME.XXX", handle); begun != host::kOk) return begun;
  std::size_t written = 0;
  if (int wrote = host::FileWrite(handle, Bytes(contents), written); wrote != host::kOk) {
    host::ReplaceAbort(handle);
    return wrote;
  }
  return host::ReplaceCommit(handle, mustBeNew);
}

// What the hooks below act on (a hook is a plain function).
struct Stage {
  FileStep step = FileStep::kCount;  // where the hook acts
  std::string folder;                // the scratch folder
  std::string seen;                  // the scenery's contents when the step came
  bool fail = false;                 // the step fails
  bool acted = false;
};
Stage stage;

void Plant(const std::string& name, const std::string& contents) {
  kelvo_test::WriteBytes(stage.folder + "/" + name,
                         std::vector<std::uint8_t>(contents.begin(), contents.end()));
}

bool PlantAtTheTemporaryName(FileStep step) {
  if (step != FileStep::kTemporaryCreate || stage.acted) return false;
  stage.acted = true;
  Plant("NAME.XXX", "planted");
  return false;
}

bool PlantAtTheUniqueNames(FileStep step) {
  if (step != FileStep::kUniqueCreate || stage.acted) return false;
  stage.acted = true;
  Plant(".NAME.XXX-000001", "planted");
  EXPECT_EQ(
      symlink((stage.folder + "/outside").c_str(), (stage.folder + "/.NAME.XXX-000002").c_str()),
      0);
  return false;
}

bool LookAtTheScenery(FileStep step) {
  if (step != stage.step) return false;
  const std::vector<std::uint8_t> bytes = kelvo_test::ReadBytes(stage.folder + "/S.KSZ");
  stage.seen.assign(bytes.begin(), bytes.end());
  return stage.fail;
}

bool PlantTheScenery(FileStep step) {
  if (step != stage.step || stage.acted) return false;
  stage.acted = true;
  Plant("S.KSZ", "planted");
  return false;
}

class SafeWriterGuards : public ::testing::Test {
 protected:
  void SetUp() override {
    stage = Stage{};
    stage.folder = dir_.path();
  }
  void TearDown() override { host::testing::OnFileStep(nullptr); }
  ScratchDirectory dir_{"kelvo-guards"};
};

// A file that takes the temporary name after the look for it (another program, a second
// Kelvo) is never opened: the exclusive create fails and a unique name is taken.
TEST_F(SafeWriterGuards, TheTemporaryNameIsCreatedExclusively) {
  dir_.Write("S.KSZ", "old");
  host::testing::OnFileStep(PlantAtTheTemporaryName);
  EXPECT_EQ(Replace(dir_.path() + "/S.KSZ", "new"), host::kOk);
  ASSERT_TRUE(stage.acted);
  EXPECT_EQ(dir_.Read("NAME.XXX"), "planted");
  EXPECT_EQ(dir_.Read("S.KSZ"), "new");
}

// The unique names too: a file at one is never written, a link at one never followed.
TEST_F(SafeWriterGuards, TheUniqueNamesAreCreatedExclusivelyAndNeverThroughALink) {
  dir_.Write("S.KSZ", "old");
  dir_.Write("NAME.XXX", "someone's");
  dir_.Write("outside", "outside");
  host::testing::PredictableUniqueNames("NAME.XXX");
  host::testing::OnFileStep(PlantAtTheUniqueNames);
  EXPECT_EQ(Replace(dir_.path() + "/S.KSZ", "new"), host::kOk);
  host::testing::PredictableUniqueNames("");
  ASSERT_TRUE(stage.acted);
  EXPECT_EQ(dir_.Read(".NAME.XXX-000001"), "planted");
  EXPECT_TRUE(IsLink(dir_.path() + "/.NAME.XXX-000002"));
  EXPECT_EQ(dir_.Read("outside"), "outside");
  EXPECT_EQ(dir_.Read("NAME.XXX"), "someone's");
  EXPECT_EQ(dir_.Read("S.KSZ"), "new");
}

// The new file reaches the disk before the rename, the folder after it; a flush that fails
// before the rename refuses the save and leaves the old file, one after it says so with the
// new file in place.
TEST_F(SafeWriterGuards, TheFlushesComeBeforeAndAfterTheRename) {
  struct Case {
    FileStep step;
    std::string seen;   // the scenery's contents at the flush
    int result;         // of the replacement when that flush fails
    std::string after;  // the scenery's contents then
  };
  const Case cases[] = {{FileStep::kFileFlush, "old", host::kAccessDenied, "old"},
                        {FileStep::kFolderFlush, "new", host::kAccessDenied, "new"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.step));
    dir_.Write("S.KSZ", "old");
    stage.step = c.step;
    stage.fail = true;
    stage.seen.clear();
    host::testing::OnFileStep(LookAtTheScenery);
    EXPECT_EQ(Replace(dir_.path() + "/S.KSZ", "new"), c.result);
    EXPECT_EQ(stage.seen, c.seen) << "the flush was not where it belongs";
    EXPECT_EQ(dir_.Read("S.KSZ"), c.after);
    EXPECT_EQ(Entries(dir_.path()), std::set<std::string>{"S.KSZ"});
  }
}

// A new file never takes the place of one that appeared meanwhile: neither before the
// commit's look (the look sees it) nor after it (the rename refuses).
TEST_F(SafeWriterGuards, ANewFileNeverReplacesOneThatAppearedMeanwhile) {
  for (FileStep step : {FileStep::kNewFileCheck, FileStep::kRename}) {
    SCOPED_TRACE(static_cast<int>(step));
    std::filesystem::remove(dir_.path() + "/S.KSZ");
    stage.step = step;
    stage.acted = false;
    host::testing::OnFileStep(PlantTheScenery);
    EXPECT_EQ(Replace(dir_.path() + "/S.KSZ", "new", true), host::kFileExists);
    ASSERT_TRUE(stage.acted);
    EXPECT_EQ(dir_.Read("S.KSZ"), "planted");
    EXPECT_EQ(Entries(dir_.path()), std::set<std::string>{"S.KSZ"});
  }
}

// Saves killed between their temporary file and their rename leave hidden copies under the
// temporary name's unique names; the next save of that scenery (under the lock, where no
// other save can be under way) removes them, and nothing else.
TEST(SafeWriter, TheNextSaveRemovesWhatKilledSavesLeft) {
  ScratchDirectory dir("kelvo-leftovers");
  dir.Write("S.KSZ", "old");
  dir.Write("NAME.XXX", "kept: not provably ours");
  for (std::string name : {".NAME.XXX-0a1b2c", ".NAME.XXX-ffffff"}) dir.Write(name, "killed");
  for (std::string name : {".NAME.XXX-0A1B2C", ".NAME.XXX-12345", ".OTHER.XXX-0a1b2c", "notes"})
    dir.Write(name, "someone's");
  ASSERT_EQ(symlink("S.KSZ", (dir.path() + "/.NAME.XXX-aaaaaa").c_str()), 0);
  EXPECT_EQ(Replace(dir.path() + "/S.KSZ", "new"), host::kOk);
  EXPECT_EQ(Entries(dir.path()),
            (std::set<std::string>{"S.KSZ", "NAME.XXX", ".NAME.XXX-0A1B2C", ".NAME.XXX-12345",
                                   ".OTHER.XXX-0a1b2c", "notes", ".NAME.XXX-aaaaaa"}));
  EXPECT_EQ(dir.Read("S.KSZ"), "new");
}

// The held folder: after its path was renamed away and a link put in its place, listing,
// reading, creating, replacing and deleting still reach the folder held, never the link's
// target, and the host says the path has moved.
TEST(HeldFolder, ASwappedPathRedirectsNothing) {
  ScratchDirectory top("kelvo-held");
  const std::string shown = top.path() + "/D", away = top.path() + "/D.old",
                    elsewhere = top.path() + "/elsewhere";
  std::filesystem::create_directories(shown);
  std::filesystem::create_directories(elsewhere);
  top.Write("D/STANDARD.KSZ", "listed");
  top.Write("elsewhere/STANDARD.KSZ", "never listed");
  top.Write("elsewhere/OTHER.KSZ", "never listed");
  ASSERT_EQ(host::HoldFolder(shown), host::kOk);
  EXPECT_FALSE(host::HeldFolderMoved());
  std::filesystem::rename(shown, away);
  ASSERT_EQ(symlink(elsewhere.c_str(), shown.c_str()), 0);
  EXPECT_TRUE(host::HeldFolderMoved());

  std::vector<host::FoundFile> found;
  ASSERT_EQ(host::FindFiles(shown, "*.KSZ", 0, found), host::kOk);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].name, "STANDARD.KSZ");
  EXPECT_EQ(Replace(shown + "/NEW.KSZ", "created", true), host::kOk);
  EXPECT_EQ(Replace(shown + "/STANDARD.KSZ", "saved"), host::kOk);
  EXPECT_EQ(top.Read("D.old/STANDARD.KSZ"), "saved");
  EXPECT_EQ(host::FileRename(shown + "/NEW.KSZ", shown + "/RENAMED.KSZ"), host::kOk);
  EXPECT_EQ(host::FileDelete(shown + "/STANDARD.KSZ"), host::kOk);
  EXPECT_EQ(Entries(away), std::set<std::string>{"RENAMED.KSZ"});
  EXPECT_EQ(Entries(elsewhere), (std::set<std::string>{"STANDARD.KSZ", "OTHER.KSZ"}));
  EXPECT_EQ(top.Read("elsewhere/STANDARD.KSZ"), "never listed");

  // Held anew, the path is a link now: it is not taken.
  EXPECT_EQ(host::HoldFolder(shown), host::kPathNotFound);
  host::ReleaseFolder();
}

}  // namespace
