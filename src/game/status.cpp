/*
 * Draws the status display and keeps the score's place up to date. The fixed labels and logo are
 * drawn once, while UpdateStatus runs every frame and repaints a numeric field only when its bit
 * in redrawFlags is set, clearing that bit afterwards. Code that changes a value therefore has to
 * set the matching flag. The clock and the steering cross also watch for changes themselves,
 * through lastShownTime and the previous request.
 */
#include "game/status.h"

#include "host/cp437.h"
#include "host/texts.h"
#include "logo/logo.h"
#include "platform/font.h"
#include "platform/font_codes.h"
#include "platform/number_text.h"
#include "platform/video.h"
#include "scenery/highscores.h"

namespace {

constexpr int kLevelNameColumn = 8;
constexpr int kStatusColumns = 40;
constexpr std::uint8_t kLitColour = 4;
constexpr std::uint8_t kProductColour = 7;
constexpr auto kArrowRight = static_cast<std::uint8_t>(FontCode::kArrowRight);
constexpr auto kArrowUp = static_cast<std::uint8_t>(FontCode::kArrowUp);
constexpr auto kArrowLeft = static_cast<std::uint8_t>(FontCode::kArrowLeft);
constexpr auto kArrowDown = static_cast<std::uint8_t>(FontCode::kArrowDown);
constexpr auto kCentreMark = static_cast<std::uint8_t>(FontCode::kCentreMark);

// The arrows surround the centre mark at column 27, row 20. A request without an arrow falls
// through to the centre: 254, 255 and, with relative steering, down and up.
void DrawCrossGlyph(int request, std::uint8_t colour) {
  switch (request) {
    case 0:
      DrawChar(28, 20, colour, kArrowRight);
      return;
    case 2:
      DrawChar(26, 20, colour, kArrowLeft);
      return;
    case 1:
      if (!RelativeSteering()) {
        DrawChar(27, 21, colour, kArrowDown);
        return;
      }
      break;
    case 3:
      if (!RelativeSteering()) {
        DrawChar(27, 19, colour, kArrowUp);
        return;
      }
      break;
    default:
      break;
  }
  DrawChar(27, 20, colour, kCentreMark);
}

}  // namespace

void DrawStatusFrame() {
  DrawText(2, 28 - 5 * AdapterKind, kProductColour, "Kelvo 1.01");
  DrawText(2, 19, StatusColour, texts::T("status.points"));
  DrawText(2, 20, StatusColour, texts::T("status.balls"));
  DrawText(2, 21, StatusColour, texts::T("status.lives"));
  DrawText(15, 19, StatusColour, texts::T("status.room"));
  DrawText(15, 20, StatusColour, texts::T("status.place"));
  DrawText(15, 21, StatusColour, texts::T("status.best"));
  DrawText(20, 21, StatusColour, RightAligned(GetEntryPoints(1), 5));
  LogoOriginX = 480;
  LogoOriginY = AdapterKind == 1 ? 390 : 295;
  LogoScaleX = 0.4;
  // For adapter kind 1 this is 1.6 / 4 = 0.4, the same as the horizontal scale.
  LogoScaleY = 1.6 / (AdapterKind + 3);
  DrawLogo();
}

// For example, room 4 at level 2 gives 4 * 4 = 16 points.
std::int32_t BallValue() {
  return static_cast<std::int32_t>(room * (level + 2));
}

// Climbs one entry at a time and never moves back down. With 300 points, place 11 and entries 10,
// 9 and 8 at 250, 300 and 400, it passes the first two and stops at place 9.
void UpdatePlace() {
  while (place > 1 && GetEntryPoints(place - 1) <= points) {
    --place;
    redrawFlags |= kRedrawPlace;
  }
}

void UpdateStatus() {
  if (redrawFlags & kRedrawPoints) {
    std::string text = RightAligned(points, 5);
    DrawText(9, 19, StatusColour, text);
    // A score in first place is itself the best score, so that field follows it.
    if (place == 1) DrawText(20, 21, StatusColour, text);
    redrawFlags &= ~kRedrawPoints;
  }
  if (redrawFlags & kRedrawBallsToEat) {
    DrawText(9, 20, StatusColour, RightAligned(ballsToEat, 5));
    redrawFlags &= ~kRedrawBallsToEat;
  }
  if (redrawFlags & kRedrawPlace) {
    DrawText(21, 20, StatusColour,
             place == kPlaceMissed ? std::string("--") : RightAligned(place, 2));
    redrawFlags &= ~kRedrawPlace;
  }
  PackedDateTime t = ClockNow();
  auto time = static_cast<std::uint16_t>(t & 0xFFFF);
  auto date = static_cast<std::uint16_t>(t >> 16);
  // The low five bits count two-second steps, so they are 0 at the start of a minute. Comparing
  // with lastShownTime prevents repeated drawing within that step.
  if (((t & 0x1F) == 0 && t > lastShownTime) || (redrawFlags & kRedrawTime)) {
    DrawText(5, 0, StatusColour,
             std::string(texts::T("status.time")) + RightAligned(TimeHours(time), 2) + ":");
    DrawText(13, 0, StatusColour, TwoDigits(TimeMinutes(time)));
    lastShownTime = t;
    redrawFlags &= ~kRedrawTime;
    // A packed time of 0 is midnight. The date block comes after this one, so the new date appears
    // in the same call.
    if (time == 0) redrawFlags |= kRedrawDate;
  }
  if (redrawFlags & kRedrawDate) {
    DrawText(18, 0, StatusColour,
             std::string(texts::T("status.date")) + RightAligned(DateDay(date), 2) + ".");
    DrawText(27, 0, StatusColour, TwoDigits(DateMonth(date)) + ".");
    DrawText(30, 0, StatusColour, std::to_string(DateYear(date) + 1980));
    redrawFlags &= ~kRedrawDate;
  }
  // The old glyph is dimmed before the new one is lit. Both can be the centre mark, and in the
  // opposite order it would end up dim.
  if (previousRequest != steeringRequest) {
    DrawCrossGlyph(previousRequest, StatusColour);
    DrawCrossGlyph(steeringRequest, kLitColour);
  }
}

void DrawSteeringCross() {
  DrawChar(28, 20, StatusColour, kArrowRight);
  DrawChar(26, 20, StatusColour, kArrowLeft);
  DrawChar(27, 20, StatusColour, kCentreMark);
  if (!RelativeSteering()) {
    DrawChar(27, 21, StatusColour, kArrowDown);
    DrawChar(27, 19, StatusColour, kArrowUp);
  }
}

void DrawLevelName() {
  DrawText(2, 22, StatusColour, texts::T("status.level"));
  DrawText(kLevelNameColumn, 22, StatusColour, LevelName(level));
}

// Levels below 0 get the name of level 0. Level 4 gets two arrows; a seven-letter name leaves room
// for 40 - 8 - 7 = 25.
std::string LevelName(int gameLevel) {
  if (gameLevel <= 0) return std::string(texts::T("level.0"));
  if (gameLevel == 1) return std::string(texts::T("level.1"));
  std::string name(texts::T("level.2"));
  // One arrow per level above 2, as many as the status line has room for.
  int roomForArrows = kStatusColumns - kLevelNameColumn - static_cast<int>(name.size());
  int arrows = gameLevel - 2;
  if (arrows > roomForArrows) arrows = roomForArrows;
  name.append(static_cast<std::size_t>(arrows), FontCode::kArrowUp);
  return name;
}

void ResetStatusState() {
  redrawFlags = kAllRedrawFlags;
  lastShownTime = 0;
}
