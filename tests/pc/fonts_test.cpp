/*
 * Tests the two built-in fonts, 8 by 14 and 8 by 16, with one set of checks run once for each. The
 * checks read glyphs as rows of bits: first that characters have pixels at all, then that block
 * characters sit at their own codes.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "pc/font.hpp"

namespace {

struct FontCase {
  const char* name;
  // A pointer to the accessor, so the font is fetched inside the test and not while the table is
  // built.
  const pc::Font& (*font)();
  int height;
};
void PrintTo(const FontCase& c, std::ostream* out) {
  *out << c.name;
}

class BuiltinFont : public testing::TestWithParam<FontCase> {
 protected:
  const pc::Font& font() const { return GetParam().font(); }
  // One byte holds one pixel line, top line first, with the leftmost pixel in the highest bit: the
  // left half block is 0xF0.
  std::uint8_t row(std::uint8_t code, int line) const { return font().glyph(code)[line]; }
};

TEST_P(BuiltinFont, EveryCodeButTheBlankOnesHasAGlyph) {
  ASSERT_EQ(font().height, GetParam().height);
  for (int code = 0; code < 256; ++code) {
    bool anyPixel = false;
    for (int line = 0; line < font().height; ++line) anyPixel |= row(code, line) != 0;
    // Codes 0 and 255 may be blank but need not be; only the space is required to be empty.
    const bool blank = code == 0 || code == 32 || code == 255;
    if (!blank) {
      EXPECT_TRUE(anyPixel) << "code " << code;
    }
    if (code == 32) {
      EXPECT_FALSE(anyPixel) << "the space";
    }
  }
}

// Block characters fix where each glyph sits: a table in another order would not match them.
TEST_P(BuiltinFont, BlockCharactersFillTheirPartOfTheCell) {
  const int height = font().height;
  for (int line = 0; line < height; ++line) {
    EXPECT_EQ(row(0xDB, line), 0xFF) << "full block, line " << line;
    EXPECT_EQ(row(0xDD, line), 0xF0) << "left half block, line " << line;
    EXPECT_EQ(row(0xDE, line), 0x0F) << "right half block, line " << line;
  }
  EXPECT_EQ(row(0xDF, 0), 0xFF);  // upper half
  // Only the outermost lines are checked, so the test does not depend on where a font divides its
  // halves.
  EXPECT_EQ(row(0xDF, height - 1), 0x00);
  EXPECT_EQ(row(0xDC, 0), 0x00);  // lower half
  EXPECT_EQ(row(0xDC, height - 1), 0xFF);
  EXPECT_NE(std::memcmp(font().glyph('A'), font().glyph('B'), height), 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, BuiltinFont,
                         testing::Values(FontCase{"Font8x14", &pc::builtinFont8x14, 14},
                                         FontCase{"Font8x16", &pc::builtinFont8x16, 16}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
