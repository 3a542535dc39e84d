// Kulissar in a real window on an X server of its own (Xvfb), driven by xdotool: from the
// menu into the selection screen, a new scenery created, chosen, and played from the menu.
// At each stop the window shows what the headless run of the same keys shows (the typed
// fields, whose cursor blinks by loop passes, are left out). Skipped when Xvfb or xdotool
// is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "host/testing.h"
#include "screens/menu_fixture.h"
#include "support/helpers.h"
#include "support/xserver.h"

namespace {

using kelvo_test::Installed;
using kelvo_test::Quote;
using kelvo_test::RunCommand;
using kelvo_test::ScratchDirectory;
using kelvo_test::WaitFor;
using kelvo_test::XServer;
using namespace std::chrono_literals;

const std::string kProgram = KELVO_BINARY_DIR "/bin/kelvo";
const std::string kHostOptions = " --no-mouse --seed 1 --clock 2026-01-01T12:00:00";

struct Stop {
  const char* name;
  const char* keys;      // xdotool key names
  int skipTop, skipEnd;  // pixel rows left out of the comparison (the typed field)
};

// Menu, Kulissar (E), a new scenery NEU.KSZ named "Fenster" (the rebuilt list keeps the mark
// on entry 1, which is now NEU.KSZ, sorted before STANDARD.KSZ), chosen with Space, and a
// game started in the menu, left with Esc, and the quit question.
const Stop kStops[] = {
    {"menu", "space", 0, 0},
    {"editor", "e", 0, 0},
    {"file", "n", 120, 140},
    {"long", "n e u Return", 120, 160},
    {"created", "F e n s t e r Return", 0, 0},
    {"chosen", "space", 0, 0},
    {"pause", "Return", 0, 0},
    {"back", "Escape", 0, 0},
    {"quit", "Escape", 0, 0},
};
constexpr std::size_t kChosen = 5;  // the stop of the menu after the choice

std::string HeadlessScript() {
  // The xdotool names as script keys.
  std::string script = "wait 300\n";
  for (const Stop& stop : kStops) {
    std::string keys = stop.keys;
    std::size_t start = 0;
    while (start < keys.size()) {
      std::size_t end = keys.find(' ', start);
      if (end == std::string::npos) end = keys.size();
      std::string key = keys.substr(start, end - start);
      if (key == "space") key = "Space";
      if (key == "Return") key = "Enter";
      script += "key " + key + "\n";
      start = end + 1;
    }
    script += "wait 1500\nshot " + std::string(stop.name) + "\n";
  }
  return script + "key j\nwait 3000\n";
}

TEST(EditorWindow, CreateChooseAndPlayASceneryAsHeadless) {
  if (!Installed("Xvfb") || !Installed("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is missing";
  const std::vector<std::uint8_t> scenery = menu_test::SceneryBytes({});
  ScratchDirectory headless, windowed;
  for (const ScratchDirectory* dir : {&headless, &windowed})
    dir->Write("STANDARD.KSZ", std::string(scenery.begin(), scenery.end()));

  headless.Write("script.txt", HeadlessScript());
  std::string out;
  ASSERT_EQ(RunCommand("cd " + Quote(headless.path()) + " && " + Quote(kProgram) +
                           " --headless --script script.txt --shots ." + kHostOptions,
                       out),
            0);
  std::vector<std::vector<std::uint8_t>> want;
  for (const Stop& stop : kStops) {
    int w = 0, h = 0;
    want.emplace_back();
    ASSERT_TRUE(
        host::testing::ReadPng(headless.path() + "/" + stop.name + ".png", want.back(), w, h))
        << stop.name;
  }

  // The menu after the choice lists the new scenery's fresh list, not the old one's.
  const std::size_t listStart = 3u * 640u * 60u, listEnd = 3u * 640u * 280u;
  EXPECT_FALSE(std::equal(want.front().begin() + listStart, want.front().begin() + listEnd,
                          want[kChosen].begin() + listStart))
      << "the menu plays the new scenery";

  XServer server;
  ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
  const pid_t program =
      server.StartIn(windowed.path(), Quote(kProgram) + " --scale 1" + kHostOptions);
  const unsigned long window = server.FocusWindow("Kelvo");
  ASSERT_NE(window, 0u) << "no window appeared";

  for (std::size_t i = 0; i < std::size(kStops); ++i) {
    SCOPED_TRACE(kStops[i].name);
    server.Xdotool("key --delay 60 " + std::string(kStops[i].keys));
    bool same = false;
    for (int tries = 0; tries < 300 && !same; ++tries) {
      std::this_thread::sleep_for(20ms);
      same = menu_test::SameWindowPicture(server.Capture(window, 640, 480), want[i],
                                          kStops[i].skipTop, kStops[i].skipEnd);
    }
    ASSERT_TRUE(same) << "the window does not show the headless picture";
    // A prompt empties the keyboard buffer when it starts: give it time to be waiting.
    if (kStops[i].skipEnd != 0) std::this_thread::sleep_for(300ms);
  }
  server.Xdotool("key j");
  EXPECT_EQ(WaitFor(program, 20s), 0);
  EXPECT_EQ(windowed.Read("out.txt"), "Oh wie öde DOS doch ist !!!\n");
  const std::string created = windowed.Read("NEU.KSZ");
  ASSERT_GT(created.size(), 12u);
  EXPECT_EQ(created.substr(0, 2), "QX");
  EXPECT_EQ(created.substr(5, 7), "Fenster");
}

}  // namespace
