// Small scenery files for the tests (support/scenery_writer.h) in a temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "scenery/format.h"
#include "scenery/highscores.h"
#include "scenery/scenery.h"
#include "support/helpers.h"
#include "support/scenery_writer.h"

using kelvo_test::ReadBytes;
using kelvo_test::SceneryBytes;
using kelvo_test::TestRoom;
using kelvo_test::TestScenery;

// A fresh temporary folder per test; the held scenery is released afterwards.
class SceneryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_.emplace("kelvo-scenery");
    dir_ = scratch_->path();
  }
  void TearDown() override {
    ReleaseScenery();
    scratch_.reset();
  }

  std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::path path = dir_ / name;
    kelvo_test::WriteBytes(path, bytes);
    return path.string();
  }
  std::string Write(const std::string& name, const TestScenery& s) {
    return Write(name, SceneryBytes(s));
  }

  std::optional<kelvo_test::ScratchDirectory> scratch_;
  std::filesystem::path dir_;
};
