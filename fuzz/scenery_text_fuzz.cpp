// The scenery text compiler of kelvo-assets: the fuzzer's bytes as a scenery source. What
// compiles must decompile to text that compiles to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "assets/scenery_text.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> scenery;
  std::vector<std::string> warnings;
  assets::Failure failure;
  if (!assets::CompileScenery(assets::SourceFromText("fuzz.txt", fuzz::Text(data, size)), scenery,
                              warnings, failure))
    return 0;
  std::string text;
  if (!assets::DecompileScenery(scenery, "FUZZ.KSZ", text, failure)) std::abort();
  std::vector<std::uint8_t> again;
  if (!assets::CompileScenery(assets::SourceFromText("again.txt", text), again, warnings,
                              failure) ||
      again != scenery)
    std::abort();
  return 0;
}
