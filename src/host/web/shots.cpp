// Pictures in the browser: there is no file for a PNG to go to, so a script's shot hands
// its picture to the page, which keeps it under the shot's name (the page's tests compare
// it with the headless program's PNG; the page's screenshot button makes PNGs itself).
#include <string>

#include "host/png.h"
#include "host/web/page.h"

namespace host::png {

bool Write(const std::string& path, const std::vector<std::uint8_t>& rgb, int width, int height) {
  if (width <= 0 || height <= 0 || rgb.size() != static_cast<std::size_t>(width) * height * 3)
    return false;
  std::string name = path.substr(path.rfind('/') + 1);
  if (name.size() > 4 && name.ends_with(".png")) name.resize(name.size() - 4);
  kelvo_page_shot(name.c_str(), rgb.data(), width, height);
  return true;
}

bool WriteIndexed(const std::string& path, const std::vector<std::uint8_t>& indices, int width,
                  int height, const std::array<Rgb, 16>& palette) {
  std::vector<std::uint8_t> rgb;
  rgb.reserve(indices.size() * 3);
  for (std::uint8_t i : indices) {
    const Rgb& c = palette[i & 15];
    rgb.insert(rgb.end(), {c.r, c.g, c.b});
  }
  return Write(path, rgb, width, height);
}

bool Read(const std::string&, std::vector<std::uint8_t>&, int&, int&) {
  return false;
}

}  // namespace host::png
