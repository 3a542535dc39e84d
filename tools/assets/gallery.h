// The gallery: one picture of a font file and a picture file, showing every glyph, the
// mini font and every cell picture in the colours the game draws them in.
#pragma once

#include <cstdint>
#include <vector>

#include "assets/png_writer.h"
#include "assets/source.h"

namespace assets {

// fontName and pictureName only name the files in failures.
bool RenderGallery(const std::vector<std::uint8_t>& font, const std::string& fontName,
                   const std::vector<std::uint8_t>& pictures, const std::string& pictureName,
                   IndexedImage& image, Failure& failure);

// The program's icon, kIconSize pixels square, drawn from the VGA picture file: the worm
// coming round a corner towards a ball on the playfield's background.
inline constexpr int kIconSize = 32;
bool RenderIcon(const std::vector<std::uint8_t>& pictures, const std::string& pictureName,
                IndexedImage& image, Failure& failure);

// Every pixel becomes a block of factor × factor pixels (for looking at the art closely).
IndexedImage ScaleImage(const IndexedImage& image, int factor);

}  // namespace assets
