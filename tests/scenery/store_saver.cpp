// A test program that saves one scenery again and again, as changing its long name does:
// reset the store, read the header, set the other of two long names, save the whole file.
//
//   store_saver DIRECTORY BASENAME [SAVES]     (SAVES 0 or left out: until it is killed)
//
// Exit code 0 after SAVES saves, 3 when the header cannot be read, 4 when a save fails.
#include <cstdlib>
#include <string>

#include "scenery/room_store.h"

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const long saves = argc > 3 ? std::atol(argv[3]) : 0;
  const std::string first = "Kulisse eins", second = "Die zweite Kulisse";
  for (long n = 0; saves == 0 || n < saves; ++n) {
    ResetRoomStore();
    roomStore.directory = argv[1];
    roomStore.fileName = std::string(argv[2]) + ".KSZ";
    ResetStore();
    if (ReadSceneryHeader() != HeaderStatus::Ok) return 3;
    roomStore.longName = roomStore.longName == first ? second : first;
    if (!SaveScenery()) return 4;
  }
  return 0;
}
