/*
 * Checks the input scripts at three depths. Script text first goes straight through the parser,
 * which must turn it into timed events plus optional settings, or fail with a message that names
 * the line. Then the probe program is started through a shell with good and bad host options, and
 * its exit code and the start of its output are compared. Last, a headless run takes a script
 * through to printed key words and a picture file whose pixels are sampled. The tests share no
 * state; those that need files make their own scratch folder.
 */
#include "host/script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/ega_palette.h"
#include "host/testing.h"
#include "support/helpers.h"

namespace {

using kelvo_test::Quote;
using kelvo_test::RunCommand;
using kelvo_test::ScratchDirectory;

// A wait produces no event of its own here but moves the clock for what follows: the key and first
// move come at 100, the click's events at 100 + 50 = 150, and the end at 150 + 7 = 157.
TEST(Script, ParsesEventsWithTheirTimes) {
  std::vector<host::ScriptEvent> events;
  std::string error;
  ASSERT_TRUE(host::ParseScript(
      "# a comment\n\nwait 100\nkey shift+Tab\n  move 10 20  # there\nwait 50\nclick right 1 2\n"
      "scrolllock on\nshot menu\nwait 7\n",
      events, error))
      << error;
  using Kind = host::ScriptEvent::Kind;
  // The order matters for the index numbers further down: one click line becomes three events, a
  // move to the spot, a press and a release, so the click takes places 2 to 4 and the shot lands
  // at 6.
  std::vector<Kind> kinds;
  for (const auto& e : events) kinds.push_back(e.kind);
  EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Key, Kind::Move, Kind::Move, Kind::Down, Kind::Up,
                                      Kind::ScrollLock, Kind::Shot, Kind::Pass}));
  EXPECT_EQ(events[0].atMs, 100);
  EXPECT_EQ(events[0].named, host::keys::Named::Tab);
  EXPECT_EQ(events[0].modifiers, host::keys::kShift);
  EXPECT_EQ(events[1].x, 10);
  EXPECT_EQ(events[2].atMs, 150);
  // Place 3 is the press made from "click right", so the right button is number 1.
  EXPECT_EQ(events[3].button, 1);
  EXPECT_EQ(events[6].name, "menu");
  EXPECT_EQ(events[7].atMs, 157);  // a trailing wait still takes its time
}

// The lines a recording is made of: its seed and clock, quarter milliseconds, events that
// never wait, moves with their own motion.
TEST(Script, ReadsTheLinesOfARecording) {
  std::vector<host::ScriptEvent> events;
  std::string error;
  host::ScriptSettings settings;
  // Seed, clock and exact lines leave no event behind, so eight lines give three events. The first
  // two go to the settings together with their line numbers, which lets a later complaint about a
  // value point at its line.
  ASSERT_TRUE(
      host::ParseScript("seed 7\nclock 2024-06-01T12:00:00\nwait 0.25\nkey KpPlus\nexact\n"
                        "move 3 4 0.5 -1.25\nwait 1.75\nup left\n",
                        events, error, &settings))
      << error;
  EXPECT_EQ(settings.seed, "7");
  EXPECT_EQ(settings.seedLine, 1);
  EXPECT_EQ(settings.clock, "2024-06-01T12:00:00");
  EXPECT_EQ(settings.clockLine, 2);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].atMs, 0.25);
  EXPECT_EQ(events[0].named, host::keys::Named::KpPlus);
  // The exact line works from where it stands: the key before it stays unmarked, the move and the
  // release after it are marked.
  EXPECT_FALSE(events[0].exact);
  EXPECT_TRUE(events[1].exact);
  EXPECT_TRUE(events[1].motion);
  EXPECT_EQ(events[1].dx, 0.5);
  EXPECT_EQ(events[1].dy, -1.25);
  // 0.25 + 1.75. Quarters have an exact binary form, so the sum can be compared without a
  // tolerance.
  EXPECT_EQ(events[2].atMs, 2.0);
  EXPECT_TRUE(events[2].exact);
}

TEST(Script, BadLinesAreReportedWithTheirNumber) {
  struct Case {
    const char* script;
    const char* error;
  };
  const Case cases[] = {
      {"jump 3", "line 1: unknown event 'jump'"},
      {"wait 10\nwait -5", "line 2: 'wait' expects a time in milliseconds, not '-5'"},
      {"wait", "line 1: 'wait' expects a time in milliseconds"},
      {"key\n", "line 1: 'key' expects one key"},
      {"\n\nkey Enterr", "line 3: unknown key 'Enterr'"},
      {"key F13", "line 1: unknown key 'F13'"},
      {"key a b", "line 1: 'key' expects one key"},
      {"key €", "line 1: unknown key '€'"},
      {"type", "line 1: 'type' expects a text"},
      {"move 1", "line 1: 'move' expects X and Y"},
      {"move a b", "line 1: 'move' expects X and Y"},
      {"move -2147483648 0", "line 1: 'move' expects X and Y"},
      {"move 0 32768", "line 1: 'move' expects X and Y"},
      {"click left 0 -40000", "line 1: 'click' expects X and Y"},
      {"down thumb", "line 1: unknown button 'thumb'"},
      {"click left 5", "line 1: 'click' expects left, right or middle"},
      {"numlock maybe", "line 1: 'numlock' expects on or off"},
      {"shot ../x", "line 1: 'shot' expects a plain file name"},
      {"quit now", "line 1: 'quit' expects nothing after it"},
      {"wait 1.5.5", "line 1: 'wait' expects a time in milliseconds, not '1.5.5'"},
      {"wait inf", "line 1: 'wait' expects a time in milliseconds, not 'inf'"},
      {"move 1 2 3", "line 1: 'move' expects X and Y in screen pixels, optionally the motion"},
      {"move 1 2 x 0", "line 1: 'move' expects the motion DX DY"},
      {"seed", "line 1: 'seed' expects a number"},
      {"clock 2024-06-01 12:00:00", "line 1: 'clock' expects a date and time"},
      {"exact now", "line 1: 'exact' expects nothing after it"},
  };
  for (const Case& c : cases) {
    // Starts with one event already in the list, so that a size of one afterwards shows the failed
    // parse neither added to the list nor emptied it.
    std::vector<host::ScriptEvent> events(1);
    std::string error;
    EXPECT_FALSE(host::ParseScript(c.script, events, error)) << c.script;
    // Searching backwards from position 0 can match only at the very start, so this is a "begins
    // with" test. The table may therefore leave out the tail of a message, such as the list of
    // known commands after an unknown event.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.script << " gave: " << error;
    EXPECT_EQ(events.size(), 1u);  // nothing added
  }
}

// A stray carriage return before a command is a blank like any other; a control character
// in a bad line shows escaped in the message.
TEST(Script, BlanksAndControlCharacters) {
  std::vector<host::ScriptEvent> events;
  std::string error;
  ASSERT_TRUE(host::ParseScript("\rtype abc\n \r\ttype d\n", events, error)) << error;
  std::string typed;
  // A type line yields one key event for each character, so the two lines together spell four
  // letters.
  for (const auto& e : events)
    if (e.kind == host::ScriptEvent::Kind::Key) typed.push_back(static_cast<char>(e.ch));
  EXPECT_EQ(typed, "abcd");
  // The length of 7 is needed because a string built from the bare literal would end at the zero
  // byte. The zero byte must not end the word either: the message shows what comes after it.
  EXPECT_FALSE(host::ParseScript(std::string("jump\0x\x1b", 7), events, error));
  EXPECT_EQ(error,
            "line 1: unknown event 'jump\\x00x\\x1B' (wait, key, type, move, down, up, "
            "click, scrolllock, numlock, shot, unfocus, take, quit, seed, clock, exact)");
}

// The call hands over a script and no place for an error text, so a line that does not parse
// surfaces as an exception, and a test with a mistyped script stops there.
TEST(Script, FeedFailsOnABadLine) {
  EXPECT_THROW(host::testing::Feed("key Nope"), std::invalid_argument);
}

// The command line of a machine program: host options and script errors.
TEST(HostOptions, BadOptionsAndScriptsEndWithCodeTwoAndAClearMessage) {
  ScratchDirectory dir;
  dir.Write("bad.txt", "wait 10\nkey Enter\nclick sideways\n");
  dir.Write("seed.txt", "# seeded\nseed -1\n");
  // Well formed, but February has no 30th day: the date must exist, not just have the right shape.
  dir.Write("clock.txt", "clock 2024-02-30T00:00:00\n");
  const std::string probe = HOST_PROBE;
  struct Case {
    // Pasted into a shell command as it stands, so the shell splits it into words and runs the
    // printf inside it. Paths must go through Quote.
    std::string args;
    int code;
    std::string output;
  };
  // Refusals end with 2; help, version and a normal run end with 0. The printf case passes the
  // byte FF, which is never valid in UTF-8, and the message shows it escaped.
  const Case cases[] = {
      {"--headless --script " + Quote(dir.path() + "/bad.txt"), 2,
       "kelvo: script " + dir.path() + "/bad.txt, line 3: unknown button 'sideways'"},
      {"--headless --script " + Quote(dir.path() + "/none.txt"), 2,
       "kelvo: cannot read the script"},
      {"--headless --script " + Quote(dir.path() + "/seed.txt"), 2,
       "kelvo: script " + dir.path() +
           "/seed.txt, line 2: 'seed' expects a number from 0 to 4294967295, not '-1'"},
      {"--headless --script " + Quote(dir.path() + "/clock.txt"), 2,
       "kelvo: script " + dir.path() + "/clock.txt, line 1: 'clock' expects a date and time"},
      {"--record", 2, "kelvo: --record needs a value"},
      {"--headless --record " + Quote(dir.path() + "/no/such.txt"), 2,
       "kelvo: cannot write the recording " + dir.path() +
           "/no/such.txt: No such file or directory"},
      {"--fast", 2, "kelvo: unknown host option '--fast' (try --help)"},
      {"--seed", 2, "kelvo: --seed needs a value"},
      {"--seed x1", 2, "kelvo: --seed expects a number"},
      {"--clock 2024-13-01T00:00:00", 2, "kelvo: --clock expects a date and time"},
      {"--adapter cga", 2, "kelvo: --adapter expects vga, ega or none"},
      {"--scale 0", 2, "kelvo: --scale expects a whole number"},
      {"--headless --script " + Quote(dir.path()), 2, "kelvo: cannot read the script"},
      {"--version=2", 2, "kelvo: --version takes no value"},
      {"--help=", 2, "kelvo: --help takes no value"},
      {"--headless=yes", 2, "kelvo: --headless takes no value"},
      {"--fast=1", 2, "kelvo: unknown host option '--fast=1'"},
      // A character code page 437 has not never reaches the program as a '?' (/?).
      {"--headless --adapter none -€", 2,
       "kelvo: the argument '-€' holds a character code page 437 has not"},
      {"--headless --adapter none \"$(printf '/\\377')\"", 2,
       "kelvo: the argument '/\\xFF' holds a character code page 437 has not"},
      {"--help", 0, "Usage: kelvo"},
      {"--version", 0, "Kelvo 1.01"},
      {"--headless --adapter none /?", 0, "adapter 0"},
  };
  for (const Case& c : cases) {
    std::string output;
    EXPECT_EQ(RunCommand(probe + " " + c.args, output, true), c.code) << c.args;
    EXPECT_EQ(output.rfind(c.output, 0), 0u) << c.args << " gave: " << output;
  }
  // Without a display the window backend's adapter probe finds nothing.
  std::string output;
  // Clearing the variables keeps the result independent of the desktop the tests run on. A missing
  // display is no error: the program still ends with 0.
  EXPECT_EQ(
      RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + probe, output, true), 0);
  EXPECT_EQ(output, "adapter 0\n");
}

// A whole program run headless from a script: keys arrive as words, the shot shows the
// picture, the script's end closes the window with exit code 0.
TEST(Headless, ProgramRunsFromAScriptAndItsShotShowsThePicture) {
  ScratchDirectory dir;
  dir.Write("run.txt",
            "wait 200\nkey a\nkey Right\nmove 100 100\nkey p\nwait 50\nshot probe\n"
            "type Zäh\nwait 10\n");
  std::string output;
  ASSERT_EQ(RunCommand(std::string(HOST_PROBE) + " --headless --shots " + Quote(dir.path()) +
                           " --script " + Quote(dir.path() + "/run.txt") + " ega pointer",
                       output),
            0);
  // A key word holds the scan code in its high byte and the code page 437 character in its low
  // byte: 1E61 is scan code 1E with 'a' (61), and Right has no character, hence 4D00. Z comes with
  // scan code 15, its place on a German keyboard, and ä is 84.
  EXPECT_EQ(output,
            "adapter 1\nkey 1E61\nkey 4D00\nkey 1970\nmouse 100 100 0\n"
            "key 155A\nkey 2884\nkey 2368\n");
  std::vector<std::uint8_t> rgb;
  int w = 0, h = 0;
  ASSERT_TRUE(host::testing::ReadPng(dir.path() + "/probe.png", rgb, w, h));
  // The size must hold before any pixel is read, since the offsets below are worked out for rows
  // of 640.
  ASSERT_EQ(w, 640);
  ASSERT_EQ(h, 350);
  auto pixel = [&](int x, int y) {
    // Three bytes per pixel, row after row: (175, 300) starts at (300 * 640 + 175) * 3 = 576525.
    std::size_t i = (static_cast<std::size_t>(y) * 640 + x) * 3;
    return host::Rgb{rgb[i], rgb[i + 1], rgb[i + 2]};
  };
  auto same = [](host::Rgb a, host::Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; };
  // Bars of the sixteen colours (6 reprogrammed to EGA value 06h), the frame in white.
  for (int c = 0; c < 16; ++c) {
    // Sixteen bars of 40 pixels fill the width of 640. The sample is taken 20 pixels in, away from
    // the edges, so bar 6 is read at x = 260; row 50 lies above the pointer, whose tip is at row
    // 100.
    host::Rgb want = c == 6 ? host::EgaColour(0x06) : host::DefaultColour(c);
    EXPECT_TRUE(same(pixel(c * 40 + 20, 50), want)) << "bar " << c;
  }
  EXPECT_TRUE(same(pixel(0, 349), host::DefaultColour(15)));
  EXPECT_TRUE(same(pixel(175, 300), host::DefaultColour(0)));
  EXPECT_TRUE(same(pixel(10, 175 + 10), host::DefaultColour(14)));
  // The default arrow: its tip at the hot spot (100, 100), white inside, black outline.
  EXPECT_TRUE(same(pixel(100, 100), host::DefaultColour(0)));
  // One pixel right of the tip and two below it, already inside the outline. Finding it in the
  // file shows that a shot includes the mouse pointer, not just what the program drew.
  EXPECT_TRUE(same(pixel(101, 102), host::DefaultColour(15)));
}

}  // namespace
