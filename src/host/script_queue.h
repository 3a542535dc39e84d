// The queue of script events: each happens at its time, as the program polls and waits.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "host/script.h"

namespace host::machine {

// Applies the script events that are due at the current machine time; inputPoll when
// the program is looking for input (the end of the script closes the window then).
// An event the program cannot take yet waits for it, and the events after it wait too:
// a key while the keyboard buffer is full, a button's release until a state query has
// shown the button down (so that a click is seen by a loop that watches the buttons).
// It waits at most kHoldLimitMs; then it happens anyway (a key is dropped, as the BIOS
// drops keys typed into a full buffer).
void ApplyDueEvents(bool inputPoll);
inline constexpr double kHoldLimitMs = 250;
// The machine time at which the next script event happens if the program does nothing
// to let it happen sooner (only meaningful while events are left).
double NextEventMs();
// True while events are left.
bool EventsLeft();
// Adds events (timed from 0) after those still to come, or from now when none are left.
void QueueEvents(std::vector<ScriptEvent> events);

}  // namespace host::machine
