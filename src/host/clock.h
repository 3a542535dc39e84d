// The machine's clock: real milliseconds since the reset, and the local date and time
// the machine started at.
#pragma once

#include "host/host.h"

namespace host::machine {

// Starts the real clock at 0 and takes the start date and time: the given one, or the
// local clock's. nearTick moves the start (by less than a tick) to just before a BIOS
// tick, so that a program that begins by waiting for the next tick waits a moment only.
void ResetClock(bool haveClock, const DateTime& clock, bool nearTick);
// Milliseconds of real time since ResetClock.
double RealMs();
// The same from the kernel's coarse clock: a few milliseconds behind at most, and cheaper
// to read (the BIOS tick count is read in every pass of some polling loops).
double CoarseRealMs();
// Sleeps until real time targetMs.
void SleepRealUntil(double targetMs);
// Pacing: the deadline of the next paced poll after one at now (a program that was busy
// for longer is not made to wait for it afterwards), and whether it is worth a sleep.
double NextPaceDeadline(double deadlineMs, double now);
bool WorthSleeping(double deadlineMs, double now);
// A short Delay (ms at most kShortDelayMs) in a loop that draws nothing is paced like the
// polls rather than slept one by one: it ends ms after the end of the Delay before it (or
// after now, when the program was busy for longer), so the loop keeps its rate, and the
// program sleeps only when a pacing sleep's worth is owed.
inline constexpr double kShortDelayMs = 2;
double NextDelayDeadline(double previousMs, double now, double ms);

}  // namespace host::machine
