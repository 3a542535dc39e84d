/*
 * Draws a title logo as scaled line segments and steps an arrow and fuse animation beneath it.
 * Letter strokes are written in logo units, then doubled and checked at compile time; at run time
 * DrawSegments scales them and passes them to DrawLine in the colour LogoColour holds. DrawLogo
 * and AnimateLogo set that shared colour before drawing and take place and size from the
 * LogoOrigin and LogoScale globals. InitTitle restarts the animation, and AnimateLogo moves it on
 * by at most one step a call.
 */
#include "logo/logo.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "host/cp437.h"
#include "host/host.h"
#include "platform/font.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/pictures.h"
#include "platform/video.h"

int LogoOriginX = 0;
int LogoOriginY = 0;
double LogoScaleX = 0.6;
double LogoScaleY = 0.6;
std::uint8_t LogoColour = 14;
std::int16_t SparkPosition = 20;
std::uint32_t LastStepTicks = 0;

namespace {

// ---------------------------------------------------------------------------------------
// The letters of "Quillmark". Each letter is drawn with doubled strokes: every stroke once
// as written and once shifted by kStroke units (sideways for steep strokes, downwards for
// flat ones), so that the letters keep a solid look when the logo is drawn small.

constexpr int kStroke = 3;

// The foot of the L, (0, 58) to (22, 58), is repeated at y 61. A stroke with equal dx and dy, such
// as (24, 0) to (30, 6), counts as steep and is repeated at x 27 to 33.
template <std::size_t N>
constexpr std::array<LogoSegment, 2 * N> Bold(const std::array<LogoSegment, N>& strokes) {
  std::array<LogoSegment, 2 * N> out{};
  for (std::size_t i = 0; i < N; ++i) {
    LogoSegment s = strokes[i];
    out[2 * i] = s;
    int dx = s.x2 > s.x1 ? s.x2 - s.x1 : s.x1 - s.x2;
    int dy = s.y2 > s.y1 ? s.y2 - s.y1 : s.y1 - s.y2;
    LogoSegment shifted = s;
    if (dx <= dy) {
      shifted.x1 = static_cast<std::int16_t>(s.x1 + kStroke);
      shifted.x2 = static_cast<std::int16_t>(s.x2 + kStroke);
    } else {
      shifted.y1 = static_cast<std::int16_t>(s.y1 + kStroke);
      shifted.y2 = static_cast<std::int16_t>(s.y2 + kStroke);
    }
    out[2 * i + 1] = shifted;
  }
  return out;
}

template <typename... S>
constexpr std::array<LogoSegment, sizeof...(S)> Strokes(S... s) {
  return {s...};
}

// The casts are needed because braces refuse to narrow an int; coordinates must fit 16 bits.
constexpr LogoSegment L(int x1, int y1, int x2, int y2) {
  return {static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1),
          static_cast<std::int16_t>(x2), static_cast<std::int16_t>(y2)};
}

constexpr auto kLetterQ = Bold(Strokes(L(6, 0, 24, 0), L(24, 0, 30, 6), L(30, 6, 30, 50),
                                       L(30, 50, 22, 58), L(22, 58, 6, 58), L(6, 58, 0, 52),
                                       L(0, 52, 0, 6), L(0, 6, 6, 0), L(18, 44, 30, 59)));
constexpr auto kLetterU = Bold(Strokes(L(0, 0, 0, 50), L(0, 50, 8, 58), L(8, 58, 18, 58),
                                       L(18, 58, 26, 50), L(26, 50, 26, 0)));
constexpr auto kLetterI = Bold(Strokes(L(0, 0, 0, 58)));
constexpr auto kLetterL = Bold(Strokes(L(0, 0, 0, 58), L(0, 58, 22, 58)));
constexpr auto kLetterM =
    Bold(Strokes(L(0, 58, 0, 0), L(0, 0, 16, 30), L(16, 30, 32, 0), L(32, 0, 32, 58)));
constexpr auto kLetterA = Bold(Strokes(L(0, 58, 15, 0), L(15, 0, 30, 58), L(6, 36, 24, 36)));
constexpr auto kLetterR =
    Bold(Strokes(L(0, 58, 0, 0), L(0, 0, 20, 0), L(20, 0, 26, 6), L(26, 6, 26, 24),
                 L(26, 24, 20, 30), L(20, 30, 0, 30), L(10, 30, 26, 58)));
constexpr auto kLetterK = Bold(Strokes(L(0, 0, 0, 58), L(0, 34, 26, 0), L(8, 24, 26, 58)));

struct Letter {
  int offset;  // left edge in logo units
  std::span<const LogoSegment> segments;
};

// "Quill" in colour 14, "mark" in colour 9.
constexpr int kFirstColourLetters = 5;
// Offsets leave 6 units after the doubled right edge of the letter before, 9 after an L. Widening
// a letter means moving all that follow it.
constexpr std::array<Letter, 9> kLogo = {{{0, kLetterQ},
                                          {39, kLetterU},
                                          {74, kLetterI},
                                          {83, kLetterL},
                                          {114, kLetterL},
                                          {145, kLetterM},
                                          {186, kLetterA},
                                          {225, kLetterR},
                                          {260, kLetterK}}};

// Covers the doubled strokes too: the K reaches 260 + 29 = 289, flat strokes at y 58 reach 61.
constexpr bool LogoFitsItsBox() {
  for (const Letter& letter : kLogo)
    for (const LogoSegment& s : letter.segments) {
      for (int x : {s.x1, s.x2})
        if (letter.offset + x < 0 || letter.offset + x > 290) return false;
      for (int y : {s.y1, s.y2})
        if (y < 0 || y > 62) return false;
    }
  return true;
}
static_assert(LogoFitsItsBox(), "the logo's letters leave x 0..290, y 0..62");

// ---------------------------------------------------------------------------------------
// The animation: an arrow whose shaft starts 160 units right of the origin, and a zig-zag
// fuse from there to the right.

constexpr std::array<LogoSegment, 5> kArrow = {
    {L(0, 10, 10, 5), L(0, 10, 10, 15), L(0, 10, 80, 10), L(80, 10, 70, 0), L(70, 0, 160, 0)}};
constexpr int kAnimationTop = 75;
// Must match the x where kArrow ends, or the fuse comes apart from the arrow.
constexpr int kFuseStart = 160;
constexpr int kFuseLength = 120;
constexpr std::int16_t kSparkStart = 20;
// The fuse has 20 segments, so positions 70 down to 21 light none of them: a pause of 50 steps
// between sparks.
constexpr std::int16_t kSparkWrap = 70;
constexpr std::int16_t kArrowFlashAbove = 55;

int ScaledX(double units) {
  return NearestWhole(units * LogoScaleX);
}
int ScaledY(double units) {
  return NearestWhole(units * LogoScaleY);
}

}  // namespace

int NearestWhole(double value) {
  return static_cast<int>(std::lround(value));
}

void InitTitle() {
  SparkPosition = kSparkStart;
  LastStepTicks = 0;
}

// The origin is in pixels, the table in logo units. A count of zero or less draws nothing, and one
// past the table is cut to its size.
void DrawSegments(int originX, int originY, int count, std::span<const LogoSegment> table) {
  std::size_t n = count <= 0 ? 0 : std::min(static_cast<std::size_t>(count), table.size());
  for (const LogoSegment& s : table.first(n))
    DrawLine(originX + ScaledX(s.x1), originY + ScaledY(s.y1), originX + ScaledX(s.x2),
             originY + ScaledY(s.y2), LogoColour);
}

void DrawLogo() {
  for (std::size_t i = 0; i < kLogo.size(); ++i) {
    LogoColour = i < kFirstColourLetters ? 14 : 9;
    const Letter& letter = kLogo[i];
    // Offset and stroke are rounded apart, so a letter keeps its shape wherever it stands. At
    // scale 0.6 the A's x 6 lands at 112 + 4 = 116, though 192 * 0.6 would round to 115.
    DrawSegments(LogoOriginX + ScaledX(letter.offset), LogoOriginY,
                 static_cast<int>(letter.segments.size()), letter.segments);
  }
}

void AnimateLogo() {
  // A step per tick; a counter that went back (a new day) also counts as a new tick.
  std::uint32_t now = BiosTicks();
  if (now == LastStepTicks) return;

  int penX = LogoOriginX + ScaledX(kFuseStart);
  int penY = LogoOriginY + ScaledY(kAnimationTop);
  int total = 0;
  int amplitude = 3;
  int segmentLength = 20;
  int segment = 0;

  SparkPosition = static_cast<std::int16_t>(SparkPosition - 1);
  if (SparkPosition == -1) SparkPosition = kSparkWrap;

  // Colour 14 comes at the odd positions 69 down to 57, so the arrow blinks seven times early in
  // the pause.
  LogoColour = SparkPosition > kArrowFlashAbove && SparkPosition % 2 != 0 ? 14 : 1;
  DrawSegments(LogoOriginX, LogoOriginY + ScaledY(kAnimationTop), static_cast<int>(kArrow.size()),
               kArrow);

  do {
    ++segment;
    // Whole-number division gives lengths 16, 13, 11, 9 and so on down to 4, where a fifth is 0
    // and the length stays. The total passes 120 at 123, on the 20th segment.
    segmentLength -= segmentLength / 5;
    total += segmentLength;
    amplitude = -amplitude;
    // Segments count from the left while the position falls, so the spark runs left towards the
    // arrow with colour 9 just behind it.
    std::uint8_t colour = segment == SparkPosition ? 12 : segment == SparkPosition + 1 ? 9 : 1;
    int nextX = LogoOriginX + ScaledX(kFuseStart + total);
    int nextY = LogoOriginY + ScaledY(kAnimationTop + amplitude);
    DrawLine(penX, penY, nextX, nextY, colour);
    penX = nextX;
    penY = nextY;
  } while (total <= kFuseLength);

  // Read again after drawing: a tick that passed meanwhile is skipped, not made up.
  LastStepTicks = BiosTicks();
}

// Repeats the initial values of the globals above; keep the two in step.
void ResetLogoState() {
  LogoOriginX = 0;
  LogoOriginY = 0;
  LogoScaleX = 0.6;
  LogoScaleY = 0.6;
  LogoColour = 14;
  SparkPosition = kSparkStart;
  LastStepTicks = 0;
}
