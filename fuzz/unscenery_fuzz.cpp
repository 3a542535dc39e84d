// The scenery decompiler of kelvo-assets: the fuzzer's bytes as a .KSZ file. What it turns
// into text must compile back to exactly the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "assets/scenery_text.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> scenery(data, data + size);
  std::string text;
  assets::Failure failure;
  if (!assets::DecompileScenery(scenery, "FUZZ.KSZ", text, failure)) return 0;
  std::vector<std::uint8_t> again;
  std::vector<std::string> warnings;
  if (!assets::CompileScenery(assets::SourceFromText("fuzz.txt", text), again, warnings, failure) ||
      again != scenery)
    std::abort();
  return 0;
}
