/*
 * Pins the RGB values behind the two colour tables of the PC, the six-bit graphic colour values
 * and the 16 text colours. The last test joins them: it sends each attribute through the standard
 * palette and expects the text colour of the same number.
 */
#include "pc/colours.hpp"

#include <gtest/gtest.h>

#include "pc/graphic_screen.hpp"

namespace {

// The casts keep the low eight bits of each shift: 0xAA5500 gives 0xAA, then 0xAA55 cut to 0x55,
// then 0x00.
constexpr pc::Rgb rgb(std::uint32_t hex) {
  return {static_cast<std::uint8_t>(hex >> 16), static_cast<std::uint8_t>(hex >> 8),
          static_cast<std::uint8_t>(hex)};
}

TEST(Colours, GraphicColourValues) {
  // Bits 0 to 2 add 0xAA to blue, green and red, bits 3 to 5 add 0x55: 38 is 32 + 4 + 2, so red is
  // 0xFF and green 0xAA.
  const std::pair<int, std::uint32_t> table[] = {{0, 0x000000},  {1, 0x0000AA},  {2, 0x00AA00},
                                                 {4, 0xAA0000},  {7, 0xAAAAAA},  {20, 0xAA5500},
                                                 {56, 0x555555}, {57, 0x5555FF}, {62, 0xFFFF55},
                                                 {63, 0xFFFFFF}, {8, 0x000055},  {38, 0xFFAA00}};
  for (const auto& [value, hex] : table) {
    EXPECT_EQ(pc::colourValue(value), rgb(hex)) << "colour value " << value;
  }
}

TEST(Colours, TextColours) {
  const std::pair<int, std::uint32_t> table[] = {{0, 0x000000},  {1, 0x0000AA}, {4, 0xAA0000},
                                                 {6, 0xAA5500},  {7, 0xAAAAAA}, {8, 0x555555},
                                                 {14, 0xFFFF55}, {15, 0xFFFFFF}};
  for (const auto& [colour, hex] : table) {
    EXPECT_EQ(pc::textColour(colour), rgb(hex)) << "text colour " << colour;
  }
}

// On entering the graphic screen its 16 attributes look like the 16 text colours.
TEST(Colours, StandardPaletteShowsTheTextColours) {
  for (int attribute = 0; attribute < 16; ++attribute) {
    EXPECT_EQ(pc::colourValue(pc::kStandardPalette[attribute]), pc::textColour(attribute))
        << "attribute " << attribute;
  }
}

}  // namespace
