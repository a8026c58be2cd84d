#pragma once
// Screen fonts: 256 glyphs of 8 pixels by `height` rows, bit 7 the leftmost pixel.

#include <array>
#include <cstdint>

namespace pc {

struct Font {
  int height = 16;
  std::array<std::uint8_t, 256 * 16> rows{};  // glyph n starts at n * height

  const std::uint8_t* glyph(std::uint8_t code) const { return rows.data() + code * height; }
  bool operator==(const Font&) const = default;
};

// The display's built-in fonts, converted at build time from the system's VGA console fonts:
// 8x14 for the graphic screen's text cells, 8x16 for the text screen.
const Font& builtinFont8x14();
const Font& builtinFont8x16();

}  // namespace pc
