// A test program that saves one scenery again and again, as changing its long name does:
// reset the store, read the header, set the other of two long names (or the one given),
// save the whole file.
//
//   store_saver DIRECTORY BASENAME [SAVES] [--name TEXT] [--hold FLAG GO]
//
// SAVES 0 or left out: until it is killed. --hold: each save stops before its rename, with
// the folder's writers' lock held, creates the file FLAG and goes on once the file GO
// exists (as a second Kelvo that is slow, or hangs, in the middle of its save).
//
// Exit code 0 after SAVES saves, 3 when the header cannot be read, 4 when a save fails,
// 5 when it is refused because another program changed the file, 6 when another program
// held the lock too long.
#include <sys/stat.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/files/fault_points.h"
#include "scenery/room_store.h"

namespace {

std::string flag, go;

bool Exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

bool Hold(host::file_faults::Step step) {
  if (step != host::file_faults::Step::kRename) return false;
  if (std::FILE* f = std::fopen(flag.c_str(), "w")) std::fclose(f);
  for (int waited = 0; !Exists(go) && waited < 60000; waited += 5) {
    timespec pause{0, 5000000};
    nanosleep(&pause, nullptr);
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  long saves = 0;
  std::string name;
  for (int i = 3; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--name" && i + 1 < argc) {
      name = argv[++i];
    } else if (arg == "--hold" && i + 2 < argc) {
      flag = argv[++i];
      go = argv[++i];
      host::file_faults::OnStep(Hold);
    } else {
      saves = std::atol(argv[i]);
    }
  }
  const std::string first = "Kulisse eins", second = "Die zweite Kulisse";
  for (long n = 0; saves == 0 || n < saves; ++n) {
    ResetRoomStore();
    roomStore.directory = argv[1];
    roomStore.fileName = std::string(argv[2]) + ".KSZ";
    ResetStore();
    if (ReadSceneryHeader() != HeaderStatus::Ok) return 3;
    roomStore.longName = !name.empty() ? name : roomStore.longName == first ? second : first;
    if (!SaveScenery()) {
      return LastSaveFailure() == SaveFailure::ChangedElsewhere ? 5
             : LastSaveFailure() == SaveFailure::Busy           ? 6
                                                                : 4;
    }
  }
  return 0;
}
