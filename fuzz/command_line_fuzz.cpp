// The game's command line: the fuzzer's bytes as parameters, one a line, taken from UTF-8
// to code page 437 as the host passes them. Every switch letter is asked for and the
// scenery name is taken: at most 20 characters and ".KSZ", or the path of a file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "host/cp437.h"
#include "program/program.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text = fuzz::Text(data, size);
  std::vector<std::string> parameters;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The machine's command line holds no empty parameter.
    if (!line.empty()) parameters.push_back(cp437::FromUtf8(line));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  for (int letter = 0; letter < 256; ++letter) HasSwitchIn(parameters, static_cast<char>(letter));
  std::string name = SceneryNameFrom(parameters, "STANDARD.KSZ");
  // A name is at most 20 characters and ".KSZ", or one of the parameters whole: the path
  // of a file that exists.
  bool given = false;
  for (const std::string& parameter : parameters) given |= name == parameter;
  if (!given && (!name.ends_with(".KSZ") || name.size() > 24)) std::abort();
  for (const std::string& parameter : parameters) cp437::ToUtf8(parameter);
  return 0;
}
