// Small helpers for tests: a scratch directory and running a program.
#pragma once

#include <string>

namespace kelvo_test {

// A fresh empty directory under /tmp, removed with everything in it at the end of scope.
class ScratchDirectory {
 public:
  ScratchDirectory();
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

// Runs a shell command; its standard output (and standard error when withStderr) goes
// into output. The result is the exit code, or -1 when it did not exit normally.
int RunCommand(const std::string& command, std::string& output, bool withStderr = false);

// Quotes text for the shell.
std::string Quote(const std::string& text);

}  // namespace kelvo_test
