// The page's check of an uploaded file: it goes into the game folder only when the game
// can play it (the same check the game's loader makes).
#include <emscripten/emscripten.h>

#include <cstdint>
#include <span>

#include "scenery/scenery.h"

extern "C" EMSCRIPTEN_KEEPALIVE int kelvo_scenery_usable(const std::uint8_t* bytes, int size) {
  if (bytes == nullptr || size <= 0) return 0;
  return SceneryBlockUsable(std::span<const std::uint8_t>(bytes, static_cast<std::size_t>(size)))
             ? 1
             : 0;
}
