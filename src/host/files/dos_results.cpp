/*
 * Maps errno values to DOS result codes and folds or checks names in code page 437, keeping no
 * state of its own between calls.
 */
#include "host/files/dos_results.h"

#include <sys/stat.h>

#include <cerrno>

#include "host/cp437.h"
#include "host/host.h"

namespace host::files {

int ErrnoResult(int error, bool parentFound) {
  switch (error) {
    case ENOENT:
      return parentFound ? kFileNotFound : kPathNotFound;
    case ENOTDIR:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyFiles;
    case EBADF:
      return kInvalidHandle;
    case ENOSPC:
    case EDQUOT:
      return kDiskFull;
    default:
      return kAccessDenied;
  }
}

bool DiskFullError(int error) {
  // EFBIG counts as full here, while ErrnoResult lets it fall to kAccessDenied.
  return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

std::string UpperName(std::string_view cp) {
  std::string out(cp);
  for (char& c : out) {
    // Where char is signed, 0x84 would be a negative number and never equal the codes below.
    auto b = static_cast<unsigned char>(c);
    if (b >= 'a' && b <= 'z')
      c = static_cast<char>(b - 'a' + 'A');
    else if (b == 0x84)
      c = static_cast<char>(0x8E);  // ä
    else if (b == 0x94)
      c = static_cast<char>(0x99);  // ö
    else if (b == 0x81)
      c = static_cast<char>(0x9A);  // ü
  }
  return out;
}

bool RoundTrips(const std::string& hostName) {
  return cp437::ToUtf8(cp437::FromUtf8(hostName)) == hostName;
}

mode_t CurrentUmask() {
#ifdef __EMSCRIPTEN__
  return 022;  // the browser's file system has no umask of its own (it answers 0777)
#else
  // umask can only be read by setting it, so the mask is zero until the second call puts the old
  // one back.
  mode_t mask = umask(0);
  umask(mask);
  return mask;
#endif
}

}  // namespace host::files
