/*
 * Drives two ways of ending the program, Farewell with code 0 and FatalStop with code 1, and
 * checks the exit code, the video mode left behind and the console text. SavedVideoMode is set
 * first, as it is the mode to go back to.
 */
#include <gtest/gtest.h>

#include "host/cp437.h"
#include "host/host.h"
#include "host/testing.h"
#include "program/program.h"

namespace ht = host::testing;

namespace {

TEST(ProgramEndTest, FarewellRestoresTheStartModeAndEndsWithCodeZero) {
  SavedVideoMode = host::kTextMode;
  host::SetVideoMode(0x12);
  EXPECT_EQ(ht::ExitCodeOf([] { Farewell(); }), 0);
  EXPECT_EQ(host::GetVideoMode(), host::kTextMode);
  EXPECT_EQ(ht::ConsoleText(), std::string("Oh wie öde DOS doch ist !!!\n"_cp));
}

TEST(ProgramEndTest, AFatalStopRestoresTheModeOnlyWhenAskedAndEndsWithCodeOne) {
  SavedVideoMode = host::kTextMode;
  host::SetVideoMode(0x10);
  EXPECT_EQ(ht::ExitCodeOf([] { FatalStop("Zu wenig Speicher verfügbar !!!"_cp, false); }), 1);
  EXPECT_EQ(host::GetVideoMode(), 0x10);
  // Still in mode 0x10 from the stop before, so the change back is this call's.
  EXPECT_EQ(ht::ExitCodeOf([] { FatalStop("Ende", true); }), 1);
  EXPECT_EQ(host::GetVideoMode(), host::kTextMode);
  EXPECT_EQ(ht::ConsoleText(), std::string("Zu wenig Speicher verfügbar !!!\nEnde\n"_cp));
}

}  // namespace
