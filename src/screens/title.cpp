#include "screens/title.h"

#include <cstdint>

#include "host/cp437.h"
#include "host/host.h"
#include "host/texts.h"
#include "logo/logo.h"
#include "platform/font.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/pictures.h"
#include "platform/video.h"
#include "program/program.h"
#include "screens/buttons.h"

namespace {

constexpr std::uint32_t kTitleWaitTicks = 1000;

}  // namespace

void DrawWormEmblem(std::uint8_t colour) {
  DrawWormPicture(0, 2, 9, colour);
  for (int column = 1; column <= 4; ++column) DrawWormPicture(column, 2, 2, colour);
  DrawWormPicture(5, 2, 6, colour);
  DrawWormPicture(5, 1, 1, colour);
  DrawWormPicture(5, 0, 3, colour);
  for (int column = 6; column <= 9; ++column) DrawWormPicture(column, 0, 2, colour);
  DrawWormPicture(10, 0, 14, colour);
  DrawBallPicture(12, 0, 1, 4);
}

void ShowTitleScreen() {
  if (MousePresent) HideMouse();
  SetVideoMode(VideoMode);

  DrawText(15, 1, 2, "proudly presents"_cp);
  PlayfieldX = 7;
  PlayfieldY = 4 * TextRowHeight - TileHeight - 3;
  DrawWormEmblem(2);
  DrawText((PlayfieldX + 1) / 2 + 3, 4, 7, "Kelvo 1.01"_cp);
  DrawText(3, 14, 2, texts::T("title.fun"));
  DrawText(0, 21, 2, texts::T("title.any_key"));
  DrawText(0, 22, 2, texts::T("title.help"));

  LogoScaleX = 0.6;
  LogoScaleY = 2.4 / (AdapterKind + 3);
  LogoOriginX = 0;
  LogoOriginY = 0;
  DrawLogo();

  FlushKeyboard();
  std::uint32_t start = BiosTicks();
  for (;;) {
    Delay(10);
    AnimateLogo();
    int buttons = 0;
    if (MouseDriverFound) {
      MouseState state{};
      GetMouseState(state);
      buttons = state.Buttons;
    }
    if (KeyPressed()) break;
    if (buttons != 0) {
      // As a key that ends the title never reaches the menu, neither does the button: the
      // menu would take it, still held, for a click on "Start/Ende".
      do AnimateLogo();
      while (PollMouse().Buttons != 0);
      break;
    }
    if (TicksBetween(start, BiosTicks()) > kTitleWaitTicks) break;
  }

  // Shown again only when it was hidden above: a mouse switched off with M stays hidden,
  // so that the next screen does not draw under a visible pointer it believes is off.
  if (MousePresent) ShowMouse();
  FlushKeyboard();
}
