// The icon's files: a PNG with an alpha channel and an SVG, both with a clear background.
#include <png.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "assets/gallery.h"

namespace assets {
namespace {

// Masking keeps the index within the 16 colours. kIconClear (16) therefore maps to colour 0, and
// callers must test for it themselves to get transparency.
host::Rgb IconColour(std::uint8_t index) {
  return host::DefaultColour(index & 15);
}

}  // namespace

IndexedImage IconAtSize(const IndexedImage& icon, int size) {
  // Integer division gives the whole factor: a 32 pixel icon at size 100 gets factor 3, so 96
  // pixels with a margin of 2. The inner max avoids dividing by zero for an empty icon, and the
  // outer one keeps the factor at 1 when size is smaller than the icon.
  const int factor =
      std::max(1, std::min(size / std::max(1, icon.width), size / std::max(1, icon.height)));
  const IndexedImage scaled = ScaleImage(icon, factor);
  IndexedImage out{
      size, size,
      std::vector<std::uint8_t>(static_cast<std::size_t>(size) * static_cast<std::size_t>(size),
                                kIconClear)};
  const int left = (size - scaled.width) / 2, top = (size - scaled.height) / 2;
  for (int y = 0; y < scaled.height; ++y)
    for (int x = 0; x < scaled.width; ++x) {
      const int ox = left + x, oy = top + y;
      // With factor 1 and a size below the icon's, left and top are negative; this crops the
      // overhang evenly instead of writing outside the square.
      if (ox < 0 || oy < 0 || ox >= size || oy >= size) continue;
      out.pixels[static_cast<std::size_t>(oy) * static_cast<std::size_t>(size) +
                 static_cast<std::size_t>(ox)] =
          scaled.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(scaled.width) +
                        static_cast<std::size_t>(x)];
    }
  return out;
}

bool WriteIconPng(const std::string& fileName, const IndexedImage& icon, Failure& failure) {
  // Filled in ahead of the work so that each early return reports it. It stays set after success
  // too, so only the return value tells the outcome.
  failure = {fileName, 0, "cannot write the PNG file"};
  std::vector<png_byte> rgba(static_cast<std::size_t>(icon.width) *
                             static_cast<std::size_t>(icon.height) * 4);
  for (std::size_t i = 0; i < icon.pixels.size() && 4 * i + 3 < rgba.size(); ++i) {
    const host::Rgb c = IconColour(icon.pixels[i]);
    rgba[4 * i] = c.r;
    rgba[4 * i + 1] = c.g;
    rgba[4 * i + 2] = c.b;
    rgba[4 * i + 3] = icon.pixels[i] == kIconClear ? 0 : 255;
  }
  // The deleter closes the file on every return path.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(fileName.c_str(), "wb"),
                                                       &std::fclose);
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    // png may still be null here, which libpng accepts.
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  std::vector<png_bytep> rows(static_cast<std::size_t>(icon.height));
  // The row pointers refer into rgba, which must not be resized or freed before png_write_png has
  // finished.
  for (std::size_t y = 0; y < rows.size(); ++y)
    rows[y] = rgba.data() + y * static_cast<std::size_t>(icon.width) * 4;
  // With no error handler given, libpng reports errors by jumping back here. The buffers, row list
  // and file are created earlier, so the jump skips no destructors and they are released by the
  // normal return.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(icon.width),
               static_cast<png_uint_32>(icon.height), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may reach the disk only now, so a full disk can first show up here.
  if (std::fflush(file.get()) != 0) return false;
  return true;
}

std::string IconSvg(const IndexedImage& icon) {
  const std::string w = std::to_string(icon.width), h = std::to_string(icon.height);
  std::string svg =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
      w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h +
      "\" shape-rendering=\"crispEdges\">\n";
  for (int y = 0; y < icon.height; ++y) {
    int x = 0;
    while (x < icon.width) {
      const auto at = [&](int column) {
        return icon.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(icon.width) +
                           static_cast<std::size_t>(column)];
      };
      const std::uint8_t colour = at(x);
      // Extends the run to the first different pixel or the row's end. Pixels 16 16 4 4 4 16 give
      // one rect with x 2 and width 3; the clear runs are passed over.
      int end = x + 1;
      while (end < icon.width && at(end) == colour) ++end;
      if (colour != kIconClear) {
        const host::Rgb c = IconColour(colour);
        // Room for '#', six hex digits and the terminating zero.
        char fill[8];
        std::snprintf(fill, sizeof fill, "#%02x%02x%02x", c.r, c.g, c.b);
        svg += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
               std::to_string(end - x) + "\" height=\"1\" fill=\"" + fill + "\"/>\n";
      }
      x = end;
    }
  }
  return svg + "</svg>\n";
}

}  // namespace assets
