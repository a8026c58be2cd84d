/*
 * Builds RGB from a colour number's bits, dropping higher bits first so every int gives a colour.
 */
#include "pc/colours.hpp"

namespace pc {

Rgb textColour(int colour) {
  colour &= 15;
  if (colour == 6) return Rgb{0xAA, 0x55, 0x00};
  const std::uint8_t base = (colour & 8) ? 0x55 : 0x00;
  auto level = [&](int bit) {
    return static_cast<std::uint8_t>(base + ((colour & bit) ? 0xAA : 0));
  };
  return Rgb{level(4), level(2), level(1)};
}

Rgb colourValue(int value) {
  value &= 63;
  auto level = [&](int strong, int weak) {
    return static_cast<std::uint8_t>(((value & strong) ? 0xAA : 0) + ((value & weak) ? 0x55 : 0));
  };
  // Value 20 is 16 + 4: red 0xAA, green 0x55, blue 0, the same brown as text colour 6.
  return Rgb{level(4, 32), level(2, 16), level(1, 8)};
}

}  // namespace pc
