// Inside the stand-in machine, for the host's services, the options and the test support
// (not for the program): the procedures that tie the machine's pieces together, its reset
// and the input poll and the passing of time through the backend (machine.cpp, with the
// reset's parts in files/open_files.cpp and mouse.cpp). They lie above the pieces they tie: the
// state (machine_state.h) and the input entry points (input.h), which come with this
// header, the clock (clock.h), the shown picture (video.h), the recorder (recorder.h), the
// presentation (present.h), the script queue (script_queue.h) and the backends
// (backend.h), each of which includes only pieces before it in that order.
#pragma once

#include "host/input.h"
#include "host/machine_state.h"

namespace host::machine {

// Resets the whole machine (video, clock, keyboard, mouse, script, presentation) for the
// options, with the backend they ask for.
void Reset(const Options& options);

// One input poll: window events, due script events, pacing, presentation.
void Poll(bool keyboardPoll);
// Lets the machine run until machine time deadlineMs (sleeping, or jumping when headless).
void RunUntil(double deadlineMs);
// The mouse driver's state after service 00h.
void ResetMouseDriver();

}  // namespace host::machine
