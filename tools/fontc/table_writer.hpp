#pragma once
// Writes the font table as the C++ definition of player::kFontTable.

#include <ostream>

#include "tools/fontc/font_source.hpp"

namespace fontc {

// One line of 16 bytes per glyph, each line tagged with its code.
void writeTableSource(const FontTable& table, std::ostream& out);

}  // namespace fontc
