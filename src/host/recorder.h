// The recorder (--record FILE): every input event as it enters the machine, written as an
// input script that the headless machine replays to the same screens.
//
// Each event is timed on the clock the headless machine would have shown at that point of
// the program: each input poll that lets a quantum pass adds a quarter millisecond, each
// Delay its milliseconds, a wait for a key the time until the event that ends it. In a
// window the program reads this clock too while recording (its ticks, time of day and
// milliseconds), so that what it does depends on the same times in both runs.
#pragma once

#include <cstdint>
#include <string>

#include "host/host.h"

namespace host::machine {

// Starts writing to path, with the seed and clock the replay needs; false (with the
// reason in error) when the file cannot be written.
bool StartRecording(const std::string& path, std::uint32_t seed, const DateTime& clock,
                    std::string& error);
// Why path cannot take a recording (empty when it can), without writing anything: it is
// not an earlier recording, or its folder is missing or may not be written.
std::string RecordingRefusal(const std::string& path);
// True while a recording is written.
bool Recording();
// The recorder's state at start-up: no recording (a file still open is closed).
void ResetRecorder();

// The program's clock in machine milliseconds: the recorder's clock while recording in a
// window, the machine's otherwise.
double ProgramMs();

// Hooks where time passes and input enters the machine.
void RecordPoll(bool charge);        // an input poll, before the backend takes it
void RecordDelay(double ms);         // a Delay, before the backend sleeps
void RecordAwaitKey(bool waiting);   // ReadKey starts (true) or stops waiting for a key
void RecordKey(std::uint16_t word);  // a key word the keyboard buffer took
void RecordMove(double x, double y, double dx, double dy);
void RecordButton(int button, bool down);
void RecordShot(const std::string& name);  // a picture written (F12 or a script's shot)
void RecordLocksSeen();                    // the program reads the keyboard flags
void RecordLocksSet();                     // the program has set the keyboard flags
void RecordUnfocus();                      // the window lost the focus during a game
void RecordTake();   // the window took the mouse: the motion not yet read went
void RecordClose();  // the window is closed
// The program ends with code: the recording is finished and closed.
void FinishRecording(int code);

}  // namespace host::machine
