/*
 * Opens a data file by trying the bare name first and the data folder second, with an optional
 * override of that folder held in one module variable.
 */
#include "platform/data_file.h"

#include <string>
#include <utility>

#include "host/cp437.h"
#include "host/host.h"
#include "host/texts.h"
#include "program/program.h"

namespace {

std::optional<std::string> chosenFolder;

}  // namespace

std::string DataFileFolder() {
  return chosenFolder ? *chosenFolder : host::DataDirectory();
}

void SetDataFileFolder(std::optional<std::string> folder) {
  chosenFolder = std::move(folder);
}

int OpenDataFile(std::string_view name, int& handle) {
  int result = host::FileOpen(name, host::OpenMode::Read, handle);
  if (result != host::kFileNotFound && result != host::kPathNotFound) return result;
  std::string directory = DataFileFolder();
  if (directory.empty()) return result;
  int second = host::FileOpen(directory + std::string(name), host::OpenMode::Read, handle);
  // A missing data folder counts as a missing file, so the caller gets the first attempt's code
  // instead of the second's path error.
  return second == host::kPathNotFound ? result : second;
}

void StopForMemory() {
  FatalStop(texts::T("console.no_memory"), false);
}

void ResetDataFileState() {
  chosenFolder.reset();
}
