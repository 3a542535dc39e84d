/*
 * Finds the user's folders from the environment and the desktop's user-dirs.dirs, and keeps the
 * window settings in a file below the configuration folder. ConfigHome is the shared starting
 * point for both. A folder that cannot be found comes back as an empty string and a failed read or
 * write as false, so the caller can go on without it. What WriteRememberedWindow writes must stay
 * within the strict format that ReadRememberedWindow accepts.
 */
#include "host/user_folders.h"

#include <sys/stat.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string_view>

#include "host/files/bounded_reader.h"
#include "host/files/safe_writer.h"

namespace host::machine {
namespace {

// The largest files of these kinds that are taken for what they say: a settings file is two
// short lines, a list of the desktop's folders a few dozen; anything larger is damaged.
constexpr std::size_t kMaxSettingsBytes = 4096;
constexpr std::size_t kMaxUserDirsBytes = 65536;

// The lines of a small file (none when it is missing, not a regular file or too large).
std::istringstream SmallFile(const std::string& path, std::size_t limit, bool& read) {
  std::string text;
  read = files::ReadBoundedFile(path, limit, text) == files::ReadOutcome::kOk;
  return std::istringstream(text);
}

// Unset and empty look the same to the callers. The null test is needed because a std::string must
// not be made from a null pointer.
std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// A relative HOME counts as unset, since its meaning would depend on the current directory.
std::string Home() {
  const std::string home = Variable("HOME");
  return !home.empty() && home.front() == '/' ? home : "";
}

// The folder of the desktop's configuration files.
std::string ConfigHome() {
  const std::string config = Variable("XDG_CONFIG_HOME");
  if (!config.empty() && config.front() == '/') return config;
  const std::string home = Home();
  return home.empty() ? "" : home + "/.config";
}

bool IsFolder(const std::string& path) {
  // stat follows symbolic links, so a link to a folder counts as one.
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A value of user-dirs.dirs: "$HOME/Bilder" or "/absolute/path", in double quotes.
std::string DirsValue(std::string_view value) {
  // A lone quote would be both front and back, hence the length check.
  if (value.size() < 2 || value.front() != '"' || value.back() != '"') return "";
  value = value.substr(1, value.size() - 2);
  if (value.starts_with("$HOME")) {
    const std::string home = Home();
    const std::string_view rest = value.substr(5);
    // With HOME set to /home/u, "$HOME/Bilder" gives /home/u/Bilder; "$HOMEX/a" is refused, as it
    // names another variable.
    if (home.empty() || (!rest.empty() && rest.front() != '/')) return "";
    return home + std::string(rest);
  }
  return !value.empty() && value.front() == '/' ? std::string(value) : "";
}

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

std::string PicturesFolder() {
  std::string folder;
  const std::string config = ConfigHome();
  if (!config.empty()) {
    bool read = false;
    std::istringstream dirs = SmallFile(config + "/user-dirs.dirs", kMaxUserDirsBytes, read);
    constexpr std::string_view kKey = "XDG_PICTURES_DIR=";
    // The last matching line wins; if its value is unusable, folder ends up empty and the
    // environment variable is tried.
    for (std::string line; std::getline(dirs, line);)
      if (std::string_view(line).starts_with(kKey))
        folder = DirsValue(std::string_view(line).substr(kKey.size()));
  }
  if (folder.empty()) {
    folder = Variable("XDG_PICTURES_DIR");
    if (folder.empty() || folder.front() != '/') folder.clear();
  }
  folder = WithoutTrailingSlashes(folder);
  // In user-dirs.dirs, a folder pointed at the home directory means there is none. Both sides are
  // trimmed so that "$HOME/" matches too.
  if (folder.empty() || folder == WithoutTrailingSlashes(Home()) || !IsFolder(folder)) return "";
  return folder;
}

std::string ConfigFolder() {
  const std::string config = ConfigHome();
  return config.empty() ? "" : config + "/kelvo";
}

bool ReadRememberedWindow(RememberedWindow& remembered) {
  const std::string folder = ConfigFolder();
  if (folder.empty()) return false;
  bool complete = false;
  std::istringstream in = SmallFile(folder + "/window", kMaxSettingsBytes, complete);
  if (!complete) return false;
  // Filled apart from the caller's value, which stays unchanged unless the whole file is good.
  RememberedWindow read;
  bool scaleSeen = false, fullscreenSeen = false;
  std::string line;
  for (int lines = 0; std::getline(in, line); ++lines) {
    if (lines >= 2) return false;
    if (line.starts_with("scale ") && !scaleSeen) {
      const std::string_view number = std::string_view(line).substr(6);
      int scale = 0;
      // from_chars reports overflow in ec and stops at the first character that is no digit, so
      // comparing end refuses "2x".
      const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), scale);
      if (ec != std::errc() || end != number.data() + number.size() || scale < 1 || scale > 16)
        return false;
      read.scale = scale;
      scaleSeen = true;
    } else if ((line == "fullscreen 0" || line == "fullscreen 1") && !fullscreenSeen) {
      read.fullscreen = line.back() == '1';
      fullscreenSeen = true;
    } else {
      // Also reached by a second line of a kind already seen.
      return false;
    }
  }
  if (!in.eof() || !scaleSeen || !fullscreenSeen) return false;
  remembered = read;
  return true;
}

bool WriteRememberedWindow(const RememberedWindow& remembered) {
  const std::string folder = ConfigFolder();
  if (folder.empty()) return false;
  std::error_code ignored;
  // An error here is left to the write below, which fails when the folder is missing.
  std::filesystem::create_directories(folder, ignored);
  const std::string text = "scale " + std::to_string(remembered.scale) + "\nfullscreen " +
                           (remembered.fullscreen ? "1" : "0") + "\n";
  return files::WriteWholeFile(
      folder + "/window",
      std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace host::machine
