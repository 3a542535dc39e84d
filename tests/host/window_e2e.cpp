// The window backend on a real X server (Xvfb): keys sent with xdotool reach the program
// as the right key words, the window shows what the headless shot shows, and closing the
// window ends the program with exit code 0, also when an X error about the closed
// window arrives late. Skipped when Xvfb or xdotool is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "host/testing.h"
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

class WindowBackend : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Installed("Xvfb") || !Installed("xdotool"))
      GTEST_SKIP() << "Xvfb or xdotool is not installed";
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
  }

  // Starts host_probe in a window with the arguments (words between spaces); the window's
  // id, 0 when none appeared.
  unsigned long StartProbe(const std::string& outputFile, const std::string& arguments = "") {
    std::vector<std::string> args = {HOST_PROBE, "--scale", "1"};
    for (std::size_t at = 0; at < arguments.size();) {
      const std::size_t end = std::min(arguments.find(' ', at), arguments.size());
      args.push_back(arguments.substr(at, end - at));
      at = end + 1;
    }
    probe = server.Start(args, outputFile);
    return server.FindWindow("Kelvo");
  }

  // StartProbe, then the focus for its window; 0 when none appeared or it took no focus.
  unsigned long StartFocused(const std::string& outputFile, const std::string& arguments = "") {
    const unsigned long window = StartProbe(outputFile, arguments);
    return window != 0 && server.Focus(window) ? window : 0;
  }

  // The probe's game frames (in the focused window, the pointer in its middle), once they
  // hold the mouse; the window, 0 when they do not.
  unsigned long StartHeldGame(const std::string& outputFile, const std::string& arguments = "") {
    const unsigned long window =
        StartFocused(outputFile, arguments + (arguments.empty() ? "" : " ") + "game");
    if (window == 0) return 0;
    server.Xdotool("mousemove --window " + std::to_string(window) + " 320 240");
    return XServer::WaitUntil([&] { return server.PointerGrabbed(); }) ? window : 0;
  }

  // The pictures named (RGB) that the probe's script shoots headless, with the argument.
  static std::vector<std::vector<std::uint8_t>> HeadlessShots(const ScratchDirectory& dir,
                                                              const std::string& script,
                                                              const std::vector<std::string>& names,
                                                              const std::string& argument = "") {
    dir.Write("shot.txt", script);
    std::string ignored;
    EXPECT_EQ(RunCommand(std::string(HOST_PROBE) + " --headless --shots " + Quote(dir.path()) +
                             " --script " + Quote(dir.path() + "/shot.txt") + " " + argument,
                         ignored),
              0);
    std::vector<std::vector<std::uint8_t>> shots;
    for (const std::string& name : names) {
      int w = 0, h = 0;
      shots.emplace_back();
      EXPECT_TRUE(host::testing::ReadPng(dir.path() + "/" + name + ".png", shots.back(), w, h))
          << name;
    }
    return shots;
  }

  // The probe's pointer at (100, 50) and then at (300, 200), shot headless.
  static std::vector<std::vector<std::uint8_t>> PointerShots(const ScratchDirectory& dir) {
    return HeadlessShots(
        dir,
        "wait 10\nmove 100 50\nwait 10\nshot first\nmove 300 200\nwait 10\nshot headless\n"
        "wait 10\n",
        {"first", "headless"}, "pointer");
  }

  XServer server;
  pid_t probe = -1;
};

TEST_F(WindowBackend, KeysArriveAsWordsAndTheWindowShowsTheHeadlessPicture) {
  ScratchDirectory dir;
  // The headless picture of the same screen.
  const std::vector<std::uint8_t> want =
      HeadlessShots(dir, "wait 10\nshot headless\nwait 10\n", {"headless"})[0];

  server.MapKeysyms({"adiaeresis"});
  unsigned long window = StartProbe(dir.path() + "/out.txt");
  ASSERT_NE(window, 0u) << "no window appeared; the program wrote: " << dir.Read("out.txt");
  std::vector<std::uint8_t> got;
  for (int i = 0; i < 200 && got != want; ++i) {
    std::this_thread::sleep_for(20ms);
    got = server.Capture(window, 640, 480);
  }
  EXPECT_TRUE(got == want) << "the window does not show the headless picture";

  ASSERT_TRUE(server.Focus(window));
  server.Xdotool("mousemove --window " + std::to_string(window) + " 100 50");
  server.Xdotool("key a Right Return z y adiaeresis shift+Tab KP_Up KP_8 F1 p Escape");
  EXPECT_EQ(WaitFor(probe, 10s), 0);
  EXPECT_EQ(dir.Read("out.txt"),
            "adapter 1\nkey 1E61\nkey 4D00\nkey 1C0D\nkey 157A\nkey 2C79\nkey 2884\nkey 0F00\n"
            "key 4800\nkey 4838\nkey 3B00\nkey 1970\nmouse 100 50 0\nkey 011B\nbye\n");
}

// Only the changed lines go to the window: the pointer moved twice leaves no trace where it
// was and shows where it is, as the headless picture does.
TEST_F(WindowBackend, TheMovedPointerLeavesNoTrace) {
  ScratchDirectory dir;
  const auto shots = PointerShots(dir);
  const std::vector<std::uint8_t>&first = shots[0], &want = shots[1];
  unsigned long window = StartProbe(dir.path() + "/out.txt", "pointer");
  ASSERT_NE(window, 0u) << "no window appeared; the program wrote: " << dir.Read("out.txt");
  const std::string id = std::to_string(window);
  // Each move is sent until the window shows the pointer there: a move before the window
  // is shown goes nowhere.
  EXPECT_TRUE(XServer::WaitUntil([&] {
    server.Xdotool("mousemove --window " + id + " 100 50");
    return server.Capture(window, 640, 480) == first;
  })) << "the window does not show the pointer's first place";
  server.Xdotool("mousemove --window " + id + " 300 200");
  EXPECT_TRUE(XServer::WaitUntil([&] { return server.Capture(window, 640, 480) == want; }))
      << "the window does not show the headless picture";
  server.CloseWindow(window);
  EXPECT_EQ(WaitFor(probe, 10s), 0);
}

// A window of another size than a whole scale shows in each of its pixels the nearest
// pixel of the picture, also on the lines written anew after the pointer moved.
TEST_F(WindowBackend, AResizedWindowShowsTheNearestPixelsAlsoWhereThePointerMoved) {
  ScratchDirectory dir;
  const auto shots = PointerShots(dir);
  constexpr std::size_t kWidth = 960, kHeight = 720;  // one and a half times 640 x 480
  auto scaled = [](const std::vector<std::uint8_t>& picture) {
    std::vector<std::uint8_t> out(kWidth * kHeight * 3);
    for (std::size_t y = 0; y < kHeight && picture.size() == 640u * 480u * 3u; ++y)
      for (std::size_t x = 0; x < kWidth; ++x)
        std::copy_n(picture.begin() + static_cast<std::ptrdiff_t>(
                                          ((y * 480 / kHeight) * 640 + x * 640 / kWidth) * 3),
                    3, out.begin() + static_cast<std::ptrdiff_t>((y * kWidth + x) * 3));
    return out;
  };
  const std::vector<std::uint8_t> first = scaled(shots[0]), want = scaled(shots[1]);
  unsigned long window = StartProbe(dir.path() + "/out.txt", "pointer");
  ASSERT_NE(window, 0u) << "no window appeared; the program wrote: " << dir.Read("out.txt");
  const std::string id = std::to_string(window);
  server.Xdotool("windowmove " + id + " 0 0");  // all of it on the 1024 x 768 screen
  server.Xdotool("windowsize " + id + " 960 720");
  // The window's pixel (150, 75) shows the picture's (100, 50), (450, 300) its (300, 200).
  EXPECT_TRUE(XServer::WaitUntil([&] {
    server.Xdotool("mousemove --window " + id + " 150 75");
    return server.Capture(window, kWidth, kHeight) == first;
  })) << "the resized window does not show the picture with the pointer's first place";
  server.Xdotool("mousemove --window " + id + " 450 300");
  EXPECT_TRUE(XServer::WaitUntil([&] { return server.Capture(window, kWidth, kHeight) == want; }))
      << "the resized window does not show the pointer's second place as the picture does";
  server.CloseWindow(window);
  EXPECT_EQ(WaitFor(probe, 10s), 0);
}

TEST_F(WindowBackend, ClosingTheWindowEndsTheProgramWithCodeZero) {
  ScratchDirectory dir;
  unsigned long window = StartFocused(dir.path() + "/out.txt");
  ASSERT_NE(window, 0u) << "no window appeared; the program wrote: " << dir.Read("out.txt");
  // A keypad cursor key alone (no other key after it) is read at once.
  server.Xdotool("key KP_Up");
  EXPECT_TRUE(XServer::WaitUntil([&] { return dir.Read("out.txt") == "adapter 1\nkey 4800\n"; }))
      << dir.Read("out.txt");
  server.CloseWindow(window);
  EXPECT_EQ(WaitFor(probe, 10s), 0);
  EXPECT_EQ(dir.Read("out.txt"), "adapter 1\nkey 4800\n");
}

// SDL wakes its event wait with a message to the window on a second connection; when the
// server destroys the window first, the error about that message must not end the program.
TEST_F(WindowBackend, AMessageToAWindowThatIsGoneDoesNotEndTheProgram) {
  ScratchDirectory dir;
  unsigned long window = StartProbe(dir.path() + "/out.txt", "stray");
  ASSERT_NE(window, 0u) << "no window appeared; the program wrote: " << dir.Read("out.txt");
  EXPECT_TRUE(XServer::WaitUntil([&] { return dir.Read("out.txt") == "adapter 1\nstray\n"; }));
  server.CloseWindow(window);
  EXPECT_EQ(WaitFor(probe, 10s), 0);
  EXPECT_EQ(dir.Read("out.txt"), "adapter 1\nstray\n");
}

// The same message once SDL has shut the window's connections down, when its own error
// handler is gone.
TEST_F(WindowBackend, AMessageToAWindowThatIsGoneAfterTheEndDoesNotChangeTheExitCode) {
  ScratchDirectory dir;
  unsigned long window = StartFocused(dir.path() + "/out.txt", "late");
  ASSERT_NE(window, 0u) << "no window appeared; the program wrote: " << dir.Read("out.txt");
  server.Xdotool("key Escape");
  EXPECT_EQ(WaitFor(probe, 10s), 0);
  EXPECT_EQ(dir.Read("out.txt"), "adapter 1\nkey 011B\nbye\nstray\n");
}

// Fullscreen on the 1024 x 768 screen shows the picture at the largest whole scale (1),
// centred in black; --stretch fills the screen at 4:3. (Without a window manager the
// fullscreen window is given the screen's size here.)
TEST_F(WindowBackend, FullscreenShowsAWholeScaleCentred) {
  ScratchDirectory dir;
  const std::vector<std::uint8_t> picture =
      HeadlessShots(dir, "wait 10\nshot headless\nwait 10\n", {"headless"})[0];
  // The picture at scale 1 in the middle of a black 1024 x 768 screen.
  std::vector<std::uint8_t> centred(1024u * 768u * 3u, 0);
  for (std::size_t y = 0; y < 480; ++y)
    std::copy_n(picture.begin() + static_cast<std::ptrdiff_t>(y * 640 * 3), 640 * 3,
                centred.begin() + static_cast<std::ptrdiff_t>(((y + 144) * 1024 + 192) * 3));
  for (const bool stretched : {false, true}) {
    SCOPED_TRACE(stretched ? "--stretch" : "whole scale");
    std::vector<std::string> args = {HOST_PROBE, "--fullscreen"};
    if (stretched) args.push_back("--stretch");
    probe = server.Start(args, dir.path() + "/out.txt");
    const unsigned long window = server.FindWindow("Kelvo");
    ASSERT_NE(window, 0u) << "no window appeared; the program wrote: " << dir.Read("out.txt");
    const std::string id = std::to_string(window);
    server.Xdotool("windowmove " + id + " 0 0");
    server.Xdotool("windowsize " + id + " 1024 768");
    // Stretched, the screen's corners show the picture's white frame.
    auto filled = [&](const std::vector<std::uint8_t>& got) {
      return got.size() == centred.size() && got[0] == 0xFF && got[3 * (768 * 1024 - 1)] == 0xFF;
    };
    std::vector<std::uint8_t> got;
    XServer::WaitUntil([&] {
      got = server.Capture(window, 1024, 768);
      return stretched ? filled(got) : got == centred;
    });
    if (stretched)
      EXPECT_TRUE(filled(got)) << "--stretch does not fill the screen";
    else
      EXPECT_TRUE(got == centred) << "the fullscreen picture is not at scale 1 in the middle";
    server.CloseWindow(window);
    EXPECT_EQ(WaitFor(probe, 10s), 0);
  }
}

// F12 writes into the player's pictures folder; the title says where for a few seconds, or
// why there is no screenshot (/proc takes no files, not even from root).
TEST_F(WindowBackend, AScreenshotGoesToThePicturesFolderAndTheTitleSaysSo) {
  ScratchDirectory dir;
  ASSERT_EQ(std::system(("mkdir " + Quote(dir.path() + "/Bilder")).c_str()), 0);
  ASSERT_EQ(std::system(("mkdir " + Quote(dir.path() + "/Hier")).c_str()), 0);
  struct Case {
    std::string pictures, title;  // the title starts so
  };
  // Without a pictures folder the picture goes to the current folder, named whole.
  const Case cases[] = {
      {dir.path() + "/Bilder", "Kelvo - screenshot " + dir.path() + "/Bilder/kelvo-"},
      {"/proc", "Kelvo - no screenshot: No such file or directory"},
      {"", "Kelvo - screenshot " + dir.path() + "/Hier/kelvo-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pictures);
    probe = server.Start(
        {"sh", "-c", "cd " + Quote(dir.path() + "/Hier") + " && exec " + HOST_PROBE + " --scale 1"},
        dir.path() + "/out.txt", {"XDG_PICTURES_DIR=" + c.pictures});
    const unsigned long window = server.FindWindow("Kelvo");
    ASSERT_NE(window, 0u) << "no window appeared; the program wrote: " << dir.Read("out.txt");
    ASSERT_TRUE(server.Focus(window));
    server.Xdotool("key F12");
    const std::string id = std::to_string(window);
    std::string title;
    EXPECT_TRUE(XServer::WaitUntil([&] {
      title = server.Xdotool("getwindowname " + id);
      return title.starts_with(c.title);
    })) << title;
    EXPECT_TRUE(XServer::WaitUntil([&] {
      return server.Xdotool("getwindowname " + id) == "Kelvo\n";
    })) << "the note stays in the title";
    server.CloseWindow(window);
    EXPECT_EQ(WaitFor(probe, 10s), 0);
  }
  std::string listing;
  RunCommand("ls " + Quote(dir.path() + "/Bilder"), listing);
  EXPECT_TRUE(listing.starts_with("kelvo-") && listing.ends_with(".png\n")) << listing;
}

// The window opens at the scale it was last closed at, unless the command line gives one;
// a damaged file is ignored (the window then fits the screen). The screen, 1400 x 1050, is
// one that scale 2 fits and 3 does not.
TEST_F(WindowBackend, TheWindowRemembersItsScale) {
  XServer large("1400x1050x24");
  ASSERT_FALSE(large.display().empty()) << "Xvfb did not start";
  ScratchDirectory dir;
  struct Case {
    std::string remembered;  // the file before the start; empty: none
    std::vector<std::string> options;
    std::string geometry, after;  // the window's size; the file after closing it
  };
  const Case cases[] = {
      {"", {"--scale", "2"}, "1280x960", "scale 2\nfullscreen 0\n"},
      {"scale 2\nfullscreen 0\n", {}, "1280x960", "scale 2\nfullscreen 0\n"},
      {"scale 2\nfullscreen 0\n", {"--scale", "1"}, "640x480", "scale 1\nfullscreen 0\n"},
      {"scale 2\nfullscreen x\n", {}, "1280x960", "scale 2\nfullscreen 0\n"},
      // Without a window manager a fullscreen window keeps its size here.
      {"", {"--fullscreen", "--scale", "1"}, "640x480", "scale 1\nfullscreen 1\n"},
      {"scale 1\nfullscreen 1\n", {}, "640x480", "scale 1\nfullscreen 1\n"},
  };
  const std::string file = large.configHome() + "/kelvo/window";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.remembered + " " + std::to_string(c.options.size()));
    std::remove(file.c_str());
    if (!c.remembered.empty()) {
      ASSERT_EQ(std::system(("mkdir -p " + Quote(large.configHome() + "/kelvo")).c_str()), 0);
      dir.Write(file, c.remembered);
    }
    std::vector<std::string> args = {HOST_PROBE};
    args.insert(args.end(), c.options.begin(), c.options.end());
    probe = large.Start(args, dir.path() + "/out.txt");
    const unsigned long window = large.FindWindow("Kelvo");
    ASSERT_NE(window, 0u) << "no window appeared; the program wrote: " << dir.Read("out.txt");
    std::string geometry;
    EXPECT_TRUE(XServer::WaitUntil([&] {
      geometry = large.Xdotool("getwindowgeometry " + std::to_string(window));
      return geometry.find("Geometry: " + c.geometry + "\n") != std::string::npos;
    })) << geometry;
    large.CloseWindow(window);
    EXPECT_EQ(WaitFor(probe, 10s), 0);
    EXPECT_EQ(dir.Read(file), c.after);
  }
}

// A window never opens larger than the screen: on 1366 x 768 a scale asked for or
// remembered that does not fit is lowered to the largest that does (1), and the file keeps
// the scale as it was for a larger screen.
TEST(WindowOnASmallScreen, AScaleThatDoesNotFitIsLoweredAndStillRemembered) {
  if (!Installed("Xvfb") || !Installed("xdotool"))
    GTEST_SKIP() << "Xvfb or xdotool is not installed";
  XServer server("1366x768x24");
  ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
  ScratchDirectory dir;
  struct Case {
    std::string remembered;  // the file before the start; empty: none
    std::vector<std::string> options;
    std::string after;  // the file after closing the window
  };
  const Case cases[] = {
      {"", {"--scale", "16"}, "scale 16\nfullscreen 0\n"},
      {"scale 3\nfullscreen 0\n", {}, "scale 3\nfullscreen 0\n"},
  };
  const std::string file = server.configHome() + "/kelvo/window";
  ASSERT_EQ(std::system(("mkdir -p " + Quote(server.configHome() + "/kelvo")).c_str()), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.remembered.empty() ? "asked" : "remembered");
    std::remove(file.c_str());
    if (!c.remembered.empty()) dir.Write(file, c.remembered);
    std::vector<std::string> args = {HOST_PROBE};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const pid_t probe = server.Start(args, dir.path() + "/out.txt");
    const unsigned long window = server.FindWindow("Kelvo");
    ASSERT_NE(window, 0u) << "no window appeared; the program wrote: " << dir.Read("out.txt");
    std::string geometry;
    EXPECT_TRUE(XServer::WaitUntil([&] {
      geometry = server.Xdotool("getwindowgeometry " + std::to_string(window));
      return geometry.find("Geometry: 640x480\n") != std::string::npos;
    })) << geometry;
    server.CloseWindow(window);
    EXPECT_EQ(WaitFor(probe, 10s), 0);
    EXPECT_EQ(dir.Read(file), c.after);
  }
}

// The window carries the program's icon (64 x 64), as the window manager reads it from
// the window's property.
TEST_F(WindowBackend, TheWindowCarriesTheProgramsIcon) {
  if (!Installed("xprop")) GTEST_SKIP() << "xprop is not installed";
  ScratchDirectory dir;
  const unsigned long window = StartProbe(dir.path() + "/out.txt");
  ASSERT_NE(window, 0u) << "no window appeared; the program wrote: " << dir.Read("out.txt");
  std::string icon;
  RunCommand(server.DisplayVariable() + " xprop -id " + std::to_string(window) + " _NET_WM_ICON",
             icon);
  // xprop draws the icon: its size, then one line of 64 places for each row.
  EXPECT_TRUE(icon.starts_with("_NET_WM_ICON(CARDINAL) = \tIcon (64 x 64):\n")) << icon;
  int rows = 0;
  for (std::size_t at = 0; (at = icon.find("\n\t", at)) != std::string::npos; ++at) ++rows;
  EXPECT_EQ(rows, 64) << icon;
  EXPECT_NE(icon.find("\u2593"), std::string::npos) << "the icon is clear everywhere:\n" << icon;
  server.CloseWindow(window);
  EXPECT_EQ(WaitFor(probe, 10s), 0);
}

// A game controller plugged in while the program runs (SDL's virtual joystick) gives the
// cursor keys from its d-pad and left stick, Enter from A (no game runs) and Start, F1
// from Back and Esc from B.
TEST_F(WindowBackend, AGamepadGivesTheCursorKeysEnterHelpAndEsc) {
  ScratchDirectory dir;
  // Controllers reach the focused window only.
  unsigned long window = StartFocused(dir.path() + "/out.txt", "pad");
  ASSERT_NE(window, 0u) << "no window appeared; the program wrote: " << dir.Read("out.txt");
  server.Xdotool("key g");
  EXPECT_EQ(WaitFor(probe, 10s), 0);
  EXPECT_EQ(dir.Read("out.txt"),
            "adapter 1\nkey 2267\nkey 4800\nkey 5000\nkey 4B00\nkey 4D00\nkey 4B00\nkey 5000\n"
            "key 1C0D\nkey 1C0D\nkey 3B00\nkey 011B\nbye\n");
}

// During a game's frames the controller's A is Space (the game's pause key).
TEST_F(WindowBackend, AGamepadsAIsSpaceDuringAGame) {
  ScratchDirectory dir;
  unsigned long window = StartFocused(dir.path() + "/out.txt", "pad game");
  ASSERT_NE(window, 0u) << "no window appeared; the program wrote: " << dir.Read("out.txt");
  server.Xdotool("key g");
  ASSERT_TRUE(XServer::WaitUntil([&] {
    return dir.Read("out.txt").find("key 3920") != std::string::npos;
  })) << dir.Read("out.txt");
  server.Xdotool("key Escape");
  EXPECT_EQ(WaitFor(probe, 10s), 0);
  EXPECT_EQ(dir.Read("out.txt"), "adapter 1\nkey 2267 0\nkey 3920 0\nkey 011B 0\nbye\n");
}

// A game's frames in the probe: the other window takes the focus, the frames pause (and let
// go of the mouse) until a key comes back to the window; Shift held when the focus went
// counts as let go.
TEST_F(WindowBackend, AFocusLossPausesTheGameUntilAKey) {
  ScratchDirectory dir;
  unsigned long window = StartHeldGame(dir.path() + "/out.txt");
  ASSERT_NE(window, 0u) << "the game's frames do not hold the mouse; the program wrote: "
                        << dir.Read("out.txt");
  const unsigned long other = server.OpenWindow("Other");
  ASSERT_NE(other, 0u);
  server.Xdotool("keydown shift");
  ASSERT_TRUE(server.Focus(other));
  ASSERT_TRUE(XServer::WaitUntil([&] {
    return dir.Read("out.txt").find("pause") != std::string::npos;
  })) << "the focus loss did not pause; the program wrote: "
      << dir.Read("out.txt");
  server.Xdotool("keyup shift");
  EXPECT_TRUE(XServer::WaitUntil([&] { return !server.PointerGrabbed(); }))
      << "the pause keeps the mouse";
  ASSERT_TRUE(server.Focus(window));
  server.Xdotool("key a Escape");
  EXPECT_EQ(WaitFor(probe, 10s), 0);
  // The pause ends with the key that ended it (a, not A), then the frames go on.
  EXPECT_EQ(dir.Read("out.txt"), "adapter 1\npause\nkey 1E61\nkey 011B 0\nbye\n");
}

// The game's frames hold the mouse: its motion keeps coming after the pointer would have
// left the window (640 x 480 at scale 1, the pointer in its middle).
TEST_F(WindowBackend, TheHeldMouseKeepsItsMotionBeyondTheWindow) {
  ScratchDirectory dir;
  unsigned long window = StartHeldGame(dir.path() + "/out.txt");
  ASSERT_NE(window, 0u) << "the game's frames do not hold the mouse; the program wrote: "
                        << dir.Read("out.txt");
  // The motion summed so far, printed at P.
  auto motion = [&](std::size_t count) {
    server.Xdotool("key p");
    std::array<int, 2> d{};
    EXPECT_TRUE(XServer::WaitUntil([&] {
      const std::string out = dir.Read("out.txt");
      std::size_t at = 0;
      for (std::size_t n = 0; n < count; ++n)
        if ((at = out.find("motion ", at)) == std::string::npos)
          return false;
        else
          ++at;
      return std::sscanf(out.c_str() + at - 1, "motion %d %d", &d[0], &d[1]) == 2;
    })) << dir.Read("out.txt");
    return d;
  };
  const std::array<int, 2> before = motion(1);
  for (int i = 0; i < 10; ++i) server.Xdotool("mousemove_relative -- -100 -50");
  const std::array<int, 2> after = motion(2);
  server.Xdotool("key Escape");
  EXPECT_EQ(WaitFor(probe, 10s), 0);
  // A thousand pixels left and five hundred up, at 8 mickeys per 8 pixels across and 16
  // down, all of them: the window alone would have let through at most 320 and 480.
  EXPECT_EQ(after[0] - before[0], -1000) << dir.Read("out.txt");
  EXPECT_EQ(after[1] - before[1], -1000) << dir.Read("out.txt");
}

// The pause of a focus loss lets the mouse go where the hand has the pointer; the motion
// made while it is let go (the pointer out of the window and back) does not count when the
// frames take the mouse again, nor in the headless replay of the run's recording.
TEST_F(WindowBackend, MotionWhileTheMouseIsLetGoDoesNotCount) {
  // Under a window manager, as on a desktop, where it can be had.
  if (Installed("openbox") && Installed("wmctrl")) {
    ASSERT_TRUE(server.StartWindowManager()) << "openbox did not start";
  }
  ScratchDirectory dir;
  unsigned long window =
      StartHeldGame(dir.path() + "/out.txt", "--record " + dir.path() + "/rec.txt");
  ASSERT_NE(window, 0u) << "the game's frames do not hold the mouse; the program wrote: "
                        << dir.Read("out.txt");
  const std::string id = std::to_string(window);
  auto motionLinesOf = [](const std::string& out) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; (at = out.find("motion ", at)) != std::string::npos; ++at)
      lines.push_back(out.substr(at, out.find('\n', at) - at));
    return lines;
  };
  auto motionLines = [&] { return motionLinesOf(dir.Read("out.txt")); };
  server.Xdotool("key p");
  ASSERT_TRUE(XServer::WaitUntil([&] { return motionLines().size() == 1; })) << dir.Read("out.txt");
  // The hand moves the held mouse; where the pointer is when the mouse is let go.
  server.Xdotool("mousemove_relative -- 40 30");
  std::this_thread::sleep_for(200ms);
  const unsigned long other = server.OpenWindow("Other");
  ASSERT_NE(other, 0u);
  ASSERT_TRUE(server.Focus(other));
  ASSERT_TRUE(XServer::WaitUntil([&] { return !server.PointerGrabbed(); }))
      << "the pause keeps the mouse";
  server.Xdotool("mousemove 900 700");
  std::this_thread::sleep_for(100ms);
  server.Xdotool("mousemove --window " + id + " 100 100");
  std::this_thread::sleep_for(100ms);
  ASSERT_TRUE(server.Focus(window));
  server.Xdotool("key a");
  ASSERT_TRUE(XServer::WaitUntil([&] { return server.PointerGrabbed(); }));
  std::this_thread::sleep_for(200ms);
  server.Xdotool("key p");
  ASSERT_TRUE(XServer::WaitUntil([&] { return motionLines().size() == 2; })) << dir.Read("out.txt");
  server.Xdotool("key Escape");
  EXPECT_EQ(WaitFor(probe, 10s), 0);
  const std::vector<std::string> lines = motionLines();
  // Only the hand's 40 and 30 pixels while held (8 mickeys per 8 pixels across, 16 down).
  int dx0 = 0, dy0 = 0, dx1 = 0, dy1 = 0;
  ASSERT_EQ(std::sscanf(lines[0].c_str(), "motion %d %d", &dx0, &dy0), 2);
  ASSERT_EQ(std::sscanf(lines[1].c_str(), "motion %d %d", &dx1, &dy1), 2);
  EXPECT_EQ(dx1 - dx0, 40) << dir.Read("out.txt");
  EXPECT_EQ(dy1 - dy0, 60) << dir.Read("out.txt");
  // The recording replays headless to the same motion: what the window dropped when it
  // took the mouse, and what it did not count while it was let go, count there neither.
  std::string replay;
  ASSERT_EQ(RunCommand(std::string(HOST_PROBE) + " --headless --script " +
                           Quote(dir.path() + "/rec.txt") + " game",
                       replay, true),
            0)
      << replay;
  EXPECT_EQ(motionLinesOf(replay), lines) << dir.Read("rec.txt");
}

// A held key's repeats wait behind each other no more during a game's frames: a Down
// pressed after two seconds of Left is read within two frames.
TEST_F(WindowBackend, AHeldKeyDoesNotQueueUpAheadOfTheNext) {
  ScratchDirectory dir;
  unsigned long window = StartFocused(dir.path() + "/out.txt", "game");
  ASSERT_NE(window, 0u) << "no window appeared; the program wrote: " << dir.Read("out.txt");
  server.Xdotool("keydown Left");
  std::this_thread::sleep_for(2s);  // the hold itself, long past the repeat's delay
  server.Xdotool("keyup Left");
  server.Xdotool("key Down");
  ASSERT_TRUE(XServer::WaitUntil(
      [&] { return dir.Read("out.txt").find("key 5000") != std::string::npos; }));
  server.Xdotool("key Escape");
  EXPECT_EQ(WaitFor(probe, 10s), 0);
  const std::string out = dir.Read("out.txt");
  // No Left ever waited behind another: each was read with nothing behind it, but for the
  // last, which Down may have found still waiting. So Down came within two frames.
  const std::string downLine = "key 5000 0\n";
  const std::size_t down = out.find(downLine);
  ASSERT_NE(down, std::string::npos) << out;
  int lefts = 0;
  for (std::size_t at = 0; (at = out.find("key 4B00 ", at)) != std::string::npos && at < down;
       ++at) {
    ++lefts;
    const std::string waiting = out.substr(at + 9, 2);
    const bool lastBeforeDown = at + downLine.size() == down;
    EXPECT_TRUE(waiting == "0\n" || (lastBeforeDown && waiting == "1\n"))
        << "Left repeats queued up:\n"
        << out;
  }
  EXPECT_GE(lefts, 5) << "the held key did not repeat:\n" << out;
}

}  // namespace
