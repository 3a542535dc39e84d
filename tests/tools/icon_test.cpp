// The program's icon: drawn on a clear background, centred at sizes that are no multiple
// of its own, and its PNG and SVG files clear where the icon is.
#include <png.h>

#include <cstdio>
#include <memory>
#include <regex>

#include "assets/gallery.h"
#include "support/helpers.h"
#include "tools_support.h"

namespace {

// A failed render is reported with EXPECT, not ASSERT, because a function that returns a value
// cannot use ASSERT; the caller still gets whatever icon holds and must check its size before
// reading pixels.
assets::IndexedImage BuiltIcon() {
  assets::IndexedImage icon;
  assets::Failure failure;
  EXPECT_TRUE(assets::RenderIcon(FileBytes(DataPath("KPICT.VGA")), "KPICT.VGA", icon, failure))
      << assets::Describe(failure);
  return icon;
}

// Pixels lie row by row, one byte each, so (31, 31) in a picture 32 wide is index 31 * 32 + 31 =
// 1023. Nothing is checked here: x and y must lie inside the image.
std::uint8_t At(const assets::IndexedImage& image, int x, int y) {
  return image.pixels[static_cast<std::size_t>(y * image.width + x)];
}

TEST(Icon, TheBackgroundIsClearAndTheArtIsCentredAtEverySize) {
  const assets::IndexedImage icon = BuiltIcon();
  ASSERT_EQ(icon.width, assets::kIconSize);
  int drawn = 0;
  for (std::uint8_t pixel : icon.pixels) drawn += pixel != assets::kIconClear;
  EXPECT_EQ(At(icon, 0, 0), assets::kIconClear);
  EXPECT_EQ(At(icon, 31, 31), assets::kIconClear);
  // The art has to cover more than 100 pixels but fewer than 512, half of the 1024, so neither an
  // empty nor a filled picture passes.
  EXPECT_GT(drawn, 100);
  EXPECT_LT(drawn, 32 * 32 / 2);
  // size, the art's factor, its offset from the edge
  for (auto [size, factor, offset] : {std::tuple{32, 1, 0}, {48, 1, 8}, {64, 2, 0}, {100, 3, 2}}) {
    SCOPED_TRACE(size);
    const assets::IndexedImage sized = assets::IconAtSize(icon, size);
    ASSERT_EQ(sized.width, size);
    ASSERT_EQ(sized.height, size);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        // Integer division rounds towards zero, so at size 100 (factor 3, offset 2) x = 1 would
        // also give column 0; hence the separate test of x against the offset. At the other end x
        // = 98 gives 96 / 3 = 32, the first column past the art.
        const int ix = (x - offset) / factor, iy = (y - offset) / factor;
        const bool inside = x >= offset && y >= offset && ix < 32 && iy < 32;
        ASSERT_EQ(At(sized, x, y), inside ? At(icon, ix, iy) : assets::kIconClear) << x << "," << y;
      }
  }
}

TEST(Icon, ThePngHoldsAnAlphaChannelClearWhereTheIconIs) {
  const assets::IndexedImage icon = assets::IconAtSize(BuiltIcon(), 48);
  kelvo_test::ScratchDirectory dir;
  const std::string path = dir.path() + "/icon.png";
  assets::Failure failure;
  ASSERT_TRUE(assets::WriteIconPng(path, icon, failure)) << assets::Describe(failure);

  // The owner closes the file on every way out, also when an ASSERT returns early, and before dir
  // is destroyed, because locals go in reverse order.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                       &std::fclose);
  ASSERT_TRUE(file);
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // With no error handlers given, libpng reports a read error by jumping back to this point, where
  // setjmp then returns non-zero and the test fails.
  ASSERT_FALSE(setjmp(png_jmpbuf(png)));
  png_init_io(png, file.get());
  png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  EXPECT_EQ(png_get_image_width(png, info), 48u);
  EXPECT_EQ(png_get_color_type(png, info), PNG_COLOR_TYPE_RGBA);
  png_bytepp rows = png_get_rows(png, info);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x) {
      // Each pixel takes four bytes, red, green, blue and alpha, so p[3] is the alpha value. The
      // colour is compared only where the pixel is opaque.
      const png_byte* p = rows[y] + 4 * x;
      const std::uint8_t index = At(icon, x, y);
      ASSERT_EQ(p[3], index == assets::kIconClear ? 0 : 255) << x << "," << y;
      if (index == assets::kIconClear) continue;
      const host::Rgb colour = host::DefaultColour(index);
      ASSERT_EQ((std::tuple{p[0], p[1], p[2]}), (std::tuple{colour.r, colour.g, colour.b}));
    }
  png_destroy_read_struct(&png, &info, nullptr);
}

TEST(Icon, TheSvgCoversExactlyTheDrawnPixelsInTheirColours) {
  const assets::IndexedImage icon = BuiltIcon();
  const std::string svg = assets::IconSvg(icon);
  EXPECT_NE(svg.find("viewBox=\"0 0 32 32\""), std::string::npos);
  // Starts all clear and is painted rectangle by rectangle; a drawn pixel that no rectangle covers
  // stays clear and shows up in the final comparison.
  std::vector<std::uint8_t> covered(icon.pixels.size(), assets::kIconClear);
  const std::regex rect(
      "<rect x=\"(\\d+)\" y=\"(\\d+)\" width=\"(\\d+)\" height=\"1\" fill=\"#([0-9a-f]{6})\"/>");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), rect); it != std::sregex_iterator();
       ++it) {
    const int x = std::stoi((*it)[1]), y = std::stoi((*it)[2]), width = std::stoi((*it)[3]);
    const unsigned long rgb = std::stoul((*it)[4], nullptr, 16);
    for (int c = x; c < x + width; ++c) {
      const std::size_t i = static_cast<std::size_t>(y * icon.width + c);
      ASSERT_LT(i, covered.size());
      ASSERT_EQ(covered[i], assets::kIconClear) << "pixel covered twice: " << c << "," << y;
      const host::Rgb colour = host::DefaultColour(icon.pixels[i] & 15);
      // The fill is read as one hexadecimal number with red in the top byte, so ff8000 equals 255
      // << 16 | 128 << 8 | 0.
      ASSERT_EQ(rgb, (unsigned long)(colour.r << 16 | colour.g << 8 | colour.b)) << c << "," << y;
      covered[i] = icon.pixels[i];
    }
  }
  EXPECT_EQ(covered, icon.pixels);
}

}  // namespace
