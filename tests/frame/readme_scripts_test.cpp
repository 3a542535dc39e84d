// Every input script the README shows as an example, run by the program headless in a
// copy of its data: an example a reader tries must change none of the reader's files (the
// high scores, the sceneries).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/helpers.h"

namespace fs = std::filesystem;

namespace {

const fs::path kProgram = fs::path(KELVO_BINARY_DIR) / "bin" / "kelvo";
const fs::path kData = KELVO_DATA_DIR;
const fs::path kReadme = fs::path(KELVO_SOURCE_DIR) / "README.md";

// The first word of every line of an input script.
const std::set<std::string> kScriptWords = {"wait", "key",   "type",       "move",    "down",
                                            "up",   "click", "scrolllock", "numlock", "shot",
                                            "quit", "seed",  "clock",      "exact"};

// The README's indented blocks whose every line is a script line or a comment.
std::vector<std::string> ScriptExamples() {
  std::ifstream in(kReadme);
  std::vector<std::string> scripts;
  std::string block, line;
  bool isScript = true;
  auto endBlock = [&] {
    if (!block.empty() && isScript) scripts.push_back(block);
    block.clear();
    isScript = true;
  };
  while (std::getline(in, line)) {
    if (line.rfind("    ", 0) != 0) {
      endBlock();
      continue;
    }
    const std::string text = line.substr(4);
    std::istringstream words(text);
    std::string first;
    words >> first;
    if (!first.empty() && first[0] != '#' && kScriptWords.count(first) == 0) isScript = false;
    block += text + "\n";
  }
  endBlock();
  return scripts;
}

std::map<std::string, std::string> FilesIn(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files[fs::relative(entry.path(), dir).string()] = {std::istreambuf_iterator<char>(in),
                                                       std::istreambuf_iterator<char>()};
  }
  return files;
}

TEST(ReadmeScripts, EveryExampleChangesNoFile) {
  if (!fs::exists(kProgram)) GTEST_SKIP() << "the program has not been built";
  const std::vector<std::string> scripts = ScriptExamples();
  ASSERT_FALSE(scripts.empty()) << "the README shows no script";
  for (const std::string& script : scripts) {
    SCOPED_TRACE(script);
    kelvo_test::ScratchDirectory scratch("kelvo-readme");
    const fs::path game = fs::path(scratch.path()) / "game",
                   shots = fs::path(scratch.path()) / "out";
    fs::create_directories(shots);
    fs::copy(kData, game, fs::copy_options::recursive);
    // The script file the run writes is not the game's.
    std::ofstream(game / "script.txt") << script;
    const std::map<std::string, std::string> before = FilesIn(game);
    std::string output;
    const int code = kelvo_test::RunHeadless(
        kProgram.string(), game.string(), script,
        {"--seed", "1", "--clock", "2024-06-01T12:00:00", "--shots", shots.string()}, output);
    EXPECT_EQ(code, 0);
    const std::map<std::string, std::string> after = FilesIn(game);
    EXPECT_EQ(after.size(), before.size());
    for (const auto& [name, bytes] : before) {
      const auto found = after.find(name);
      ASSERT_NE(found, after.end()) << name << " is gone";
      EXPECT_TRUE(found->second == bytes) << name << " changed";
    }
    if (script.find("shot ") != std::string::npos) {
      EXPECT_FALSE(fs::is_empty(shots)) << "the example's shot was not written";
    }
  }
}

}  // namespace
