// The program itself run headless on sceneries of the test's own: each case gets a fresh
// folder as the program's current directory, a script, and shots read back as colour
// indices. The font is loaded in this process too, so that shots can be compared with text
// drawn here.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "editor/directory_chooser.h"
#include "editor/editor_common.h"
#include "editor/scenery_editor.h"
#include "scenery/room_store.h"
#include "screens/menu_fixture.h"

namespace editor_test {

namespace fs = std::filesystem;
using menu_test::FixtureScenery;
using menu_test::ReadBytes;
using menu_test::ReadShotFile;
using menu_test::SceneryBytes;
using menu_test::Shot;
using menu_test::ShowsBlank;
using menu_test::ShowsText;
using menu_test::WriteBytes;

inline const fs::path kProgram = fs::path(KELVO_BINARY_DIR) / "bin" / "kelvo";

// From the title screen into the selection screen that opens when no scenery loads.
inline constexpr std::string_view kToSelection = "wait 300\nkey Space\nwait 300\n";
// From the title screen into the main menu and on into Kulissar with E.
inline constexpr std::string_view kToEditorFromMenu =
    "wait 300\nkey Space\nwait 500\nkey e\nwait 300\n";
// Time for the menu to draw its high-score list after the editor, then a shot of it.
inline constexpr std::string_view kMenuShot = "wait 1500\nshot menu\n";

inline constexpr std::string_view kFarewell = "Oh wie öde DOS doch ist !!!\n";

struct ProgramRun {
  std::string out;
  int code = -1;
};

// A scenery whose long name shows in the selection screen and whose first place's name
// shows in the menu's list once it is loaded.
inline FixtureScenery Tagged(const std::string& longName, const std::string& firstPlace) {
  FixtureScenery s;
  s.longName = longName;
  s.entries[1].name = firstPlace;
  return s;
}

// The names in a folder (not the script or the shots).
inline std::set<std::string> FilesIn(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name != "script.txt" && entry.path().extension() != ".png") names.insert(name);
  }
  return names;
}

// The menu's list shows the first place of the scenery tagged so.
inline ::testing::AssertionResult MenuPlays(const Shot& menu, const std::string& firstPlace) {
  return ShowsText(menu, 1, 4, 2, firstPlace);
}

class EditorRunTest : public menu_test::MenuTest {
 protected:
  void SetUp() override {
    menu_test::MenuTest::SetUp();
    if (IsSkipped()) return;
    if (!fs::exists(kProgram)) GTEST_SKIP() << "the program has not been built";
  }

  // A fresh folder for one case.
  fs::path CaseDir(const std::string& name) const {
    const fs::path dir = dir_ / name;
    fs::create_directories(dir);
    return dir;
  }

  static ProgramRun Run(const fs::path& dir, std::vector<std::string> args, std::string_view script,
                        bool mouse = false) {
    std::vector<std::string> options = {"--shots", dir.string(), "--seed",
                                        "1",       "--clock",    "2026-01-01T12:00:00"};
    if (!mouse) options.push_back("--no-mouse");
    options.insert(options.end(), args.begin(), args.end());
    ProgramRun run;
    run.code = kelvo_test::RunHeadless(kProgram.string(), dir.string(), std::string(script),
                                       options, run.out);
    return run;
  }
};

// The editor's screens run in this process, from their start-up state.
class EditorInProcessTest : public menu_test::MenuTest {
 protected:
  void SetUp() override {
    menu_test::MenuTest::SetUp();
    if (IsSkipped()) return;
    ResetEditorCommon();
    ResetRoomStore();
  }
};

}  // namespace editor_test
