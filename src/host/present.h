// Presentation: the picture goes to the window at most once per frame slot, and only when
// it changed since it was last presented.
#pragma once

namespace host::machine {

inline constexpr double kFrameMs = 1000.0 / 60.0;

// Forgets what was presented; the next look presents.
void ResetPresentation();
// Machine time of the last look at the picture.
double LastPresentMs();
// Looks at the picture in the frame slot of now (once per slot, whether it changed or not).
void PresentIfDue(double now);
// Looks now and takes the slot.
void PresentInSlot(double now);
bool PictureChanged();
// Lines written again as they were presented are no change: when all the written lines
// show what was presented, forgets that they were written (the browser backend then has
// no picture waiting for its frame slot, and needs no wake-up for it).
void ForgetRewrites();
// Presents the picture in the window when it changed since it was last presented.
void PresentIfChanged();

}  // namespace host::machine
