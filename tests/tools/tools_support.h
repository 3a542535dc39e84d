// Helpers for the asset-tool tests: files of the source tree and the build, and compiling
// small in-memory sources.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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
