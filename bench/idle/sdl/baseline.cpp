// The bare SDL2 program the idle benchmark measures Kelvo against: a 640 x 480 window that
// presents an indexed (8-bit) picture 8 times a second through the window surface (the
// framebuffer path), a small part of the picture changing every time, and takes its
// events between presents by waiting on them.
//
//   kelvo_bench_baseline [seconds]   ends after that many seconds (default 30)
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  const Uint32 seconds = argc >= 2 ? static_cast<Uint32>(std::atoi(argv[1])) : 30;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "baseline: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window =
      SDL_CreateWindow("Baseline", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480, 0);
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 8, SDL_PIXELFORMAT_INDEX8);
  if (!window || !picture) {
    std::fprintf(stderr, "baseline: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Color colours[16];
  for (int i = 0; i < 16; ++i) {
    const Uint8 high = (i & 8) ? 0x55 : 0;
    colours[i] = {static_cast<Uint8>(((i & 4) ? 0xAA : 0) + high),
                  static_cast<Uint8>(((i & 2) ? 0xAA : 0) + high),
                  static_cast<Uint8>(((i & 1) ? 0xAA : 0) + high), 0xFF};
  }
  SDL_SetPaletteColors(picture->format->palette, colours, 0, 16);
  auto* pixels = static_cast<Uint8*>(picture->pixels);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      pixels[y * picture->pitch + x] = static_cast<Uint8>((x / 40) & 15);
  const Uint32 start = SDL_GetTicks();
  for (int frame = 0; SDL_GetTicks() - start < seconds * 1000; ++frame) {
    // A 16 x 16 square moves along a line: the change of a slow game's frame.
    SDL_Rect square{(frame * 16) % 624, 240, 16, 16};
    SDL_FillRect(picture, &square, static_cast<Uint32>(frame & 15));
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface) {
      SDL_BlitSurface(picture, nullptr, surface, nullptr);
      SDL_UpdateWindowSurface(window);
    }
    const Uint32 due = start + static_cast<Uint32>(frame + 1) * 125;
    for (Uint32 now = SDL_GetTicks(); static_cast<Sint32>(due - now) > 0; now = SDL_GetTicks()) {
      SDL_Event e;
      if (SDL_WaitEventTimeout(&e, static_cast<int>(due - now)) && e.type == SDL_QUIT) {
        SDL_Quit();
        return 0;
      }
    }
  }
  SDL_Quit();
  return 0;
}
