// Kulissar's saves through the program itself among links and permissions: a link at the
// temporary name, a scenery reached through a link, the permission bits a save keeps, a
// scenery or a folder the user may not write, and a scenery too large for the game. The
// files on disk are checked byte for byte and the refusals on the screen.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "editor/editor_common.h"
#include "editor_run_fixture.h"
#include "host/cp437.h"
#include "scenery/format.h"
#include "support/helpers.h"

namespace editor_test {
namespace {

// Into the room editor on the first scenery, one element set, saved with S, then left.
constexpr std::string_view kEditAndSave =
    "wait 300\nkey Space\nwait 300\nkey e\nwait 500\nkey Space\nkey s\nwait 300\nshot "
    "saved\nkey x\nwait 300\nkey Esc\nwait 200\nkey n\nwait 300\nkey Esc\nwait 300\n";

std::uint16_t FirstRoomCount(const std::vector<std::uint8_t>& file) {
  return ReadWord(file, ElementCountOffset(file[kNameLengthOffset], 1));
}

fs::perms ModeOf(const fs::path& path) {
  return fs::symlink_status(path).permissions() & fs::perms::mask;
}

struct FilesCase {
  const char* name;
  // Prepares the case's folder (the program's current directory) and the folder beside it.
  std::function<void(const fs::path& dir, const fs::path& beside)> prepare;
  std::string script;
  std::function<void(const fs::path& dir, const fs::path& beside,
                     const std::function<Shot(const std::string&)>& shot)>
      check;
  bool unprivileged = false;  // run as a user without root's right to write anything
};

const std::vector<std::uint8_t>& Alpha() {
  static const std::vector<std::uint8_t> bytes = SceneryBytes(Tagged("Alpha", "PlatzA"));
  return bytes;
}
const std::vector<std::uint8_t>& Victim() {
  static const std::vector<std::uint8_t> bytes = {'n', 'i', 'c', 'h', 't', ' ', 'm', 'i', 'r'};
  return bytes;
}

std::vector<FilesCase> Cases() {
  return {
      {"ALinkAtTheTemporaryNameIsNeitherFollowedNorRemoved",
       [](const fs::path& dir, const fs::path& beside) {
         WriteBytes(dir / "A.KSZ", Alpha());
         WriteBytes(beside / "VICTIM", Victim());
         fs::create_symlink(beside / "VICTIM", dir / "a.xxx");
       },
       std::string(kEditAndSave),
       [](const fs::path& dir, const fs::path& beside, const auto&) {
         EXPECT_EQ(ReadBytes(beside / "VICTIM"), Victim());
         EXPECT_TRUE(fs::is_symlink(dir / "a.xxx"));
         EXPECT_FALSE(fs::is_symlink(dir / "A.KSZ"));
         EXPECT_EQ(FirstRoomCount(ReadBytes(dir / "A.KSZ")), FirstRoomCount(Alpha()) + 1);
         EXPECT_EQ(FilesIn(dir), (std::set<std::string>{"A.KSZ", "a.xxx"}));
       }},
      {"ASceneryReachedThroughALinkIsSavedToItsTargetAndTheLinkStays",
       [](const fs::path& dir, const fs::path& beside) {
         WriteBytes(beside / "REAL.KSZ", Alpha());
         fs::create_symlink(beside / "REAL.KSZ", dir / "A.KSZ");
       },
       std::string(kEditAndSave),
       [](const fs::path& dir, const fs::path& beside, const auto&) {
         EXPECT_TRUE(fs::is_symlink(dir / "A.KSZ"));
         EXPECT_EQ(FirstRoomCount(ReadBytes(beside / "REAL.KSZ")), FirstRoomCount(Alpha()) + 1);
         EXPECT_EQ(FilesIn(dir), (std::set<std::string>{"A.KSZ"}));
         EXPECT_EQ(FilesIn(beside), (std::set<std::string>{"REAL.KSZ"}));
       }},
      {"ASaveKeepsThePermissionBits",
       [](const fs::path& dir, const fs::path&) {
         WriteBytes(dir / "A.KSZ", Alpha());
         fs::permissions(dir / "A.KSZ", fs::perms::owner_read | fs::perms::owner_write);
       },
       std::string(kEditAndSave),
       [](const fs::path& dir, const fs::path&, const auto&) {
         EXPECT_EQ(FirstRoomCount(ReadBytes(dir / "A.KSZ")), FirstRoomCount(Alpha()) + 1);
         EXPECT_EQ(ModeOf(dir / "A.KSZ"), fs::perms::owner_read | fs::perms::owner_write);
       }},
      {"AReadOnlySceneryIsNotSavedAndTheEditorSaysWhy",
       [](const fs::path& dir, const fs::path&) {
         WriteBytes(dir / "A.KSZ", Alpha());
         fs::permissions(dir / "A.KSZ",
                         fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
       },
       std::string(kEditAndSave),
       [](const fs::path& dir, const fs::path&, const auto& shot) {
         EXPECT_EQ(ReadBytes(dir / "A.KSZ"), Alpha());
         EXPECT_EQ(FilesIn(dir), (std::set<std::string>{"A.KSZ"}));
         const Shot saved = shot("saved");
         EXPECT_TRUE(ShowsText(saved, 5, 6, 4, kSaveFailedLine));
         EXPECT_TRUE(ShowsText(saved, 5, 7, 2, "keine Schreibrechte für"_cp));
       },
       true},
      {"ANewSceneryInAReadOnlyFolderSaysWhyAndKeepsTheTypedNames",
       [](const fs::path& dir, const fs::path&) {
         WriteBytes(dir / "A.KSZ", Alpha());
         fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec |
                                  fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
       },
       "wait 300\nkey Space\nwait 300\nkey n\nwait 200\ntype neu\nkey Enter\nwait 200\ntype "
       "Lang\nkey Enter\nwait 300\nshot failed\nkey x\nwait 300\nshot again\nkey Enter\nwait "
       "200\nshot long\nkey Esc\nwait 300\nkey Esc\nwait 300\n",
       [](const fs::path& dir, const fs::path&, const auto& shot) {
         EXPECT_EQ(FilesIn(dir), (std::set<std::string>{"A.KSZ"}));
         const Shot failed = shot("failed");
         EXPECT_TRUE(ShowsText(failed, 5, 6, 4, kCreateFailedLine));
         EXPECT_TRUE(ShowsText(failed, 5, 7, 2, "keine Schreibrechte für"_cp));
         EXPECT_FALSE(ShowsText(failed, 5, 7, 2, kSaveFailedDetail)) << "no file was unchanged";
         EXPECT_TRUE(ShowsText(shot("again"), 12, 6, 2, "NEU"));
         EXPECT_TRUE(ShowsText(shot("long"), 2, 7, 2, "Lang"));
       },
       true},
  };
}

constexpr int kOtherUser = 65534;

class EditorFilesTest : public EditorRunTest {
 protected:
  // Whether runs drop root's right to write anything by running as another user.
  static bool AsOtherUser(bool unprivileged) { return unprivileged && ::geteuid() == 0; }

  // The program another user can start: the build's own may lie in a folder only its owner
  // may enter (a clone in a private home), so a copy of it and its data goes into the
  // test's scratch folder, open to every user. Empty, with why in whyNot, when the other
  // user still cannot start it.
  fs::path ProgramForOtherUser(std::string& whyNot) {
    if (!otherUsersProgram_.empty() || !whyNot_.empty()) {
      whyNot = whyNot_;
      return otherUsersProgram_;
    }
    const fs::path copy = dir_ / "program";
    std::error_code error;
    fs::create_directories(copy, error);
    if (!error) fs::copy_file(kProgram, copy / "kelvo", error);
    if (!error)
      fs::copy(kProgram.parent_path() / "data", copy / "data", fs::copy_options::recursive, error);
    if (error) {
      whyNot_ = whyNot = "the program could not be copied: " + error.message();
      return {};
    }
    // The scratch folder (mode 0700 as made) is entered on the way.
    fs::permissions(dir_, fs::perms::group_exec | fs::perms::others_exec, fs::perm_options::add);
    fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    for (const auto& entry : fs::recursive_directory_iterator(copy))
      fs::permissions(
          entry.path(),
          fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read |
              (entry.is_directory() || entry.path().filename() == "kelvo"
                   ? fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec
                   : fs::perms::none),
          fs::perm_options::add);
    std::string out;
    const std::string reach =
        "setpriv --reuid=" + std::to_string(kOtherUser) + " --regid=" + std::to_string(kOtherUser) +
        " --clear-groups test -x " + kelvo_test::Quote((copy / "kelvo").string()) + " -a -r " +
        kelvo_test::Quote((copy / "data" / "KFONT.VGA").string());
    if (kelvo_test::RunCommand(reach, out) != 0) {
      whyNot_ = whyNot = "user " + std::to_string(kOtherUser) + " cannot start " +
                         (copy / "kelvo").string() + " (is " + fs::temp_directory_path().string() +
                         " closed to other users?)";
      return {};
    }
    return otherUsersProgram_ = copy / "kelvo";
  }

  // Runs the program in dir with the script and the shots kept outside it (dir may be
  // read-only); unprivileged runs drop root's right to write anything.
  int RunIn(const fs::path& program, const fs::path& dir, const fs::path& outside,
            const std::string& script, bool unprivileged) {
    const fs::path scriptFile = outside / "script.txt";
    WriteBytes(scriptFile, std::vector<std::uint8_t>(script.begin(), script.end()));
    std::string command = "cd " + kelvo_test::Quote(dir.string()) + " && ";
    if (AsOtherUser(unprivileged))
      command += "setpriv --reuid=" + std::to_string(kOtherUser) +
                 " --regid=" + std::to_string(kOtherUser) + " --clear-groups ";
    command += kelvo_test::Quote(program.string()) + " --headless --no-mouse --seed 1 --script " +
               kelvo_test::Quote(scriptFile.string()) + " --shots " +
               kelvo_test::Quote(outside.string()) + " NOPE </dev/null 2>/dev/null";
    std::string out;
    return kelvo_test::RunCommand(command, out);
  }

 private:
  fs::path otherUsersProgram_;
  std::string whyNot_;
};

TEST_F(EditorFilesTest, Cases) {
  for (const FilesCase& tc : Cases()) {
    SCOPED_TRACE(tc.name);
    fs::path program = kProgram;
    if (AsOtherUser(tc.unprivileged)) {
      std::string whyNot;
      program = ProgramForOtherUser(whyNot);
      if (program.empty()) {
        std::printf("[  SKIPPED ] %s: %s\n", tc.name, whyNot.c_str());
        continue;
      }
    }
    const fs::path dir = CaseDir(tc.name), beside = CaseDir(std::string(tc.name) + "-beside"),
                   outside = CaseDir(std::string(tc.name) + "-shots");
    // An unprivileged run reaches the folders (and writes its shots) as another user.
    for (fs::path p = dir; p != p.root_path() && p != fs::temp_directory_path();
         p = p.parent_path())
      fs::permissions(p, fs::perms::others_exec | fs::perms::group_exec, fs::perm_options::add);
    fs::permissions(outside, fs::perms::all);
    fs::permissions(dir, fs::perms::all);
    tc.prepare(dir, beside);
    EXPECT_EQ(RunIn(program, dir, outside, tc.script, tc.unprivileged), 0);
    tc.check(dir, beside, [&outside](const std::string& name) {
      return ReadShotFile(outside / (name + ".png"));
    });
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
  }
}

}  // namespace
}  // namespace editor_test
