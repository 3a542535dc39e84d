/*
 * Opens the path once, checks type and size on the open handle, then reads in chunks into a local
 * string that reaches the caller only on success. One outcome value carries a failure past the
 * loop, so the handle is closed whatever happens after the open.
 */
#include "host/files/bounded_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace host::files {

ReadOutcome ReadBoundedFile(const std::string& path, std::size_t limit, std::string& bytes) {
  bytes.clear();
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0)
    return errno == ENOENT || errno == ENOTDIR ? ReadOutcome::kMissing : ReadOutcome::kFailed;
  struct stat st {};
  ReadOutcome outcome = ReadOutcome::kOk;
  if (fstat(fd, &st) != 0)
    outcome = ReadOutcome::kFailed;
  else if (!S_ISREG(st.st_mode))
    outcome = ReadOutcome::kNotRegular;
  else if (static_cast<std::size_t>(st.st_size) > limit)
    outcome = ReadOutcome::kTooLarge;
  // A file that grows while it is read still stops at the limit.
  std::string read;
  char chunk[65536];
  while (outcome == ReadOutcome::kOk) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) outcome = ReadOutcome::kFailed;
    // Zero is the end of the file and leaves kOk standing.
    if (n <= 0) break;
    // Exactly limit bytes still pass: with a limit of 10 and 8 bytes held, 2 more are kept, but 3
    // more make 11 and give kTooLarge.
    if (read.size() + static_cast<std::size_t>(n) > limit)
      outcome = ReadOutcome::kTooLarge;
    else
      read.append(chunk, static_cast<std::size_t>(n));
  }
  close(fd);
  if (outcome == ReadOutcome::kOk) bytes = std::move(read);
  return outcome;
}

std::string ReadOutcomeText(ReadOutcome outcome, std::size_t limit) {
  switch (outcome) {
    case ReadOutcome::kOk:
      return "read";
    case ReadOutcome::kMissing:
      return "no such file";
    case ReadOutcome::kNotRegular:
      return "not a regular file";
    case ReadOutcome::kTooLarge:
      return "larger than " + std::to_string(limit / (1024 * 1024)) + " MiB";
    case ReadOutcome::kFailed:
      break;
  }
  return "cannot be read";
}

}  // namespace host::files
