#pragma once
// The PC's colours as RGB: the 16 text colours and the 64 colour values of the graphic palette.

#include <cstdint>

namespace pc {

struct Rgb {
  std::uint8_t red = 0, green = 0, blue = 0;
  bool operator==(const Rgb&) const = default;
};

// Text colour 0-15 (6 is brown, not dark yellow).
Rgb textColour(int colour);
// Graphic colour value 0-63: bits 2, 1, 0 the strong red, green, blue; bits 5, 4, 3 the weak ones.
Rgb colourValue(int value);

}  // namespace pc
