/*
 * Tests drawing on the 640 by 350 graphic screen by reading its pixels back one at a time. Lines,
 * boxes and characters are drawn on a new screen, and the set of pixels found is compared with a
 * set built here by simple means or with the ideal geometry. Beside the pixels, the screen
 * remembers which character each text cell shows; the later tests check that drawing, painting and
 * scrolling keep this memory in step with the pixels.
 */
#include "pc/graphic_screen.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using pc::GraphicScreen;
using Pixel = std::pair<int, int>;  // x, y
using PixelSet = std::set<Pixel>;

constexpr int kWidth = GraphicScreen::kWidth;
constexpr int kHeight = GraphicScreen::kHeight;

class GraphicScreenTest : public testing::Test {
 protected:
  // Scans the whole screen, so pixels that landed in the wrong place are found too.
  PixelSet pixelsOf(std::uint8_t attribute) const {
    PixelSet found;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        if (screen->pixel(x, y) == attribute) found.insert({x, y});
      }
    }
    return found;
  }
  // Counts a pixel as drawn when its attribute is not 0, so anything painted in 0 looks untouched
  // to this helper.
  PixelSet drawn() const {
    PixelSet found;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        if (screen->pixel(x, y) != 0) found.insert({x, y});
      }
    }
    return found;
  }

  // googletest builds a new fixture for each test, so no drawing carries over; drawn() relies on a
  // new screen being all 0.
  std::unique_ptr<GraphicScreen> screen = std::make_unique<GraphicScreen>();
};

// Both ends are included, so rectangle(10, 20, 31, 20) is one line of 22 pixels.
PixelSet rectangle(int left, int top, int right, int bottom) {
  PixelSet result;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) result.insert({x, y});
  }
  return result;
}

// The corners are inserted twice, which a set ignores.
PixelSet outline(int left, int top, int right, int bottom) {
  PixelSet result;
  for (int x = left; x <= right; ++x) result.insert({x, top}), result.insert({x, bottom});
  for (int y = top; y <= bottom; ++y) result.insert({left, y}), result.insert({right, y});
  return result;
}

// Clips a finished shape pixel by pixel, so the expected part on the screen keeps the form of the
// whole.
PixelSet onScreen(const PixelSet& pixels) {
  PixelSet result;
  for (const auto& [x, y] : pixels) {
    if (x >= 0 && x < kWidth && y >= 0 && y < kHeight) result.insert({x, y});
  }
  return result;
}

// --- Lines -----------------------------------------------------------------------------------

struct LineCase {
  const char* name;
  double x1, y1, x2, y2;
};
void PrintTo(const LineCase& c, std::ostream* out) {
  *out << c.name;
}

// The fixture is already a googletest Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class LineTest : public GraphicScreenTest, public testing::WithParamInterface<LineCase> {};

// A line from the corners taken to the nearest pixel: one pixel per step along its longer axis,
// each within half a pixel of the ideal line, and only the part on the screen is drawn. Off-screen
// corners must not change the slope of what remains.
TEST_P(LineTest, DrawsTheNearestPixelsOfTheIdealLineClippedToTheScreen) {
  const LineCase& c = GetParam();
  screen->drawLine(c.x1, c.y1, c.x2, c.y2, 9);
  const PixelSet pixels = drawn();
  // Both sets being equal shows that no pixel was drawn in an attribute other than 9.
  ASSERT_EQ(pixels, pixelsOf(9));

  // The ideal line runs between rounded corners: FractionalCorners goes from 10,21 to 51,31, not
  // from 10.4,20.6 to 50.7,31.2.
  const int ax = std::lround(c.x1), ay = std::lround(c.y1);
  const int bx = std::lround(c.x2), by = std::lround(c.y2);
  // The longer axis is the one stepped along; when both are equal, x is taken.
  const bool alongX = std::abs(bx - ax) >= std::abs(by - ay);
  const int majorFrom = alongX ? std::min(ax, bx) : std::min(ay, by);
  const int majorTo = alongX ? std::max(ax, bx) : std::max(ay, by);
  // The unclipped corners set the slope. OffTopLeft runs from -100,-50 to 200,100, so at x = 0 the
  // ideal y is -50 + 150 * 100 / 300 = 0. The equality checks avoid a division by zero when both
  // ends are the same pixel.
  const auto ideal = [&](int major) {  // the minor coordinate of the ideal line at `major`
    if (alongX) return ax == bx ? ay : ay + double(by - ay) * (major - ax) / (bx - ax);
    return ay == by ? ax : ax + double(bx - ax) * (major - ay) / (by - ay);
  };

  for (const auto& [x, y] : pixels) {
    const int major = alongX ? x : y, minor = alongX ? y : x;
    EXPECT_GE(major, majorFrom);
    EXPECT_LE(major, majorTo);
    // Halfway between two pixels either one is accepted; the tiny extra allows for rounding in the
    // floating-point sum.
    EXPECT_LE(std::abs(minor - ideal(major)), 0.5 + 1e-9) << "pixel " << x << "," << y;
  }
  const int minorLimit = alongX ? kHeight : kWidth, majorLimit = alongX ? kWidth : kHeight;
  // Only steps on the screen can have a pixel, so the range is cut to it before counting.
  for (int major = std::max(majorFrom, 0); major <= std::min(majorTo, majorLimit - 1); ++major) {
    const double minor = ideal(major);
    if (minor < 1 || minor > minorLimit - 2) continue;  // near an edge either pixel may be off
    int count = 0;
    // The comparison adds 1 for each pixel at this step. Two would mean a doubled pixel, none a
    // gap.
    for (const auto& [x, y] : pixels) count += (alongX ? x : y) == major;
    EXPECT_EQ(count, 1) << "at " << (alongX ? "x " : "y ") << major;
  }
  // An end on the screen must be drawn exactly; an end off the screen is passed over.
  for (const Pixel& end : {Pixel{ax, ay}, Pixel{bx, by}}) {
    if (!onScreen({end}).empty()) {
      EXPECT_TRUE(pixels.count(end)) << "end " << end.first << "," << end.second;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Lines, LineTest,
                         testing::Values(LineCase{"Shallow", 0, 0, 40, 13},
                                         LineCase{"SteepBackwards", 100, 80, 90, 10},
                                         LineCase{"FractionalCorners", 10.4, 20.6, 50.7, 31.2},
                                         LineCase{"OffTopLeft", -100, -50, 200, 100},
                                         LineCase{"OffBottomRight", 600, 300, 700, 400},
                                         LineCase{"AcrossTheWholeRow", -50, 175, 700, 175},
                                         LineCase{"DownTheWholeColumn", 320, -10, 320, 449},
                                         LineCase{"SteepOffTheTop", 300.2, -40.4, 310.6, 60.3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GraphicScreenTest, FractionalLineCornersTakeTheNearestPixel) {
  // 20.4 and 19.6 both round to 20, so the line is flat; its ends round to 10 and 31.
  screen->drawLine(10.4, 20.4, 30.6, 19.6, 4);
  EXPECT_EQ(drawn(), rectangle(10, 20, 31, 20));
}

TEST_F(GraphicScreenTest, LineEntirelyOffTheScreenDrawsNothing) {
  // One line beyond the left and top, one beyond the right and one below; y = 350 is the first row
  // off the screen.
  screen->drawLine(-20, -20, -5, -1, 4);
  screen->drawLine(645, 10, 700, 340, 4);
  screen->drawLine(10, 350, 600, 449, 4);
  EXPECT_TRUE(drawn().empty());
}

// --- Boxes -----------------------------------------------------------------------------------

struct BoxCase {
  const char* name;
  bool filled;
  double x1, y1, x2, y2;
  PixelSet expected;
};
void PrintTo(const BoxCase& c, std::ostream* out) {
  *out << c.name;
}

class BoxTest : public GraphicScreenTest, public testing::WithParamInterface<BoxCase> {};

TEST_P(BoxTest, CoversTheRoundedRectangleClippedToTheScreen) {
  const BoxCase& c = GetParam();
  if (c.filled) {
    screen->fillBox(c.x1, c.y1, c.x2, c.y2, 12);
  } else {
    screen->drawBox(c.x1, c.y1, c.x2, c.y2, 12);
  }
  EXPECT_EQ(drawn(), c.expected);
  // Together with the check above, this shows that the box used attribute 12 alone.
  EXPECT_EQ(pixelsOf(12), c.expected);
}

// The screen's left, top and right edges: what a box reaching y = 449 leaves visible.
PixelSet edgesButTheBottom() {
  PixelSet result = rectangle(0, 0, kWidth - 1, 0);
  for (int y = 0; y < kHeight; ++y) result.insert({0, y}), result.insert({kWidth - 1, y});
  return result;
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, BoxTest,
    testing::Values(
        BoxCase{"OutlineFractional", false, 10.4, 20.6, 29.6, 40.4, outline(10, 21, 30, 40)},
        BoxCase{"OutlineCornersSwapped", false, 29.6, 40.4, 10.4, 20.6, outline(10, 21, 30, 40)},
        BoxCase{"OutlineReachingY449", false, 0, 0, 639, 449, edgesButTheBottom()},
        BoxCase{"OutlinePartlyOff", false, -10.3, 300, 20, 400.2,
                onScreen(outline(-10, 300, 20, 400))},
        BoxCase{"OutlineAroundTheScreen", false, -1, -1, 640, 350, PixelSet{}},
        BoxCase{"FillFractional", true, 10.6, 20.4, 12.4, 22.6, rectangle(11, 20, 12, 23)},
        BoxCase{"FillCornersSwapped", true, 12.4, 22.6, 10.6, 20.4, rectangle(11, 20, 12, 23)},
        BoxCase{"FillReachingY449", true, 0, 0, 639, 449, rectangle(0, 0, 639, 349)},
        BoxCase{"FillOffTheLeftAndBottom", true, -30.2, 340.7, 5.2, 500, rectangle(0, 341, 5, 349)},
        BoxCase{"FillEntirelyOff", true, 650, 10, 700, 20, PixelSet{}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Text cells ------------------------------------------------------------------------------

TEST_F(GraphicScreenTest, PaintCharacterPaintsTheWholeCellGlyphInTheAttributeRestInZero) {
  // The background is neither 0 nor 14, so a glyph pixel that was skipped would still show 5 and
  // fail.
  screen->fillBox(0, 0, kWidth - 1, kHeight - 1, 5);
  const pc::Font& font = pc::builtinFont8x14();
  for (const auto& [column, row] : {std::pair{10, 5}, std::pair{80, 25}, std::pair{1, 1}}) {
    screen->paintCharacter(column, row, 'A', 14, font);
    // Cells count from 1 and pixels from 0: cell 10,5 starts at 9 * 8 = 72 and 4 * 14 = 56.
    const int left = (column - 1) * 8, top = (row - 1) * 14;
    for (int line = 0; line < 14; ++line) {
      for (int bit = 0; bit < 8; ++bit) {
        const bool set = font.glyph('A')[line] & (0x80 >> bit);
        EXPECT_EQ(screen->pixel(left + bit, top + line), set ? 14 : 0)
            << "cell " << column << "," << row << " pixel " << bit << "," << line;
      }
    }
    EXPECT_TRUE(screen->textCell(column, row).intact);
    EXPECT_EQ(screen->textCell(column, row).character, 'A');
    EXPECT_EQ(screen->textCell(column, row).attribute, 14);
  }
  // Exactly the three cells changed; every other pixel keeps the fill.
  const PixelSet cells = [] {
    PixelSet all = rectangle(72, 56, 79, 69);
    all.merge(rectangle(632, 336, 639, 349));
    all.merge(rectangle(0, 0, 7, 13));
    return all;
  }();
  PixelSet outside = rectangle(0, 0, kWidth - 1, kHeight - 1);
  for (const Pixel& pixel : cells) outside.erase(pixel);
  // An assertion that stops at the first wrong pixel, since this loop visits over 200,000 of them.
  for (const Pixel& pixel : outside) ASSERT_EQ(screen->pixel(pixel.first, pixel.second), 5);
}

TEST_F(GraphicScreenTest, PaintedSpaceErasesTheCellToAttributeZero) {
  screen->fillBox(0, 0, 100, 100, 7);
  screen->paintCharacter(2, 2, ' ', 14, pc::builtinFont8x14());
  EXPECT_EQ(drawn(), [] {
    PixelSet rest = rectangle(0, 0, 100, 100);
    // Cell 2,2 covers x 8 to 15 and y 14 to 27. Painted in 0, it drops out of drawn().
    for (const Pixel& pixel : rectangle(8, 14, 15, 27)) rest.erase(pixel);
    return rest;
  }());
}

TEST_F(GraphicScreenTest, TextCellStaysIntactUntilAPixelIsDrawnOverIt) {
  const pc::Font& font = pc::builtinFont8x14();
  screen->paintCharacter(10, 5, 'A', 14, font);   // pixels x 72-79, y 56-69
  screen->paintCharacter(11, 5, 'B', 13, font);   // the cell to the right
  screen->paintCharacter(10, 6, 'C', 12, font);   // the cell below
  screen->paintCharacter(1, 5, 'D', 11, font);    // at the left edge
  screen->paintCharacter(80, 25, 'E', 10, font);  // the last cell

  // Nothing that stays off the screen or beside the cells breaks them.
  screen->drawLine(-5, 60, -1, 60, 3);
  screen->drawLine(640, 340, 700, 349, 3);
  // Ends at x = 71, right beside cell 10,6, and starts at y = 70, right below cell 1,5, so a bound
  // wrong by one would break either.
  screen->fillBox(0, 70, 71, 83, 3);
  screen->setPixel(-1, 56, 3);
  for (const auto& [column, row] :
       {std::pair{10, 5}, std::pair{11, 5}, std::pair{10, 6}, std::pair{1, 5}, std::pair{80, 25}}) {
    EXPECT_TRUE(screen->textCell(column, row).intact) << column << "," << row;
  }

  // A line of one pixel in the corner: the cell to the right starts at x = 80 and the cell below
  // at y = 70, so both must stay intact.
  screen->drawLine(79, 69, 79, 69, 3);  // the last pixel of cell 10,5
  EXPECT_FALSE(screen->textCell(10, 5).intact);
  EXPECT_TRUE(screen->textCell(11, 5).intact);
  EXPECT_TRUE(screen->textCell(10, 6).intact);
  EXPECT_EQ(screen->textCell(11, 5).character, 'B');
  EXPECT_EQ(screen->textCell(11, 5).attribute, 13);

  // Only the top side, at y = 340, crosses the last cell; the left side is at x = 600 and the
  // other two are off the screen.
  screen->drawBox(600, 340, 700, 400, 3);  // reaches into the last cell only partly
  EXPECT_FALSE(screen->textCell(80, 25).intact);

  // Painting a character again makes the cell intact, whatever was drawn over it before.
  screen->paintCharacter(10, 5, 'Z', 9, font);
  EXPECT_TRUE(screen->textCell(10, 5).intact);
  EXPECT_EQ(screen->textCell(10, 5).character, 'Z');
}

TEST_F(GraphicScreenTest, ScrollTextRowsMovesPixelsAndCellsUpAndBlanksTheBottomRow) {
  const pc::Font& font = pc::builtinFont8x14();
  // Row r: a bar of attribute r % 16 across its first pixel line, and letter r in column 2.
  for (int row = 1; row <= 25; ++row) {
    screen->paintCharacter(2, row, static_cast<std::uint8_t>('A' + row - 1), 15, font);
    // The bar starts at x = 40, clear of column 2, which ends at x = 15, so the letters stay
    // intact for the scroll.
    screen->drawLine(40, (row - 1) * 14, 600, (row - 1) * 14, static_cast<std::uint8_t>(row % 16));
  }
  // Keeps every pixel row by row, so pixel x,y is at index y * kWidth + x.
  std::vector<std::uint8_t> before;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) before.push_back(screen->pixel(x, y));
  }
  screen->scrollTextRows(1, 24);

  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const int row = y / 14 + 1;
      std::uint8_t expected = 0;
      // Rows 1 to 23 take the pixels 14 lines further down, row 24 stays at 0 as the blanked row,
      // and row 25 lies outside the region and keeps its own.
      if (row <= 23) expected = before[(y + 14) * kWidth + x];
      if (row == 25) expected = before[y * kWidth + x];
      ASSERT_EQ(screen->pixel(x, y), expected) << "pixel " << x << "," << y;
    }
  }
  // Row 2 held 'B' and row 24 held 'X'; each is now one row higher, while 'Y' in row 25 has not
  // moved.
  EXPECT_EQ(screen->textCell(2, 1).character, 'B');
  EXPECT_EQ(screen->textCell(2, 23).character, 'X');
  EXPECT_FALSE(screen->textCell(2, 24).intact);
  EXPECT_EQ(screen->textCell(2, 25).character, 'Y');
}

TEST_F(GraphicScreenTest, ScrollTextRowsOfAMiddleRegionLeavesTheOtherRows) {
  const pc::Font& font = pc::builtinFont8x14();
  for (int row = 1; row <= 25; ++row) {
    screen->paintCharacter(1, row, static_cast<std::uint8_t>('A' + row - 1), 15, font);
  }
  screen->scrollTextRows(5, 10);
  for (int row = 1; row <= 25; ++row) {
    char expected = static_cast<char>('A' + row - 1);
    // Row 5 now shows the 'F' of row 6, and row 9 the 'J' of row 10.
    if (row >= 5 && row < 10) expected = static_cast<char>('A' + row);
    if (row == 10) {
      // The row left free at the bottom of the region holds no character any more, so its cell is
      // not intact.
      EXPECT_FALSE(screen->textCell(1, row).intact);
      EXPECT_EQ(screen->pixel(3, (row - 1) * 14 + 5), 0);
      continue;
    }
    EXPECT_TRUE(screen->textCell(1, row).intact) << row;
    EXPECT_EQ(screen->textCell(1, row).character, expected) << row;
  }
}

}  // namespace
