// The screen services: line ends, scrolling of rows 1 to 24, colours, and command output.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "renamer/platform/commands.hpp"
#include "renamer/platform/screen.hpp"
#include "renamer_test_support.hpp"

namespace renamer {
namespace {

using testing_support::RenamerTest;
using testing_support::rowText;
using testing_support::trimmedRow;
using testing_support::writeFile;

class ScreenServices : public RenamerTest {
 protected:
  // Cells are addressed as at(column, row), the reverse of moveCursor(row, column).
  const pc::TextScreen& text() const { return machine.text; }
};

TEST_F(ScreenServices, PrintLineScrollsRows1To24AndLeavesRow25) {
  moveCursor(25, 1);
  printText("STATUS ROW");
  moveCursor(1, 1);
  for (int line = 1; line <= 30; ++line) printLine("line " + std::to_string(line));

  // Line 24 was printed on row 24 and scrolled up; each later line did the same.
  for (int row = 1; row <= 23; ++row) {
    EXPECT_EQ(trimmedRow(text(), row), "line " + std::to_string(row + 7)) << "row " << row;
  }
  EXPECT_EQ(trimmedRow(text(), 24), "");
  EXPECT_EQ(trimmedRow(text(), 25), "STATUS ROW");
  EXPECT_EQ(text().cursorRow(), 24);
  EXPECT_EQ(text().cursorColumn(), 1);
}

// Only the second line end scrolls, which moves the two lines from rows 23 and 24 to 22 and 23;
// row 25 stays.
TEST_F(ScreenServices, ScrollingOnTheGraphicScreenMovesTextRowsToo) {
  setScreenMode(ScreenMode::graphic);
  moveCursor(25, 1);
  printText("STATUS");
  moveCursor(23, 1);
  printLine("first");
  printLine("second");  // on row 24: its line end scrolls
  EXPECT_EQ(testing_support::graphicText(machine.graphic, 22), "first");
  EXPECT_EQ(testing_support::graphicText(machine.graphic, 23), "second");
  EXPECT_EQ(testing_support::graphicText(machine.graphic, 24), "");
  EXPECT_EQ(testing_support::graphicText(machine.graphic, 25), "STATUS");
}

// A text reaching column 80, then "b": the rows it leaves.
struct FullRowCase {
  const char* name;
  int startRow;
  std::size_t length;
  bool asLine;  // printLine, else printText
  // Pairs of row number and expected text without trailing spaces; rows not listed are not
  // checked.
  std::vector<std::pair<int, std::string>> rows;
};
void PrintTo(const FullRowCase& c, std::ostream* out) {
  *out << c.name;
}

class FullRow : public ScreenServices, public ::testing::WithParamInterface<FullRowCase> {};

// Filling column 80 already moves on to the next row, so the line end of printLine must not add
// another. The "b" printed afterwards shows where the cursor really went.
TEST_P(FullRow, TakesOneLineEndNotTwo) {
  const FullRowCase& c = GetParam();
  moveCursor(c.startRow, 1);
  const std::string full(c.length, 'a');
  if (c.asLine) {
    printLine(full);
  } else {
    printText(full);
  }
  printText("b");
  for (const auto& [row, expected] : c.rows) {
    EXPECT_EQ(trimmedRow(text(), row), expected) << "row " << row;
  }
}

const std::string k80(80, 'a');

// On row 24 the single line end scrolls once, leaving the text on row 23 and "b" on row 24; a
// second one would push the text to row 22. With 81 characters the last "a" stands alone on row 4,
// so the line end counts and "b" lands on row 5. With 79, "b" still fits in column 80.
INSTANTIATE_TEST_SUITE_P(
    Cases, FullRow,
    testing::Values(
        FullRowCase{"LineOf80", 3, 80, true, {{3, k80}, {4, "b"}, {5, ""}}},
        FullRowCase{"TextOf80", 3, 80, false, {{3, k80}, {4, "b"}, {5, ""}}},
        FullRowCase{"LineOf80OnRow24", 24, 80, true, {{22, ""}, {23, k80}, {24, "b"}, {25, ""}}},
        FullRowCase{"TextOf80OnRow24", 24, 80, false, {{22, ""}, {23, k80}, {24, "b"}, {25, ""}}},
        FullRowCase{"LineOf81", 3, 81, true, {{3, k80}, {4, "a"}, {5, "b"}}},
        FullRowCase{"TextOf79", 3, 79, false, {{3, std::string(79, 'a') + "b"}, {4, ""}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Moving the cursor after a full row must cancel any line end still owed, or "c" would not land at
// row 10, column 5.
TEST_F(ScreenServices, FullRowThenMoveCursorStartsWhereMoved) {
  moveCursor(3, 1);
  printText(std::string(80, 'a'));
  moveCursor(10, 5);
  printText("c");
  EXPECT_EQ(text().at(5, 10).character, 'c');
  EXPECT_EQ(trimmedRow(text(), 4), "");
}

// An empty colour means that part of the attribute in `before` is kept.
struct ColourCase {
  const char* name;
  std::uint8_t before;
  std::optional<float> foreground, background;
  std::uint8_t after;
};
void PrintTo(const ColourCase& c, std::ostream* out) {
  *out << c.name;
}

class TextColours : public ScreenServices, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(TextColours, PrintedTextTakesTheColours) {
  const ColourCase& c = GetParam();
  // Set directly, so that the starting attribute does not depend on setColours itself.
  machine.text.currentAttribute = c.before;
  setColours(c.foreground, c.background);
  moveCursor(7, 7);
  printText("x");
  EXPECT_EQ(text().at(7, 7), (pc::Cell{'x', c.after}));
}

// The attribute holds the foreground in bits 0 to 3, the background in bits 4 to 6 and blink in
// bit 7. Foregrounds 16 to 31 are 0 to 15 with blink: 30 is 16 + 14, giving 0x8E. Background 3
// alone on 0x8E keeps the blink and the 14: 0x80 + 0x30 + 0x0E is 0xBE.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextColours,
    testing::Values(ColourCase{"RedKeepsBlackBackground", 0x07, 4, std::nullopt, 0x04},
                    ColourCase{"RedKeepsBlueBackground", 0x17, 4, std::nullopt, 0x14},
                    ColourCase{"ForegroundAndBackground", 0x07, 10, 0, 0x0A},
                    ColourCase{"BlinkingYellow", 0x07, 30, std::nullopt, 0x8E},
                    ColourCase{"BlinkingBlackOnWhite", 0x07, 16, 7, 0xF0},
                    ColourCase{"PlainColourEndsBlink", 0x8E, 14, std::nullopt, 0x0E},
                    ColourCase{"BackgroundAloneKeepsBlinkingForeground", 0x8E, std::nullopt, 3,
                               0xBE},
                    ColourCase{"LimitsAccepted", 0x00, 31, 7, 0xFF}),
    [](const auto& info) { return std::string(info.param.name); });

// On the graphic screen the background goes into palette entry 0 instead of the attribute, so it
// can take values such as 63.
TEST_F(ScreenServices, GraphicColoursSetTheTextAttributeAndTheBackgroundColourValue) {
  setScreenMode(ScreenMode::graphic);
  setColours(14, 3);
  EXPECT_EQ(machine.graphic.palette()[0], 3);
  moveCursor(2, 2);
  printText("\xDB");  // the full block: every pixel of the cell in the text attribute
  // Cells are 8 by 14 pixels, so row 2, column 2 spans x 8 to 15 and y 14 to 27; these are its
  // opposite corners.
  EXPECT_EQ(machine.graphic.pixel(8, 14), 14);
  EXPECT_EQ(machine.graphic.pixel(15, 27), 14);
  setColours(std::nullopt, 63);
  EXPECT_EQ(machine.graphic.palette()[0], 63);
  printText("\xDB");
  // The second block is in column 3, starting at x 16; its colour is still 14 because only the
  // background was changed.
  EXPECT_EQ(machine.graphic.pixel(16, 14), 14);
}

// graphicText marks empty cells before a character with '~', so an exact "G" or "H" also proves
// column 1.
TEST_F(ScreenServices, ModeSwitchAndClearPutTheCursorHome) {
  moveCursor(10, 10);
  setScreenMode(ScreenMode::graphic);
  EXPECT_EQ(screenMode(), ScreenMode::graphic);
  printText("G");
  EXPECT_EQ(testing_support::graphicText(machine.graphic, 1), "G");
  moveCursor(12, 40);
  clearScreen();
  printText("H");
  EXPECT_EQ(testing_support::graphicText(machine.graphic, 1), "H");
  EXPECT_EQ(testing_support::graphicText(machine.graphic, 12), "");
}

// Command output reaches the screen with the screen's own line ends and scrolling.
TEST_F(ScreenServices, CommandOutputGoesOnTheScreenFromTheCursor) {
  moveCursor(25, 1);
  printText("STATUS");
  moveCursor(5, 3);
  runCommand("del NOTHERE.TXT");
  // The two leading spaces are columns 1 and 2, left blank because the output began at column 3.
  EXPECT_EQ(trimmedRow(text(), 5), "  File not found");
  EXPECT_EQ(text().cursorRow(), 6);
  EXPECT_EQ(text().cursorColumn(), 1);

  writeFile("ONE.TXT", "1");
  // Starting on row 24 makes each line end of the listing scroll, while row 25 must keep its text.
  moveCursor(24, 1);
  runCommand("dir");
  bool summaryShown = false;
  // The summary is accepted on any scrolled row, so the test does not depend on how many lines
  // follow it.
  for (int row = 1; row <= 23; ++row) {
    summaryShown |= rowText(text(), row).find("file(s)") != std::string::npos;
  }
  EXPECT_TRUE(summaryShown);
  EXPECT_EQ(trimmedRow(text(), 24), "");
  EXPECT_EQ(trimmedRow(text(), 25), "STATUS");
}

}  // namespace
}  // namespace renamer
