// The picture as it is shown: colour indices through the display start with the pointer
// drawn over them (640 x height), and the same through the palette as RGB bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host::machine {

int ShownHeight();
// Line y of the shown picture (kScreenWidth indices) into out.
void ShownLine(int y, std::uint8_t* out);
std::vector<std::uint8_t> ShownIndices();
std::vector<std::uint8_t> ShownRgb();
// Writes the shown picture as a PNG file; false when it cannot be written.
bool WriteShot(const std::string& path);

}  // namespace host::machine
