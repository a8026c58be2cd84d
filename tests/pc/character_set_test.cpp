/*
 * Tests the two conversions between PC character codes and Unicode, first against each other and
 * then against fixed pairs. The round trip shows that no two of the codes it tries share a
 * character, and the space test settles the codes that do. The cases share no state and can run in
 * any order.
 */
#include <gtest/gtest.h>

#include "pc/cp437.hpp"

namespace {

using pc::cp437ToUnicode;
using pc::unicodeToCp437;

TEST(CharacterSet, EveryShownCodeRoundTripsThroughUnicode) {
  for (int code = 1; code <= 254; ++code) {
    // Codes 0, 32 and 255 all convert to a space, which can lead back to just one of them, so the
    // loop covers 1 to 254 without 32.
    if (code == 32) continue;
    const char32_t shown = cp437ToUnicode(static_cast<std::uint8_t>(code));
    EXPECT_NE(shown, U' ') << "code " << code;
    EXPECT_EQ(unicodeToCp437(shown), std::optional<std::uint8_t>(code)) << "code " << code;
  }
}

TEST(CharacterSet, CodesWithoutAGlyphShowAsASpace) {
  for (const int code : {0, 32, 255}) {
    EXPECT_EQ(cp437ToUnicode(static_cast<std::uint8_t>(code)), U' ') << "code " << code;
  }
  // Of the three codes that show as a space, the way back must pick 32.
  EXPECT_EQ(unicodeToCp437(U' '), 32);
  EXPECT_EQ(unicodeToCp437(U'\u4E00'), std::nullopt);
  EXPECT_EQ(unicodeToCp437(U'\u20AC'), std::nullopt);  // the euro sign came after the PC
}

// Points through the whole table: a table shifted by one would still round-trip.
TEST(CharacterSet, CodesStandForTheirUnicodeCharacters) {
  const std::pair<int, char32_t> known[] = {
      {0x01, U'\u263A'}, {0x0E, U'\u266B'}, {0x10, U'\u25BA'}, {0x14, U'\u00B6'}, {0x15, U'\u00A7'},
      {0x1F, U'\u25BC'}, {'A', U'A'},       {'~', U'~'},       {0x7F, U'\u2302'}, {0x80, U'\u00C7'},
      {0x9B, U'\u00A2'}, {0x9F, U'\u0192'}, {0xA8, U'\u00BF'}, {0xB0, U'\u2591'}, {0xB3, U'\u2502'},
      {0xC4, U'\u2500'}, {0xC9, U'\u2554'}, {0xCD, U'\u2550'}, {0xDB, U'\u2588'}, {0xDF, U'\u2580'},
      {0xE0, U'\u03B1'}, {0xE1, U'\u00DF'}, {0xEC, U'\u221E'}, {0xF8, U'\u00B0'}, {0xFB, U'\u221A'},
      {0xFE, U'\u25A0'}};
  for (const auto& [code, character] : known) {
    EXPECT_EQ(cp437ToUnicode(static_cast<std::uint8_t>(code)), character) << "code " << code;
  }
}

}  // namespace
