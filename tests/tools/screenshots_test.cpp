// The README's screenshots: docs/screenshots.sh still draws exactly the committed pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/helpers.h"
#include "tools_support.h"

namespace {

namespace fs = std::filesystem;
using kelvo_test::Quote;
using kelvo_test::ScratchDirectory;

// Collects the bare file names of the .png entries directly in the folder. A directory iterator
// promises no order, so the names are sorted; without that, two folders with equal contents could
// compare as different.
std::vector<std::string> Pictures(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".png") names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(Screenshots, TheScriptStillDrawsTheCommittedPictures) {
  ScratchDirectory dir;
  const std::string bin = fs::path(KELVO_PROGRAM).parent_path().string();
  std::string output;
  // A fatal check, because the comparisons below mean nothing if the script stopped halfway; its
  // output is shown on failure.
  ASSERT_EQ(kelvo_test::RunCommand(Quote(SourcePath("docs/screenshots.sh")) + " " + Quote(bin) +
                                       " " + Quote(dir.path()),
                                   output, true),
            0)
      << output;
  const fs::path docs = SourcePath("docs");
  const std::vector<std::string> drawn = Pictures(dir.path());
  EXPECT_EQ(drawn, Pictures(docs));
  // The fixed list also catches what the comparison above lets pass: two empty folders, or a
  // picture dropped from both sides.
  EXPECT_EQ(drawn, (std::vector<std::string>{"game.png", "kulissar.png", "menu.png", "title.png"}));
  for (const std::string& name : drawn)
    EXPECT_EQ(FileBytes(dir.path() + "/" + name), FileBytes((docs / name).string()))
        << name << " has changed: run docs/screenshots.sh BUILD/bin and commit docs/*.png";
}

}  // namespace
