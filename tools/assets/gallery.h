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
// coming round a corner towards a ball, on a transparent background (kIconClear pixels).
inline constexpr int kIconSize = 32;
inline constexpr std::uint8_t kIconClear = 16;
bool RenderIcon(const std::vector<std::uint8_t>& pictures, const std::string& pictureName,
                IndexedImage& image, Failure& failure);

// The icon at size × size pixels: enlarged by the largest whole factor that fits and
// centred on a transparent square.
IndexedImage IconAtSize(const IndexedImage& icon, int size);
// The icon as a PNG with an alpha channel (kIconClear pixels fully transparent).
bool WriteIconPng(const std::string& fileName, const IndexedImage& icon, Failure& failure);
// The icon as scalable vector graphics: one square per pixel run, nothing where it is clear.
std::string IconSvg(const IndexedImage& icon);

// Every pixel becomes a block of factor × factor pixels (for looking at the art closely).
IndexedImage ScaleImage(const IndexedImage& image, int factor);

}  // namespace assets
