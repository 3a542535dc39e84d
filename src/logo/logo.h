// The maker's logo with its running-spark animation, drawn by the title screen and the
// game's status line.
//
// The logo is drawn from straight segments in logo units: the letters lie within x 0..290,
// y 0..62, the fuse and arrow below them within x 0..283, y 72..90. Every screen that shows
// the logo sets the origin and the scales before it draws.
#pragma once

#include <cstdint>
#include <span>

// Pixel position of the logo's origin.
extern int LogoOriginX;
extern int LogoOriginY;
// Factors from logo units to pixels.
extern double LogoScaleX;
extern double LogoScaleY;
// Colour DrawSegments draws in.
extern std::uint8_t LogoColour;

// The animation: the spark counts down from 20 by one per step, wrapping from -1 to 70;
// LastStepTicks is the BIOS tick count of the last step.
extern std::int16_t SparkPosition;
extern std::uint32_t LastStepTicks;

// One straight line in logo units.
struct LogoSegment {
  std::int16_t x1, y1, x2, y2;
};

// The nearest whole number, halves away from zero.
int NearestWhole(double value);

// Start of the run: SparkPosition 20, LastStepTicks 0.
void InitTitle();
// Draws the first count segments of table (never more than it holds) in LogoColour, each
// end at origin + nearest(unit * scale).
void DrawSegments(int originX, int originY, int count, std::span<const LogoSegment> table);
// The maker's name at (LogoOriginX, LogoOriginY); the first letters in colour 14, the
// others in 9. Leaves LogoColour at 9.
void DrawLogo();
// One step of the spark animation, at most one per BIOS tick; returns at once otherwise.
// Call it on every pass of a waiting loop.
void AnimateLogo();

// Puts the module back in its state at program start (for tests that run in any order).
void ResetLogoState();
