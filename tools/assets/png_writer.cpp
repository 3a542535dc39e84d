/*
 * Writes an indexed image as a 4-bit palette PNG and gives it its final name only when it is
 * complete. WritePng owns the file handle and the row buffer and lends both to WriteImage, so a
 * libpng error that jumps out of the row loop loses neither.
 */
#include "assets/png_writer.h"

#include <png.h>

#include <array>
#include <cstdio>

#include "host/ega_palette.h"

namespace assets {

namespace {

// The libpng part. libpng reports errors by a long jump back into this function, so it
// holds nothing that needs destroying; row has room for one packed row.
bool WriteImage(std::FILE* file, const IndexedImage& image, png_byte* row) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // After a libpng error control comes back here with a non-zero value, so this has to stand
  // before the calls that write.
  if (!info || setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), 4, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (int c = 0; c < 16; ++c) {
    const host::Rgb rgb = host::DefaultColour(c);
    palette[c] = {rgb.r, rgb.g, rgb.b};
  }
  png_set_PLTE(png, info, palette, 16);
  png_write_info(png, info);
  // Two pixels share a byte; width 5 takes 3 bytes.
  const std::size_t rowBytes = static_cast<std::size_t>((image.width + 1) / 2);
  for (int y = 0; y < image.height; ++y) {
    const std::uint8_t* source =
        image.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width);
    // The pixels are ORed in and the buffer is reused, so old bits must go first.
    for (std::size_t i = 0; i < rowBytes; ++i) row[i] = 0;
    for (int x = 0; x < image.width; ++x) {
      const auto nibble = static_cast<png_byte>(source[x] & 15);
      // The left pixel takes the high half: colours 3 and 10 give 0x3A.
      row[x / 2] |= static_cast<png_byte>(x % 2 == 0 ? nibble << 4 : nibble);
    }
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WritePng(const std::string& fileName, const IndexedImage& image, Failure& failure) {
  const std::string temporary = fileName + ".part";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (!file) {
    failure = {fileName, 0, "cannot create the file"};
    return false;
  }
  std::vector<png_byte> row(static_cast<std::size_t>((image.width + 1) / 2) + 1);
  bool written = WriteImage(file, image, row.data());
  // Closing flushes buffered bytes, so a full disk may show only here.
  if (std::fclose(file) != 0) written = false;
  if (!written || std::rename(temporary.c_str(), fileName.c_str()) != 0) {
    std::remove(temporary.c_str());
    failure = {fileName, 0, "cannot write the PNG file"};
    return false;
  }
  return true;
}

}  // namespace assets
