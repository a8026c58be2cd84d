#pragma once
// The player's own screen font, kept inside the program: 256 glyphs of 16 rows of 8 pixels.
// Glyph n is bytes 16n..16n+15, top row first, bit 7 the leftmost pixel. Codes 0, 32 and 255
// are blank; every other code has its usual PC character drawn in a hand-drawn style.

#include <array>
#include <cstdint>

namespace player {

extern const std::array<std::uint8_t, 4096> kFontTable;

}  // namespace player
