#include "player/font/stored_font.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

using Glyph = std::array<std::uint8_t, 16>;

Glyph glyphOf(int code) {
  Glyph glyph{};
  std::copy_n(player::kFontTable.begin() + code * 16, 16, glyph.begin());
  return glyph;
}

bool isBlank(const Glyph& glyph) {
  return std::all_of(glyph.begin(), glyph.end(), [](std::uint8_t row) { return row == 0; });
}

TEST(StoredFont, TellingGlyphsAreExact) {
  const struct {
    int code;
    Glyph rows;
  } cases[] = {
      {1,
       {0x00, 0x00, 0x7E, 0x43, 0xC1, 0xB5, 0x81, 0xA5, 0x9D, 0xD9, 0x63, 0x3E, 0x00, 0x00, 0x00,
        0x00}},
      {65,
       {0x00, 0x00, 0x00, 0x10, 0x18, 0x38, 0x2C, 0x24, 0x2E, 0x7A, 0x42, 0x43, 0xC1, 0x80, 0x00,
        0x00}},
      {205,
       {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00}},
      {219,
       {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
        0xFF}},
  };
  for (const auto& c : cases) EXPECT_EQ(glyphOf(c.code), c.rows) << "glyph " << c.code;
}

TEST(StoredFont, OnlyNullSpaceAndCode255AreBlank) {
  for (int code = 0; code < 256; ++code) {
    const bool shouldBeBlank = code == 0 || code == 32 || code == 255;
    EXPECT_EQ(isBlank(glyphOf(code)), shouldBeBlank) << "glyph " << code;
  }
}

// Which cell edges a line-drawing glyph's arms reach, and which they must leave alone.
struct Edges {
  bool top, bottom, left, right;
};

Edges edgesTouched(const Glyph& glyph) {
  Edges edges{glyph[0] != 0, glyph[15] != 0, false, false};
  for (std::uint8_t row : glyph) {
    edges.left = edges.left || (row & 0x80) != 0;
    edges.right = edges.right || (row & 0x01) != 0;
  }
  return edges;
}

TEST(StoredFont, LineAndBlockGlyphsReachTheirEdges) {
  const struct {
    int code;
    Edges edges;
  } cases[] = {
      {179, {true, true, false, false}},  // single vertical
      {186, {true, true, false, false}},  // double vertical
      {196, {false, false, true, true}},  // single horizontal
      {205, {false, false, true, true}},  // double horizontal
      {197, {true, true, true, true}},    // single cross
      {206, {true, true, true, true}},    // double cross
      {218, {false, true, false, true}},  // single top-left corner
      {191, {false, true, true, false}},  // single top-right corner
      {192, {true, false, false, true}},  // single bottom-left corner
      {217, {true, false, true, false}},  // single bottom-right corner
      {201, {false, true, false, true}},  // double top-left corner
      {188, {true, false, true, false}},  // double bottom-right corner
      {180, {true, true, true, false}},   // single vertical with a left arm
      {204, {true, true, false, true}},   // double vertical with a right arm
      {209, {false, true, true, true}},   // double horizontal with a single arm down
      {208, {true, false, true, true}},   // single horizontal with a double arm up
      {220, {false, true, true, true}},   // lower half block
      {223, {true, false, true, true}},   // upper half block
      {221, {true, true, true, false}},   // left half block
      {222, {true, true, false, true}},   // right half block
  };
  for (const auto& c : cases) {
    const Edges got = edgesTouched(glyphOf(c.code));
    EXPECT_EQ(got.top, c.edges.top) << "glyph " << c.code << " top";
    EXPECT_EQ(got.bottom, c.edges.bottom) << "glyph " << c.code << " bottom";
    EXPECT_EQ(got.left, c.edges.left) << "glyph " << c.code << " left";
    EXPECT_EQ(got.right, c.edges.right) << "glyph " << c.code << " right";
  }
}

// Neighbouring line-drawing cells only join if every glyph puts an arm at the same place on
// the edge: vertical arms on the same columns of rows 0 and 15, horizontal arms on the same rows
// of the outer columns. Single and thick strokes each have one position.
TEST(StoredFont, LineDrawingArmsMeetAtTheSamePlaces) {
  const std::uint8_t singleColumn = glyphOf(179)[0];
  const std::uint8_t thickColumns = glyphOf(186)[0];
  auto rowsAtColumn = [](const Glyph& glyph, std::uint8_t mask) {
    std::uint16_t rows = 0;
    for (int r = 0; r < 16; ++r)
      if (glyph[r] & mask) rows |= static_cast<std::uint16_t>(1u << r);
    return rows;
  };
  const std::uint16_t singleRows = rowsAtColumn(glyphOf(196), 0x80);
  const std::uint16_t thickRows = rowsAtColumn(glyphOf(205), 0x80);
  ASSERT_NE(singleColumn, thickColumns);
  ASSERT_NE(singleRows, thickRows);

  for (int code = 179; code <= 218; ++code) {
    const Glyph glyph = glyphOf(code);
    for (std::uint8_t edgeRow : {glyph[0], glyph[15]}) {
      if (edgeRow != 0) {
        EXPECT_TRUE(edgeRow == singleColumn || edgeRow == thickColumns) << "glyph " << code;
      }
    }
    for (std::uint8_t mask : {std::uint8_t{0x80}, std::uint8_t{0x01}}) {
      const std::uint16_t rows = rowsAtColumn(glyph, mask);
      if (rows != 0) {
        EXPECT_TRUE(rows == singleRows || rows == thickRows) << "glyph " << code;
      }
    }
  }
}

}  // namespace
