#include "editor/scenery_editor.h"

void RunSceneryEditor(std::string& sceneryName) {
  (void)sceneryName;
}

bool IsValidNewFileName(std::string& name) {
  return !name.empty();
}

void StripPath(std::string& name) {
  std::size_t k = name.find_last_of("\\/:");
  if (k != std::string::npos) name.erase(0, k + 1);
}

void ResetSceneryEditor() {}
