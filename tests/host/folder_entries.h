// The names in a folder, for the host's file tests.
#pragma once

#include <filesystem>
#include <set>
#include <string>

namespace kelvo_test {

inline std::set<std::string> Entries(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

}  // namespace kelvo_test
