// The font loader: the fuzzer's bytes as KFONT.VGA and as KFONT.EGA; a file the loader
// takes draws every character once.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "platform/font.h"
#include "platform/video.h"

namespace {

void DrawAll() {
  SetVideoMode(AdapterKind == 1 ? 0x12 : 0x10);
  for (int ch = 0; ch < 256; ++ch) {
    auto c = static_cast<std::uint8_t>(ch);
    DrawChar(ch % 40, ch / 40, 15, c);
  }
  DrawText(38, 23, 2, "WW");  // past the right and bottom edges
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartFuzzMachine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ForBothAdapters(fuzz::Bytes(data, size), "KFONT.VGA", "KFONT.EGA", LoadFont, DrawAll);
  return 0;
}
