/*
 * Sets up Machine states by hand and checks the TerminalFrame that buildFrame makes of them, in
 * text mode and in graphic mode. Cells count from 1 as column, row, while graphic pixels count
 * from 0 as x, y. A frame shows the machine as it was when built, so a test that draws again
 * builds a second one.
 */
#include "pc/host/terminal/frame_builder.hpp"

#include <gtest/gtest.h>

#include "pc/colours.hpp"

namespace pc::terminal {
namespace {

TEST(FrameBuilder, CursorShapesBecomeTerminalCursors) {
  // Bit 0x20 of the start line hides the cursor whatever the other bits say, which the last two
  // cases show with different low bits.
  const struct {
    CursorShape shape;
    CursorStyle style;
  } cases[] = {
      {{6, 7}, CursorStyle::underline},  // normal
      {{7, 5}, CursorStyle::block},      // insert: start below end
      {{0, 7}, CursorStyle::block},      // tall
      {{0x20, 0}, CursorStyle::hidden}, {{0x26, 7}, CursorStyle::hidden},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cursorStyleFor(c.shape), c.style)
        << int{c.shape.startLine} << "-" << int{c.shape.endLine};
  }
}

TEST(FrameBuilder, TextCellsKeepTheirColoursAndCharacters) {
  Machine machine;
  // 0xB0 is the light shade block of code page 437, hence U+2591 in the frame.
  machine.text.at(3, 2) = Cell{0xB0, makeAttribute(14, 1, true)};
  machine.text.cursorColumn = 5;
  machine.text.cursorRow = 7;
  const TerminalFrame frame = buildFrame(machine);
  EXPECT_EQ(frame.at(3, 2), (TerminalCell{U'\u2591', textColour(14), textColour(1), true}));
  EXPECT_EQ(frame.cursor, (CursorView{CursorStyle::underline, 5, 7}));
  // The cursor in row 7 does not make that row used; the cell in row 2 does.
  EXPECT_EQ(frame.lastUsedRow(), 2);
}

// The renamer's title screen: a yellow border one pixel wide along the top, left and right of
// a blue screen, and a panel with a one-pixel light top edge. All of it must show.
TEST(FrameBuilder, OnePixelBordersShowOnEveryEdgeCell) {
  Machine machine;
  machine.setGraphicMode();
  GraphicScreen& graphic = machine.graphic;
  graphic.fillBox(0, 0, 639, 449, 1);
  // A text row is 14 pixels high here, so 25 rows end at y = 349 and the box's bottom edge at 449
  // shows in no cell.
  graphic.drawBox(0, 0, 639, 449, 14);
  graphic.fillBox(20, 20, 600, 100, 3);
  graphic.drawLine(20, 20, 600, 20, 11);
  const Rgb yellow = colourValue(graphic.palette[14]);
  const Rgb lightCyan = colourValue(graphic.palette[11]);
  const TerminalFrame frame = buildFrame(machine);

  for (int column = 1; column <= 80; ++column) {
    const TerminalCell& cell = frame.at(column, 1);
    ASSERT_EQ(cell.foreground, yellow) << column;
    // The upper half block carries the top edge in its foreground. In the two corners the side
    // edge colours the lower half as well, so the cell is a plain space.
    ASSERT_EQ(cell.character, column == 1 || column == 80 ? U' ' : U'\u2580') << column;
  }
  for (int row = 2; row <= 25; ++row) {
    ASSERT_EQ(frame.at(1, row), (TerminalCell{U' ', yellow, yellow, false})) << row;
    ASSERT_EQ(frame.at(80, row), (TerminalCell{U' ', yellow, yellow, false})) << row;
  }
  // The line runs from x = 20 in column 3 to x = 600 in column 76; the columns checked here lie
  // wholly under it.
  for (int column = 4; column <= 74; ++column) {
    ASSERT_EQ(frame.at(column, 2).foreground, lightCyan) << column;  // y = 20, upper half of row 2
  }
  EXPECT_EQ(frame.cursor.style, CursorStyle::hidden);
}

TEST(FrameBuilder, IntactTextOnTheGraphicScreenShowsAsCharacters) {
  Machine machine;
  machine.setGraphicMode();
  GraphicScreen& graphic = machine.graphic;
  // Remapped so that the expected colours, 0 on 3, can only come from a palette lookup and not
  // from the colour numbers 8 and 0.
  graphic.palette[0] = 3;
  graphic.palette[8] = 0;
  graphic.paintCharacter(10, 6, 'F', 8, builtinFont8x14());
  graphic.paintCharacter(11, 6, 'i', 8, builtinFont8x14());
  graphic.drawLine(72, 70, 87, 70, 14);  // across the top of both cells
  const TerminalFrame frame = buildFrame(machine);
  EXPECT_NE(frame.at(10, 6).character, U'F');
  // Repainting restores the pixels of this cell alone; the line still crosses the "i" beside it,
  // which therefore stays unrecognised.
  graphic.paintCharacter(10, 6, 'F', 8, builtinFont8x14());
  const TerminalFrame repainted = buildFrame(machine);
  EXPECT_EQ(repainted.at(10, 6), (TerminalCell{U'F', colourValue(0), colourValue(3), false}));
  EXPECT_NE(repainted.at(11, 6).character, U'i');
}

}  // namespace
}  // namespace pc::terminal
