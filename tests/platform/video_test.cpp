/*
 * Draws with each primitive on a freshly set video mode and compares the lit pixels with an
 * expected set. Row and Rect build the expected sets and LitPixels reads the real one back, so a
 * pixel too many fails as surely as one too few. The tests that follow cover colours, the shorter
 * EGA screen, mode setting and the palette. The adapter test restarts the headless host for each
 * case with its own arguments and probe result.
 */
#include "platform/video.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/cp437.h"
#include "host/ega_palette.h"
#include "host/host.h"
#include "host/testing.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

// Pixels of colour 0 do not count as lit, so a case has to draw in another colour to be seen. The
// height is that of the current mode.
Pixels LitPixels() {
  Pixels lit;
  for (int y = 0; y < host::ScreenHeight(); ++y)
    for (int x = 0; x < host::kScreenWidth; ++x)
      if (GetPixel(x, y) != 0) lit.insert({x, y});
  return lit;
}

// Both ends belong to the row, as with HLine, but x1 must not exceed x2: swapped ends give an
// empty set.
Pixels Row(int y, int x1, int x2) {
  Pixels row;
  for (int x = x1; x <= x2; ++x) row.insert({x, y});
  return row;
}

Pixels Rect(int x1, int y1, int x2, int y2) {
  Pixels rect;
  for (int y = y1; y <= y2; ++y) rect.merge(Row(y, x1, x2));
  return rect;
}

// draw runs after the mode has been set, whereas expected is computed while the table is built and
// so cannot depend on the screen.
struct PixelCase {
  const char* name;
  std::function<void()> draw;
  Pixels expected;
};

TEST(Primitives, SetExactlyTheirPixels) {
  // Eight pixels share a byte of screen memory, so 0 to 7 fills one group and 7 to 8 crosses into
  // the next. FillBox draws nothing when both x values are equal, yet two columns are filled in
  // full.
  const std::vector<PixelCase> cases = {
      {"PutPixel", [] { PutPixel(639, 479, 5); }, {{639, 479}}},
      {"HLine 3..5", [] { HLine(3, 5, 5, 5); }, Row(5, 3, 5)},
      {"HLine swapped", [] { HLine(10, 5, 3, 5); }, Row(5, 3, 10)},
      {"HLine one group", [] { HLine(0, 5, 7, 5); }, Row(5, 0, 7)},
      {"HLine across groups", [] { HLine(7, 5, 8, 5); }, Row(5, 7, 8)},
      {"HLine one pixel", [] { HLine(9, 2, 9, 5); }, {{9, 2}}},
      {"HLine whole line", [] { HLine(0, 0, 639, 5); }, Row(0, 0, 639)},
      {"VLine swapped", [] { VLine(4, 9, 6, 5); }, {{4, 6}, {4, 7}, {4, 8}, {4, 9}}},
      {"FillBox one pixel wide", [] { FillBox(100, 10, 100, 20, 5); }, {}},
      {"FillBox two pixels", [] { FillBox(100, 10, 101, 10, 5); }, {{100, 10}, {101, 10}}},
      {"FillBox swapped", [] { FillBox(13, 22, 6, 20, 5); }, Rect(6, 20, 13, 22)},
      {"DrawBox swapped", [] { DrawBox(5, 6, 2, 3, 5); },
       [] {
         Pixels p = Row(3, 2, 5);
         p.merge(Row(6, 2, 5));
         p.insert({{2, 4}, {2, 5}, {5, 4}, {5, 5}});
         return p;
       }()},
      {"DrawLine point", [] { DrawLine(7, 7, 7, 7, 5); }, {{7, 7}}},
      {"DrawLine flat", [] { DrawLine(0, 0, 3, 1, 5); }, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
      {"DrawLine steep", [] { DrawLine(0, 0, 1, 3, 5); }, {{0, 0}, {1, 1}, {1, 2}, {1, 3}}},
      // The stepping is not symmetric: the reverse line lights other pixels.
      {"DrawLine flat reversed", [] { DrawLine(3, 1, 0, 0, 5); }, {{3, 1}, {2, 1}, {1, 0}, {0, 0}}},
      {"DrawLine steep reversed",
       [] { DrawLine(1, 3, 0, 0, 5); },
       {{1, 3}, {0, 2}, {0, 1}, {0, 0}}},
      {"DrawLine diagonal", [] { DrawLine(2, 5, 5, 2, 5); }, {{2, 5}, {3, 4}, {4, 3}, {5, 2}}},
      {"DrawLine vertical", [] { DrawLine(4, 3, 4, 0, 5); }, {{4, 0}, {4, 1}, {4, 2}, {4, 3}}},
      {"DrawLine horizontal", [] { DrawLine(8, 1, 5, 1, 5); }, Row(1, 5, 8)},
      // Pixels beyond the screen are dropped, the rest is drawn.
      {"off the screen",
       [] {
         // One step past the edges. If the offset y * 640 + x were used unchecked, (640, 0) would
         // light (0, 1).
         PutPixel(-1, 0, 5);
         PutPixel(640, 0, 5);
         PutPixel(0, 480, 5);
         VLine(-1, 0, 10, 5);
       },
       {}},
      {"clipped",
       [] {
         HLine(-5, 0, 2, 5);
         VLine(639, 478, 600000, 5);
         FillBox(636, -3, 700, 1, 5);
       },
       [] {
         Pixels p = Row(0, 0, 2);
         p.insert({{639, 478}, {639, 479}});
         p.merge(Rect(636, 0, 639, 1));
         return p;
       }()},
  };
  for (const PixelCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetVideoMode(0x12);
    std::uint8_t* written = host::ScreenLinesWritten();
    // Cleared after the mode set, so that the marks found later come from the drawing alone. A
    // case that lights nothing must mark no line either.
    std::fill_n(written, host::kMaxScreenHeight, std::uint8_t{0});
    c.draw();
    EXPECT_EQ(LitPixels(), c.expected);
    // The window shows only the lines marked as written: exactly those drawn on.
    std::set<int> lines, marked;
    for (const auto& pixel : c.expected) lines.insert(pixel.second);
    for (int y = 0; y < host::kMaxScreenHeight; ++y)
      if (written[y] != 0) marked.insert(y);
    EXPECT_EQ(marked, lines);
  }
}

TEST(Primitives, ReplaceTheColourWithItsLowFourBits) {
  SetVideoMode(0x12);
  FillBox(0, 0, 9, 9, 10);
  // 0x15 is cut to 5 and replaces the 10 beneath it; combining the two would give 15. In the same
  // way 0xF7 becomes 7 below.
  HLine(0, 1, 9, 0x15);
  VLine(2, 0, 9, 0);
  DrawLine(0, 3, 9, 3, 0xF7);
  EXPECT_EQ(GetPixel(5, 0), 10);
  EXPECT_EQ(GetPixel(5, 1), 5);
  EXPECT_EQ(GetPixel(2, 5), 0);
  EXPECT_EQ(GetPixel(5, 3), 7);
}

TEST(Primitives, EgaScreenEndsAtLine350) {
  SetVideoMode(0x10);
  VLine(3, 340, 479, 6);
  PutPixel(4, 350, 6);
  EXPECT_EQ(LitPixels(), Rect(3, 340, 3, 349));
}

TEST(VideoMode, EveryModeSetClearsAndLoadsTheDefaultPalette) {
  SetVideoMode(0x12);
  EXPECT_EQ(GetVideoMode(), 0x12);
  FillBox(0, 0, 639, 479, 9);
  SetPaletteRegister(1, 0x3F);
  SetPaletteRegister(16, 0x01);  // not a colour register: ignored
  EXPECT_EQ(host::GetPaletteRegister(1), 0x3F);
  // Setting the mode that is already active still clears the screen and restores the palette.
  SetVideoMode(0x12);
  EXPECT_TRUE(LitPixels().empty());
  EXPECT_EQ(host::GetPaletteRegister(1), host::kDefaultPalette[1]);
  SetVideoMode(0x10);
  EXPECT_EQ(GetVideoMode(), 0x10);
  EXPECT_EQ(host::ScreenHeight(), 350);
}

// probe is what the host reports as its adapter, kind the expected AdapterKind, and stops tells
// whether the program ends with the message.
struct AdapterCase {
  std::vector<std::string> args;
  std::uint8_t probe;
  std::uint8_t kind;
  bool stops;
};

TEST(DetectAdapter, SwitchesForceTheKindElseTheProbeDecides) {
  // The later of two switches wins: /E then -v gives 1. A help switch leaves the probe's answer
  // alone but prevents the stop when there is no adapter, while the unknown /X does not.
  const std::vector<AdapterCase> cases = {
      {{}, 1, 1, false},     {{}, 2, 2, false},
      {{"/E"}, 1, 2, false}, {{"-e"}, 0, 2, false},
      {{"/V"}, 0, 1, false}, {{"/E", "-v"}, 2, 1, false},
      {{"/H"}, 0, 0, false}, {{"SPIEL", "-?"}, 0, 0, false},
      {{"/H"}, 2, 2, false}, {{}, 0, 0, true},
      {{"/X"}, 0, 0, true},
  };
  for (const AdapterCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "args " << testing::PrintToString(c.args) << " probe " << int{c.probe});
    host::testing::Options options;
    options.adapter = c.probe;
    options.args = c.args;
    host::testing::StartHeadless(options);
    // No case expects 9, so a result of 0 proves that DetectAdapter stored it, even when it ends
    // the program.
    AdapterKind = 9;
    const int exitCode = host::testing::ExitCodeOf(DetectAdapter);
    EXPECT_EQ(AdapterKind, c.kind);
    if (c.stops) {
      EXPECT_EQ(exitCode, 1);
      EXPECT_EQ(host::testing::ConsoleText(),
                "Keine Ega- oder Vgakarte installiert !!!\n"
                "Mit KELVO /H oder /? erhalten sie Hilfe.\n");
    } else {
      EXPECT_EQ(exitCode, -1);
      EXPECT_EQ(host::testing::ConsoleText(), "");
    }
    // Detection leaves the host in text mode, whether it stops or not.
    EXPECT_EQ(GetVideoMode(), host::kTextMode);
  }
}

}  // namespace
