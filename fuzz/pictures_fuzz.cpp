// The picture loader: the fuzzer's bytes as KPICT.VGA and as KPICT.EGA; a file the loader
// takes draws every picture of every group (and one past each end), a frame round the
// playfield, a filled pattern and a bar slice.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "platform/pictures.h"
#include "platform/video.h"

namespace {

void DrawAll() {
  SetVideoMode(AdapterKind == 1 ? 0x12 : 0x10);
  for (int p = 0; p <= 256; ++p) {
    const int column = p % 70;
    const int row = (p / 70) % 40;
    DrawWormPicture(column, row, p, 2);
    DrawBallPicture(column, row, p, 4);
    DrawWallPicture(column, row, p, 7);
    DrawPattern(column, row, p, 1);
  }
  DrawFrame(-1, -1, 70, 40, 3);
  FillPattern(68, 38, 2, 2, 1, 1);  // over the bottom right corner
  DrawBarSlice(0, 0, 3);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartFuzzMachine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ForBothAdapters(fuzz::Bytes(data, size), "KPICT.VGA", "KPICT.EGA", LoadPictures, DrawAll);
  return 0;
}
