// Text files for DOS readers: UTF-8 sources to code page 437 with CR LF line ends.
#pragma once

#include <cstdint>
#include <vector>

#include "assets/source.h"

namespace assets {

// The longest line a DOS screen of 80 columns shows without wrapping, with a margin.
inline constexpr std::size_t kDosTextColumns = 78;

// Every line in code page 437, each ended by CR LF; nothing follows the last line end.
// Fails naming the line for a character code page 437 cannot hold (control characters
// included), a tab, or a line longer than kDosTextColumns.
bool CompileDosText(const Source& source, std::vector<std::uint8_t>& bytes, Failure& failure);

}  // namespace assets
