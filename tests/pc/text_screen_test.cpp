/*
 * Checks that scrolling moves whole rows inside a region and that blanking stays within its row.
 * Both tests start from a screen on which each row carries its own letter and attribute, so a row
 * that moved can be traced back to where it came from. The scroll test then reads all 25 rows back
 * as row numbers, with 0 for a blank row, and compares them with the number worked out from the
 * region and direction.
 */
#include "pc/text_screen.hpp"

#include <gtest/gtest.h>

namespace {

using pc::Cell;
using pc::TextScreen;

// Every row holds its own number as the character, in an attribute of its own.
TextScreen numberedRows() {
  TextScreen screen;
  for (int row = 1; row <= TextScreen::kRows; ++row) {
    for (int column = 1; column <= TextScreen::kColumns; ++column) {
      // Row 1 is filled with 'A' in attribute 1 and row 25 with 'Y' in attribute 25.
      screen.put(column, row,
                 Cell{static_cast<std::uint8_t>('A' + row - 1), static_cast<std::uint8_t>(row)});
    }
  }
  return screen;
}

// The row a row of numberedRows() now shows, or 0 when it is blank in `blankAttribute`.
int rowShown(const TextScreen& screen, int row, std::uint8_t blankAttribute) {
  const Cell first = screen.at(1, row);
  for (int column = 2; column <= TextScreen::kColumns; ++column) {
    // No expected value is negative, so a row that moved only in part fails the comparison.
    if (!(screen.at(column, row) == first)) return -1;  // mixed row
  }
  // A space in the wrong attribute is not taken as blank: it falls through and gives 32 - 65 + 1 =
  // -32.
  if (first == Cell{' ', blankAttribute}) return 0;
  return first.character - 'A' + 1;
}

struct ScrollCase {
  const char* name;
  bool up;
  int top, bottom;
};
// GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const ScrollCase& c, std::ostream* out) {
  *out << c.name;
}

class TextScreenScroll : public testing::TestWithParam<ScrollCase> {};

TEST_P(TextScreenScroll, MovesOnlyTheRegionAndBlanksItsFreedRow) {
  const ScrollCase& c = GetParam();
  TextScreen screen = numberedRows();
  // 0x1E is 30, above the row attributes 1 to 25, so the freed row cannot pass for a numbered one.
  constexpr std::uint8_t kBlank = 0x1E;
  if (c.up) {
    screen.scrollUp(c.top, c.bottom, kBlank);
  } else {
    screen.scrollDown(c.top, c.bottom, kBlank);
  }
  for (int row = 1; row <= TextScreen::kRows; ++row) {
    int expected = row;
    if (row >= c.top && row <= c.bottom) {
      // Up over 5 to 10: row 5 shows 6, row 9 shows 10 and row 10 is blank. In a region of one row
      // that row is just blanked.
      if (c.up) expected = row == c.bottom ? 0 : row + 1;
      if (!c.up) expected = row == c.top ? 0 : row - 1;
    }
    EXPECT_EQ(rowShown(screen, row, kBlank), expected) << "row " << row;
  }
}

INSTANTIATE_TEST_SUITE_P(Regions, TextScreenScroll,
                         testing::Values(ScrollCase{"UpRows1To24", true, 1, 24},
                                         ScrollCase{"UpWholeScreen", true, 1, 25},
                                         ScrollCase{"UpMiddle", true, 5, 10},
                                         ScrollCase{"UpOneRow", true, 7, 7},
                                         ScrollCase{"DownRows1To24", false, 1, 24},
                                         ScrollCase{"DownMiddle", false, 5, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextScreen, BlankClipsColumnsToTheRow) {
  TextScreen screen = numberedRows();
  screen.blank(3, -5, 2, 0x70);
  // Columns 79 to 200 must end at 80 and not run on into row 5.
  screen.blank(4, 79, 200, 0x70);
  EXPECT_EQ(screen.at(1, 3), (Cell{' ', 0x70}));
  EXPECT_EQ(screen.at(2, 3), (Cell{' ', 0x70}));
  EXPECT_EQ(screen.at(3, 3), (Cell{'C', 3}));
  EXPECT_EQ(screen.at(78, 4), (Cell{'D', 4}));
  EXPECT_EQ(screen.at(80, 4), (Cell{' ', 0x70}));
  EXPECT_EQ(screen.at(1, 5), (Cell{'E', 5}));  // the row after is untouched
}

}  // namespace
