/*
 * Gives tests directories that clean up after themselves, whole-file reads and writes, and shell
 * commands whose output and exit code come back to the caller. RunHeadless writes its script to a
 * file, quotes each part of the command line and hands it to RunCommand, which runs it through
 * popen. ScratchDirectory and CurrentDirectory undo in the destructor what the constructor did,
 * and drop errors there.
 */
#include "support/helpers.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace kelvo_test {

ScratchDirectory::ScratchDirectory(std::string_view prefix) {
  // mkdtemp overwrites the six X in place, so the buffer must be writable and holds the real path
  // afterwards.
  std::string pattern = "/tmp/" + std::string(prefix) + "-XXXXXX";
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch directory");
  path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  // Without the owner's write and search rights on the directory, remove_all could not delete its
  // entries.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
  // A file that cannot be opened gives an empty vector, just as an empty file does.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

bool IsLink(const std::filesystem::path& path) {
  std::error_code error;
  // symlink_status does not follow the link, so a dangling one still counts; a missing path gives
  // false.
  return std::filesystem::is_symlink(std::filesystem::symlink_status(path, error));
}

CurrentDirectory::CurrentDirectory(const std::filesystem::path& directory)
    : previous_(std::filesystem::current_path()) {
  std::filesystem::current_path(directory);
}

CurrentDirectory::~CurrentDirectory() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
}

void ScratchDirectory::Write(const std::string& name, const std::string& contents) const {
  std::ofstream out(name.starts_with('/') ? name : path_ + "/" + name, std::ios::binary);
  out << contents;
}

std::string ScratchDirectory::Read(const std::string& name) const {
  std::ifstream in(name.starts_with('/') ? name : path_ + "/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

int RunCommand(const std::string& command, std::string& output, bool withStderr) {
  output.clear();
  // In "cd x && prog" the redirection applies to prog alone.
  std::string full = command + (withStderr ? " 2>&1" : "");
  FILE* pipe = popen(full.c_str(), "r");
  if (!pipe) return -1;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Quote(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    // Nothing can be escaped inside single quotes, so the quoting closes and reopens around it:
    // it's becomes 'it'\''s'.
    if (c == '\'')
      out += "'\\''";
    else
      out.push_back(c);
  }
  return out + "'";
}

int RunHeadless(const std::string& program, const std::string& directory, const std::string& script,
                const std::vector<std::string>& arguments, std::string& output) {
  // The directory must be absolute, as this path is looked up again after the cd.
  const std::string scriptFile = directory + "/script.txt";
  // The temporary stream closes with this statement, so the script is complete before the program
  // starts.
  std::ofstream(scriptFile, std::ios::binary) << script;
  std::string command = "cd " + Quote(directory) + " && " + Quote(program) +
                        " --headless --script " + Quote(scriptFile);
  for (const std::string& argument : arguments) command += " " + Quote(argument);
  return RunCommand(command + " </dev/null 2>/dev/null", output);
}

}  // namespace kelvo_test
