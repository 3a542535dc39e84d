// Helpers for the asset-tool tests: files of the source tree and the build, and compiling
// small in-memory sources.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "assets/scenery_text.h"
#include "assets/source.h"
#include "support/helpers.h"

inline std::string SourcePath(const std::string& relative) {
  return std::string(KELVO_SOURCE_DIR) + "/" + relative;
}
inline std::string DataPath(const std::string& name) {
  return std::string(KELVO_DATA_DIR) + "/" + name;
}

inline std::vector<std::uint8_t> FileBytes(const std::string& path) {
  return kelvo_test::ReadBytes(path);
}

inline assets::Source SourceFile(const std::string& relative) {
  assets::Source source;
  assets::Failure failure;
  if (!assets::ReadSource(SourcePath(relative), source, failure)) source.fileName = "";
  return source;
}

// One bad source and what the compiler must say about it.
struct BadSource {
  const char* what;
  std::string text;
  int line;             // the line the failure names (0: none)
  const char* message;  // part of the message
};

// Compiles scenery text that must compile; warnings, when asked for, get the warnings.
inline std::vector<std::uint8_t> Compile(const std::string& text,
                                         std::vector<std::string>* warnings = nullptr) {
  std::vector<std::uint8_t> out;
  std::vector<std::string> ignored;
  assets::Failure failure;
  EXPECT_TRUE(assets::CompileScenery(assets::SourceFromText("s.txt", text), out,
                                     warnings ? *warnings : ignored, failure))
      << Describe(failure);
  return out;
}

inline std::string Decompile(const std::vector<std::uint8_t>& file) {
  std::string text;
  assets::Failure failure;
  EXPECT_TRUE(assets::DecompileScenery(file, "x.KSZ", text, failure)) << Describe(failure);
  return text;
}

// A map with the given symbols placed; every other cell empty.
inline std::string MapText(const std::vector<std::tuple<int, int, char>>& cells) {
  std::vector<std::string> rows(40, std::string(70, '.'));
  for (auto [column, row, symbol] : cells) rows[row][column] = symbol;
  std::string text = "map\n";
  for (const std::string& row : rows) text += row + "\n";
  return text;
}
