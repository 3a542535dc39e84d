/*
 * Turns pixel buffers into PNG images and back through libpng. The writers check the buffer's size
 * first and then share one row writer, which fills either a temporary file that is renamed into
 * place or a stream in memory. Reading brings the formats it accepts to 8-bit RGB, three bytes a
 * pixel. Failures of libpng and of the file calls come back as false, and libpng's jumps end
 * inside the two row functions, so callers can still close their files.
 */
#include "host/png.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace host::png {
namespace {

// The libpng part of writing. libpng reports errors by a long jump back into this
// function, so it holds nothing that needs destroying: the rows are ready in rows.
bool WriteRows(std::FILE* file, int width, int height, int bitDepth, int colourType,
               const png_color* palette, int paletteSize, const png_byte* rows,
               std::size_t rowBytes) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // Has to stand before the first call that can fail: on an error libpng jumps back here and
  // setjmp returns nonzero. png and info are not changed after this point, so they are still valid
  // for the cleanup.
  if (!info || setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
               bitDepth, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // The palette must be set before png_write_info, which writes the chunks that precede the image
  // data.
  if (palette) png_set_PLTE(png, info, palette, paletteSize);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y)
    png_write_row(png, rows + static_cast<std::size_t>(y) * rowBytes);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// Needs height above 0 and rows holding exactly height rows of equal length, because the row
// length is worked out from the two. Callers see to both.
bool WriteFile(const std::string& path, int width, int height, int bitDepth, int colourType,
               const png_color* palette, int paletteSize, const std::vector<png_byte>& rows) {
  // A fresh file of our own beside the target (created exclusively, so never an existing
  // file or a link planted at the name), renamed into place once complete.
  std::string temporary = path + ".part-XXXXXX";
  // mkstemp replaces the X's in the string itself, so temporary then holds the real name. Lying
  // beside the target keeps the rename within one directory.
  const int fd = mkstemp(temporary.data());
  if (fd < 0) return false;
  // mkstemp gives the file to its owner alone; 0644 lets others read it. Until fdopen succeeds the
  // descriptor must be closed directly, afterwards fclose does it.
  std::FILE* file = fchmod(fd, 0644) == 0 ? fdopen(fd, "wb") : nullptr;
  if (!file) {
    close(fd);
    std::remove(temporary.c_str());
    return false;
  }
  const std::size_t rowBytes = rows.size() / static_cast<std::size_t>(height);
  bool written = WriteRows(file, width, height, bitDepth, colourType, palette, paletteSize,
                           rows.data(), rowBytes);
  // Buffered data may reach the disk only here, so a full disk can first show as a failing fclose.
  if (std::fclose(file) != 0) written = false;
  if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

// Multiplies in size_t, since the product could overflow an int. A larger buffer is accepted:
// 640x480 at 3 bytes needs at least 921600.
bool Fits(int width, int height, std::size_t size, std::size_t bytesPerPixel) {
  return width > 0 && height > 0 &&
         size >= static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * bytesPerPixel;
}

// The libpng part of reading, held to the same rule as WriteRows.
bool ReadRows(std::FILE* file, std::vector<std::uint8_t>& rgb, int& width, int& height) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  // These conversions bring 16-bit, alpha, palette and grey images to plain RGB. They must be set
  // before png_read_update_info, which makes the row length reported below include them.
  png_set_strip_16(png);
  png_set_strip_alpha(png);
  png_set_palette_to_rgb(png);
  png_set_gray_to_rgb(png);
  png_set_expand_gray_1_2_4_to_8(png);
  png_read_update_info(png, info);
  width = static_cast<int>(png_get_image_width(png, info));
  height = static_cast<int>(png_get_image_height(png, info));
  // Guards the buffer below, whose rows have exactly width * 3 bytes: 1920 for a width of 640.
  if (png_get_rowbytes(png, info) != static_cast<std::size_t>(width) * 3) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  rgb.assign(static_cast<std::size_t>(width) * height * 3, 0);
  for (int y = 0; y < height; ++y)
    png_read_row(png, rgb.data() + static_cast<std::size_t>(y) * width * 3, nullptr);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

// bytes is emptied first and filled only on full success, so it is empty after a failure.
bool Encode(const std::vector<std::uint8_t>& rgb, int width, int height,
            std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  if (!Fits(width, height, rgb.size(), 3)) return false;
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* file = open_memstream(&buffer, &size);
  if (!file) return false;
  const bool written = WriteRows(file, width, height, 8, PNG_COLOR_TYPE_RGB, nullptr, 0, rgb.data(),
                                 static_cast<std::size_t>(width) * 3);
  // The stream sets buffer and size when it is flushed or closed, so they are read only after
  // this. The buffer then belongs to the caller and is freed below.
  const bool closed = std::fclose(file) == 0;
  if (written && closed) bytes.assign(buffer, buffer + size);
  std::free(buffer);
  return written && closed;
}

bool Write(const std::string& path, const std::vector<std::uint8_t>& rgb, int width, int height) {
  if (!Fits(width, height, rgb.size(), 3)) return false;
  // Copies just the pixels needed, because WriteFile divides the size of rows by the height and
  // surplus bytes would falsify the row length.
  const std::vector<png_byte> rows(rgb.begin(),
                                   rgb.begin() + static_cast<std::ptrdiff_t>(width) * height * 3);
  return WriteFile(path, width, height, 8, PNG_COLOR_TYPE_RGB, nullptr, 0, rows);
}

bool WriteIndexed(const std::string& path, const std::vector<std::uint8_t>& indices, int width,
                  int height, const std::array<Rgb, 16>& palette) {
  if (!Fits(width, height, indices.size(), 1)) return false;
  // Two pixels a byte, the left one in the high half.
  const std::size_t rowBytes = static_cast<std::size_t>(width + 1) / 2;
  std::vector<png_byte> rows(rowBytes * static_cast<std::size_t>(height), 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Only the low four bits count, which keeps every index within the 16 colours. Neighbouring
      // pixels 3 and 10 become the byte 0x3A.
      const auto nibble =
          static_cast<png_byte>(indices[static_cast<std::size_t>(y) * width + x] & 15);
      rows[static_cast<std::size_t>(y) * rowBytes + x / 2] |=
          static_cast<png_byte>(x % 2 == 0 ? nibble << 4 : nibble);
    }
  png_color colours[16];
  for (int c = 0; c < 16; ++c) colours[c] = {palette[c].r, palette[c].g, palette[c].b};
  return WriteFile(path, width, height, 4, PNG_COLOR_TYPE_PALETTE, colours, 16, rows);
}

// On false, rgb, width and height may already have been changed and must not be used.
bool Read(const std::string& path, std::vector<std::uint8_t>& rgb, int& width, int& height) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  const bool read = ReadRows(file, rgb, width, height);
  std::fclose(file);
  return read;
}

}  // namespace host::png
