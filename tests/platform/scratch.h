// Test helpers: a scratch directory that is the current directory during one test, with
// a folder "data" in it standing in for the data directory, and small files written
// into them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/data_file.h"
#include "support/helpers.h"

class ScratchDirectory {
 public:
  ScratchDirectory() : inside_(path_) {
    std::filesystem::create_directory(path_ / "data");
    SetDataFileFolder((path_ / "data").string() + "/");
  }
  ~ScratchDirectory() { SetDataFileFolder(std::nullopt); }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path data() const { return path_ / "data"; }

 private:
  kelvo_test::ScratchDirectory scratch_{"kelvo-platform"};
  std::filesystem::path path_ = scratch_.path();
  kelvo_test::CurrentDirectory inside_;
};

using kelvo_test::WriteBytes;
