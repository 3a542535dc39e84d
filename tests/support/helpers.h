// Small helpers for tests: a scratch directory and running a program.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo_test {

// A fresh empty directory under /tmp (named prefix-XXXXXX), removed with everything in it
// at the end of scope, also when a test has taken its write permission away.
class ScratchDirectory {
 public:
  explicit ScratchDirectory(std::string_view prefix = "kelvo-test");
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const std::string& path() const { return path_; }
  // Writes a file (relative names are taken inside the directory).
  void Write(const std::string& name, const std::string& contents) const;
  std::string Read(const std::string& name) const;

 private:
  std::string path_;
};

// Makes a directory the current one until the end of scope, then returns to the previous.
class CurrentDirectory {
 public:
  explicit CurrentDirectory(const std::filesystem::path& directory);
  ~CurrentDirectory();
  CurrentDirectory(const CurrentDirectory&) = delete;
  CurrentDirectory& operator=(const CurrentDirectory&) = delete;

 private:
  std::filesystem::path previous_;
};

// The bytes of a file (none when it cannot be read), and a file written with bytes
// (replacing one that is there).
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
// Whether path itself is a symbolic link (not followed).
bool IsLink(const std::filesystem::path& path);

// Runs a shell command; its standard output (and standard error when withStderr) goes
// into output. The result is the exit code, or -1 when it did not exit normally.
int RunCommand(const std::string& command, std::string& output, bool withStderr = false);

// Quotes text for the shell.
std::string Quote(const std::string& text);

// Runs program headless in directory, which is its current directory, with the input
// script (written there as script.txt) and the further arguments. Its standard output goes
// into output, its standard error is dropped; the result is as RunCommand's.
int RunHeadless(const std::string& program, const std::string& directory, const std::string& script,
                const std::vector<std::string>& arguments, std::string& output);

}  // namespace kelvo_test
