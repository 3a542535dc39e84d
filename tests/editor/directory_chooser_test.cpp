// The directory chooser: through the program itself (its two columns, "..", the arrows'
// arithmetic, O and Esc, the pointer's highlight and a click, a long list), and in this
// process for the directory it leaves and the process's current directory.
#include "editor/directory_chooser.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "editor/editor_common.h"
#include "editor/scenery_editor.h"
#include "editor_run_fixture.h"
#include "host/host.h"
#include "host/testing.h"
#include "scenery/room_store.h"

namespace editor_test {
namespace {

// root holds A.KSZ and the subdirectories sub1 (with B.KSZ) to sub4 and a hidden one.
void MakeTree(const fs::path& root) {
  WriteBytes(root / "A.KSZ", SceneryBytes(Tagged("Alpha", "PlatzA")));
  for (const char* sub : {"sub1", "sub2", "sub3", "sub4", ".hidden"})
    fs::create_directories(root / sub);
  WriteBytes(root / "sub1" / "B.KSZ", SceneryBytes(Tagged("Beta", "PlatzB")));
}

// Where entry i of the chooser is drawn (columns 2 and 21, two entries a row from row 6).
struct Cell {
  int column, row;
};
Cell EntryCell(int i) {
  return {i % 2 == 1 ? 2 : 21, (i + 1) / 2 + 5};
}

::testing::AssertionResult ShowsEntry(const Shot& shot, int i, std::uint8_t colour,
                                      const std::string& name) {
  const Cell cell = EntryCell(i);
  return ShowsText(shot, cell.column, cell.row, colour, name);
}

struct ChooserCase {
  const char* name;
  const char* start;  // the program's current directory, inside the tree
  bool mouse;
  std::string script;
  std::function<void(const fs::path& root, const std::function<Shot(const std::string&)>&)> check;
};

// Entries of the tree's root: "..", sub1, sub2, sub3, sub4 (the hidden one not listed).
std::vector<ChooserCase> Cases() {
  const std::string open = std::string(kToSelection) + "key v\nwait 200\n";
  const std::string leave = "key Esc\nwait 200\nkey Esc\nwait 200\n";
  return {
      {"TwoColumnsAndTheArrowsArithmetic", "", false,
       open +
           "shot start\nkey Down\nwait 50\nshot d1\nkey Down\nwait 50\nshot d2\nkey "
           "Down\nwait 50\nshot d3\nkey Home\nkey Up\nwait 50\nshot up\nkey End\nkey "
           "Right\nwait 50\nshot right\nkey Left\nwait 50\nshot left\n" +
           leave,
       [](const fs::path& root, const auto& shot) {
         const Shot start = shot("start");
         EXPECT_TRUE(ShowsText(start, 2, 5, 7, root.string()));
         EXPECT_TRUE(ShowsEntry(start, 1, 4, ".."));
         EXPECT_TRUE(ShowsEntry(start, 2, 2, "sub1"));
         EXPECT_TRUE(ShowsEntry(start, 3, 2, "sub2"));
         EXPECT_TRUE(ShowsEntry(start, 4, 2, "sub3"));
         EXPECT_TRUE(ShowsEntry(start, 5, 2, "sub4"));
         EXPECT_FALSE(ShowsEntry(start, 6, 2, ".hidden"));
         EXPECT_TRUE(ShowsEntry(shot("d1"), 3, 4, "sub2")) << "Down from 1 of 5";
         EXPECT_TRUE(ShowsEntry(shot("d2"), 5, 4, "sub4"));
         EXPECT_TRUE(ShowsEntry(shot("d3"), 2, 4, "sub1")) << "Down from 5 of 5";
         EXPECT_TRUE(ShowsEntry(shot("up"), 4, 4, "sub3")) << "Up from 1 of 5";
         EXPECT_TRUE(ShowsEntry(shot("right"), 1, 4, "..")) << "Right from 5 of 5";
         EXPECT_TRUE(ShowsEntry(shot("left"), 5, 4, "sub4")) << "Left from 1 of 5";
       }},
      {"DotDotClimbsAndOAcceptsTheDirectory", "sub1", false,
       std::string(kToSelection) +
           "shot sub\nkey v\nwait 200\nkey Enter\nwait 200\nshot parent\nkey o\nwait "
           "300\nshot list\nkey Space\n" +
           std::string(kMenuShot),
       [](const fs::path& root, const auto& shot) {
         EXPECT_TRUE(ShowsText(shot("sub"), 2, 6, 4, "Beta"));
         EXPECT_TRUE(ShowsText(shot("parent"), 2, 5, 7, root.string() + " "))
             << "the parent, normalised";
         EXPECT_TRUE(ShowsText(shot("list"), 2, 6, 4, "Alpha"));
         EXPECT_TRUE(MenuPlays(shot("menu"), "PlatzA"));
       }},
      {"EscAndTheStartButtonRestoreTheStartDirectory", "", false,
       open +
           "key Right\nkey Enter\nwait 200\nshot inside\nkey a\nwait 200\nshot "
           "again\nkey Right\nkey Enter\nwait 200\nkey Esc\nwait 300\nshot list\n" +
           "key Esc\nwait 200\n",
       [](const fs::path& root, const auto& shot) {
         EXPECT_TRUE(ShowsText(shot("inside"), 2, 5, 7, (root / "sub1").string()));
         EXPECT_TRUE(ShowsText(shot("again"), 2, 5, 7, root.string() + " "));
         EXPECT_TRUE(ShowsText(shot("list"), 2, 6, 4, "Alpha"));
       }},
      {"TheHighlightFollowsThePointerAndAClickEnters", "", true,
       // Entry 3 (left column, second row), then off the list, then a click on entry 2.
       open +
           "move 200 145\nwait 100\nshot over\nmove 600 440\nwait 100\nshot off\nclick "
           "left 450 125\nwait 300\nshot entered\n" +
           leave,
       [](const fs::path& root, const auto& shot) {
         const Shot over = shot("over"), off = shot("off");
         EXPECT_TRUE(ShowsEntry(over, 3, 4, "sub2"));
         EXPECT_TRUE(ShowsEntry(over, 1, 2, ".."));
         EXPECT_TRUE(ShowsEntry(off, 3, 2, "sub2"));
         EXPECT_TRUE(ShowsEntry(off, 1, 2, "..")) << "no entry marked";
         EXPECT_TRUE(ShowsText(shot("entered"), 2, 5, 7, (root / "sub1").string()));
       }},
  };
}

using DirectoryChooserTest = EditorRunTest;

// One test per case, named after it.
class DirectoryChooserCaseTest : public DirectoryChooserTest,
                                 public ::testing::WithParamInterface<std::size_t> {};

TEST_P(DirectoryChooserCaseTest, Case) {
  const ChooserCase tc = Cases()[GetParam()];
  // Short folder names, so that the heading shows the whole path.
  const fs::path root = CaseDir(std::to_string(GetParam() + 1));
  MakeTree(root);
  const fs::path start = root / tc.start;
  const ProgramRun run = Run(start, {"NOPE"}, tc.script, tc.mouse);
  EXPECT_EQ(run.code, 0);
  tc.check(root, [&](const std::string& name) { return ReadShotFile(start / (name + ".png")); });
}

INSTANTIATE_TEST_SUITE_P(Chooser, DirectoryChooserCaseTest,
                         ::testing::Range<std::size_t>(0, Cases().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& param) {
                           return std::string(Cases()[param.param].name);
                         });

TEST_F(DirectoryChooserTest, AListLongerThanTheScreenScrolls) {
  const fs::path root = CaseDir("long");
  for (int i = 1; i <= 40; ++i)
    fs::create_directories(root / ((i < 10 ? "d0" : "d") + std::to_string(i)));
  const ProgramRun run = Run(root, {"NOPE"},
                             std::string(kToSelection) +
                                 "key v\nwait 200\nshot top\nkey End\nwait 100\nshot end\nkey "
                                 "PgUp\nwait 100\nshot pgup\nkey Enter\nwait 200\nshot "
                                 "entered\nkey Esc\nwait 200\nkey Esc\nwait 200\n");
  EXPECT_EQ(run.code, 0);
  const auto shot = [&](const char* name) {
    return ReadShotFile(root / (std::string(name) + ".png"));
  };
  // 41 entries: "..", d01..d40; 14 rows of two are shown.
  const Shot top = shot("top");
  EXPECT_TRUE(ShowsText(top, 21, 19, 2, "d27"));
  EXPECT_TRUE(ShowsText(top, 37, 19, 2, "\x8A"));
  const Shot end = shot("end");
  EXPECT_TRUE(ShowsText(end, 2, 19, 4, "d40")) << "entry 41 in the last row";
  EXPECT_TRUE(menu_test::ShowsBlank(end, 21, 19, 16)) << "the odd row's second half, d27 before";
  EXPECT_TRUE(ShowsText(end, 37, 6, 2, "\x88"));
  EXPECT_TRUE(ShowsText(shot("pgup"), 2, 6, 4, "d12")) << "entry 13, 28 back";
  EXPECT_TRUE(ShowsText(shot("entered"), 2, 5, 7, (root / "d12").string()));
}

// In this process: what the chooser leaves in the store's directory, and that the
// process's current directory is the same afterwards.
class ChooserInProcessTest : public EditorInProcessTest {
 protected:
  void SetUp() override {
    EditorInProcessTest::SetUp();
    if (IsSkipped()) return;
    MakeTree(dir_);
    ASSERT_EQ(host::GetCurrentDirectory(current_), host::kOk);
  }

  std::string Choose(const std::string& script) {
    roomStore.directory = dir_.string();
    host::testing::Feed(script);
    EXPECT_EQ(host::testing::ExitCodeOf(ChooseDirectory), -1);
    std::string after;
    EXPECT_EQ(host::GetCurrentDirectory(after), host::kOk);
    EXPECT_EQ(after, current_) << "the process's current directory";
    return roomStore.directory;
  }

  std::string current_;
};

TEST_F(ChooserInProcessTest, LeavesTheAcceptedOrTheStartDirectory) {
  EXPECT_EQ(Choose("key Right\nkey Enter\nwait 50\nkey o\n"), (dir_ / "sub1").string());
  EXPECT_EQ(Choose("key Enter\nwait 50\nkey o\n"), dir_.parent_path().string());
  EXPECT_EQ(Choose("key Right\nkey Enter\nwait 50\nkey Esc\n"), dir_.string());
  EXPECT_EQ(Choose("key Down\nkey Enter\nwait 50\nkey a\nwait 50\nkey o\n"), dir_.string());
}

// A current directory removed under the program cannot be told: the selection screen says
// so, lists nothing, and neither the directory chooser nor a new scenery starts from the
// root (the empty text).
TEST_F(ChooserInProcessTest, ACurrentDirectoryThatCannotBeToldIsNeverTakenForTheRoot) {
  const fs::path here = fs::current_path();
  const fs::path gone = dir_ / "gone";
  fs::create_directories(gone);
  ASSERT_EQ(::chdir(gone.c_str()), 0);
  fs::remove(gone);
  std::string told = "x";
  const int result = host::GetCurrentDirectory(told);
  InitEditorDirectory();
  ASSERT_EQ(::chdir(here.c_str()), 0);
  EXPECT_NE(result, host::kOk);
  EXPECT_FALSE(EditorDirectoryKnown());

  std::string name;
  host::testing::Feed(
      "wait 100\nshot unknown\nkey v\nwait 100\nshot v\nkey n\nwait 100\nshot n\nkey Esc\n");
  EXPECT_EQ(host::testing::ExitCodeOf([&name] { RunSceneryEditor(name); }), -1);
  const Shot unknown = ReadShotFile(dir_ / "unknown.png");
  EXPECT_TRUE(ShowsText(unknown, 2, 6, 4, std::string(kUnknownDirectoryLine)));
  EXPECT_EQ(ReadShotFile(dir_ / "v.png").pixels, unknown.pixels) << "no chooser";
  EXPECT_EQ(ReadShotFile(dir_ / "n.png").pixels, unknown.pixels) << "no new scenery";
  EXPECT_TRUE(name.empty());
}

TEST_F(ChooserInProcessTest, ADirectoryThatCannotBeEnteredGivesWayToThePreviousOne) {
  DirectoryChooser chooser;
  roomStore.directory = dir_.string();
  BuildDirectoryScreen(chooser);
  roomStore.directory = (dir_ / "gone").string();
  BuildDirectoryScreen(chooser);
  EXPECT_EQ(roomStore.directory, dir_.string());
  roomStore.directory = (dir_ / "sub2" / ".." / "sub3").string();
  BuildDirectoryScreen(chooser);
  EXPECT_EQ(roomStore.directory, (dir_ / "sub3").string()) << "normalised";
}

}  // namespace
}  // namespace editor_test
