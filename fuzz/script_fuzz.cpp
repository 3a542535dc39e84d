// The input-script parser: the fuzzer's bytes as script text. A bad line must leave the
// events as they were and say which line; a good script gives events in time order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "host/script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<host::ScriptEvent> events(1);
  events[0].atMs = -1;
  std::string error;
  if (!host::ParseScript(fuzz::Text(data, size), events, error)) {
    if (events.size() != 1 || events[0].atMs != -1 || error.rfind("line ", 0) != 0) std::abort();
    return 0;
  }
  for (std::size_t i = 2; i < events.size(); ++i)
    if (!(events[i].atMs >= events[i - 1].atMs)) std::abort();
  return 0;
}
