/*
 * Checks how the 8 by 14 pixels of a cell are reduced to two attributes, one for the upper seven
 * rows and one for the lower seven. The table describes each cell as a fill with rows and columns
 * over it. chooseHalfBlocks has to prefer a line one pixel thick to the area around it, but take
 * the majority where the parts are thicker.
 */
#include "pc/host/cells/half_blocks.hpp"

#include <gtest/gtest.h>

#include <initializer_list>

namespace pc::terminal {
namespace {

// Builds a cell's pixels: a fill, then rows and columns of other attributes over it.
struct Pattern {
  std::uint8_t fill;
  // An initializer_list refers to its elements without owning them, so a Pattern has to be used
  // within the scope of the table that defines it.
  std::initializer_list<std::pair<int, std::uint8_t>> rows = {};     // pixel row, attribute
  std::initializer_list<std::pair<int, std::uint8_t>> columns = {};  // pixel column, attribute

  CellPixels pixels() const {
    CellPixels cell;
    cell.fill(fill);
    for (const auto& [x, attribute] : columns) {
      for (int y = 0; y < kCellHeight; ++y) cell[y * kCellWidth + x] = attribute;
    }
    // Rows go on after the columns and win where they cross. The last case of the table needs
    // this: its white row spans the full width of the upper half.
    for (const auto& [y, attribute] : rows) {
      for (int x = 0; x < kCellWidth; ++x) cell[y * kCellWidth + x] = attribute;
    }
    return cell;
  }
};

constexpr std::uint8_t kBlack = 0, kBlue = 1, kCyan = 3, kLightCyan = 11, kYellow = 14, kWhite = 15;

struct Case {
  const char* name;
  Pattern pattern;
  HalfBlockAttributes expected;
};

// A half has 56 pixels. One row of 8 black ones wins over 48 cyan ones as a line; two rows, 16
// pixels, count as an area and lose to 40 blue ones.
TEST(HalfBlocks, ThinLinesStayVisibleAndAreasTakeTheirMajority) {
  const Case cases[] = {
      {"one attribute", {kBlue}, {kBlue, kBlue}},
      {"border on the cell's top row", {kBlue, {{0, kYellow}}}, {kYellow, kBlue}},
      {"border on the cell's bottom row", {kBlue, {{13, kYellow}}}, {kBlue, kYellow}},
      {"border on the left column", {kBlue, {}, {{0, kYellow}}}, {kYellow, kYellow}},
      {"border on the right column", {kBlue, {}, {{7, kYellow}}}, {kYellow, kYellow}},
      {"line inside the upper half", {kCyan, {{3, kLightCyan}}}, {kLightCyan, kCyan}},
      {"line on the last row of the upper half", {kCyan, {{6, kBlack}}}, {kBlack, kCyan}},
      {"line on the first row of the lower half", {kCyan, {{7, kBlack}}}, {kCyan, kBlack}},
      {"bevel edge: a column inside the cell",
       {kBlue, {}, {{4, kLightCyan}}},
       {kLightCyan, kLightCyan}},
      {"a band two rows thick is an area", {kBlue, {{5, kBlack}, {6, kBlack}}}, {kBlue, kBlue}},
      {"a band across both halves is an area",
       {kBlue, {{5, kBlack}, {6, kBlack}, {7, kBlack}, {8, kBlack}}},
       {kBlue, kBlue}},
      {"shadow band: two columns of the fill beyond it are no line",
       {kBlack, {}, {{6, kBlue}, {7, kBlue}}},
       {kBlack, kBlack}},
      {"majority of two areas",
       {kBlue, {}, {{0, kCyan}, {1, kCyan}, {2, kCyan}, {3, kCyan}, {4, kCyan}}},
       {kCyan, kCyan}},
      {"a line inside the cell wins over one on its edge",
       {kBlue, {}, {{6, kWhite}, {7, kCyan}}},
       {kWhite, kWhite}},
      {"frame corner: a line in each half", {kCyan, {{2, kWhite}, {11, kBlack}}}, {kWhite, kBlack}},
      {"line over a vertical border: the row crosses the half",
       {kBlue, {{3, kWhite}}, {{0, kYellow}}},
       {kWhite, kYellow}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(chooseHalfBlocks(c.pattern.pixels()), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace pc::terminal
