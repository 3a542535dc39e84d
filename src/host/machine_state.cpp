// The machine's state and its time as the backend counts it.
#include "host/machine_state.h"

namespace host::machine {
namespace {

State state;

}  // namespace

State& Machine() {
  return state;
}

void ClearMachine() {
  state = State{};
}

double NowMs() {
  return state.backend->nowMs();
}

double TickMs() {
  return state.backend->tickMs();
}

}  // namespace host::machine
