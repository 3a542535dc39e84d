// The SDL2 window backend.
#include "host/window.h"

namespace host::window {

bool DisplayAvailable() {
  return false;
}
bool Open(const Settings&) {
  return false;
}
bool IsOpen() {
  return false;
}
void Close() {}
void Pump() {}
void Present(const std::vector<std::uint8_t>&, int) {}
void WarpPointer(int, int) {}

}  // namespace host::window
