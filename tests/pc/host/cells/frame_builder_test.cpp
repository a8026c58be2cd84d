/*
 * Checks how a machine's text or graphic screen becomes an 80 by 25 frame of terminal cells. Small
 * screens with known answers pin down cursor styles, colours, one-pixel borders and painted
 * letters. A seeded random run then compares two ways to the same frame: buildFrame from nothing,
 * and applyDamage on a kept frame. The second depends on order, since the damage record has to be
 * taken after the operations it covers and applied before the frames are compared.
 */
#include "pc/host/cells/frame_builder.hpp"

#include <gtest/gtest.h>

#include <random>

#include "pc/colours.hpp"

namespace pc::terminal {
namespace {

TEST(FrameBuilder, CursorShapesBecomeTerminalCursors) {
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
  machine.text.put(3, 2, Cell{0xB0, makeAttribute(14, 1, true)});
  machine.text.setCursor(5, 7);
  const TerminalFrame frame = buildFrame(machine);
  EXPECT_EQ(frame.at(3, 2), (TerminalCell{U'\u2591', textColour(14), textColour(1), true}));
  EXPECT_EQ(frame.cursor, (CursorView{CursorStyle::underline, 5, 7}));
  // The cursor stands on row 7, yet the last used row is 2: a cursor alone does not make a row
  // used.
  EXPECT_EQ(frame.lastUsedRow(), 2);
}

// The renamer's title screen: a yellow border one pixel wide along the top, left and right of
// a blue screen, and a panel with a one-pixel light top edge. All of it must show.
TEST(FrameBuilder, OnePixelBordersShowOnEveryEdgeCell) {
  Machine machine;
  machine.setGraphicMode();
  GraphicScreen& graphic = machine.graphic;
  // The 25 rows of 14 pixels cover y 0 to 349, so the bottom edge at y 449 falls below the frame,
  // which is why no bottom border is checked.
  graphic.fillBox(0, 0, 639, 449, 1);
  graphic.drawBox(0, 0, 639, 449, 14);
  graphic.fillBox(20, 20, 600, 100, 3);
  graphic.drawLine(20, 20, 600, 20, 11);
  const Rgb yellow = colourValue(graphic.palette()[14]);
  const Rgb lightCyan = colourValue(graphic.palette()[11]);
  const TerminalFrame frame = buildFrame(machine);

  for (int column = 1; column <= 80; ++column) {
    const TerminalCell& cell = frame.at(column, 1);
    ASSERT_EQ(cell.foreground, yellow) << column;
    // In the corner cells the side border fills both halves, giving a space on yellow. Between
    // them yellow has the upper half alone, hence the upper half block.
    ASSERT_EQ(cell.character, column == 1 || column == 80 ? U' ' : U'\u2580') << column;
  }
  for (int row = 2; row <= 25; ++row) {
    ASSERT_EQ(frame.at(1, row), (TerminalCell{U' ', yellow, yellow, false})) << row;
    ASSERT_EQ(frame.at(80, row), (TerminalCell{U' ', yellow, yellow, false})) << row;
  }
  // Cells are 8 pixels wide. Column 3 spans x 16 to 23 and holds the line's start at x 20, so the
  // check begins at column 4, which the line crosses in full.
  for (int column = 4; column <= 74; ++column) {
    ASSERT_EQ(frame.at(column, 2).foreground, lightCyan) << column;  // y = 20, upper half of row 2
  }
  EXPECT_EQ(frame.cursor.style, CursorStyle::hidden);
}

TEST(FrameBuilder, IntactTextOnTheGraphicScreenShowsAsCharacters) {
  Machine machine;
  machine.setGraphicMode();
  GraphicScreen& graphic = machine.graphic;
  // Attribute 0 now shows colour 3 and attribute 8 shows colour 0, so a frame that took attributes
  // for colours would fail the comparison below.
  graphic.setPaletteEntry(0, 3);
  graphic.setPaletteEntry(8, 0);
  graphic.paintCharacter(10, 6, 'F', 8, builtinFont8x14());
  graphic.paintCharacter(11, 6, 'i', 8, builtinFont8x14());
  graphic.drawLine(72, 70, 87, 70, 14);  // across the top of both cells
  const TerminalFrame frame = buildFrame(machine);
  EXPECT_NE(frame.at(10, 6).character, U'F');
  // Painting the letter again restores the cell that the line crossed; column 11 is left alone and
  // must stay a picture.
  graphic.paintCharacter(10, 6, 'F', 8, builtinFont8x14());
  const TerminalFrame repainted = buildFrame(machine);
  EXPECT_EQ(repainted.at(10, 6), (TerminalCell{U'F', colourValue(0), colourValue(3), false}));
  EXPECT_NE(repainted.at(11, 6).character, U'i');
}

// One random operation of the kind the programs use, on either screen.
void randomOperation(Machine& machine, std::mt19937& random) {
  // Both ends are included: pick(-3, 80) takes a remainder of 84 and adds -3. The remainder
  // becomes an int first, so that a negative lowest does not wrap round in unsigned arithmetic.
  const auto pick = [&](int lowest, int highest) {
    return lowest + static_cast<int>(random() % static_cast<unsigned>(highest - lowest + 1));
  };
  const auto attribute = [&] { return static_cast<std::uint8_t>(random() % 256); };
  switch (random() % 16) {
    case 0:
      machine.text.put(pick(1, 80), pick(1, 25), {attribute(), attribute()});
      break;
    case 1:
      machine.text.blank(pick(1, 25), pick(-3, 80), pick(1, 90), attribute());
      break;
    case 2:
      machine.text.scrollUp(pick(1, 12), pick(12, 25), attribute());
      break;
    case 3:
      machine.text.scrollDown(pick(1, 12), pick(12, 25), attribute());
      break;
    case 4:
      machine.text.setCursor(pick(1, 80), pick(1, 25));
      break;
    case 5:
      // Start lines from 32 to 40 carry the bit 0x20, so some of these shapes hide the cursor.
      machine.setCursorShape({static_cast<std::uint8_t>(pick(0, 40)), 7});
      break;
    case 6:
      machine.graphic.drawLine(pick(-50, 700), pick(-50, 400), pick(-50, 700), pick(-50, 400),
                               static_cast<std::uint8_t>(pick(0, 15)));
      break;
    case 7:
      machine.graphic.fillBox(pick(-50, 700), pick(-50, 400), pick(-50, 700), pick(-50, 400),
                              static_cast<std::uint8_t>(pick(0, 15)));
      break;
    case 8:
      machine.graphic.drawBox(pick(0, 639), pick(0, 349), pick(0, 639), pick(0, 349),
                              static_cast<std::uint8_t>(pick(0, 15)));
      break;
    case 9:
    case 10:
      machine.graphic.paintCharacter(pick(1, 80), pick(1, 25), attribute(),
                                     static_cast<std::uint8_t>(pick(0, 15)), builtinFont8x14());
      break;
    case 11:
      machine.graphic.setPaletteEntry(pick(0, 15), static_cast<std::uint8_t>(pick(0, 63)));
      break;
    case 12:
      machine.graphic.scrollTextRows(pick(1, 12), pick(12, 24));
      break;
    case 13:
      machine.graphic.setPixel(pick(0, 639), pick(0, 349), static_cast<std::uint8_t>(pick(0, 15)));
      break;
    case 14:
      // A fill wipes out what earlier steps built up, so it comes in about 1 of 64 operations.
      if (random() % 4 == 0) machine.text.fill(attribute());
      break;
    default:
      if (random() % 3 != 0) break;
      if (machine.mode() == VideoMode::text) {
        machine.setGraphicMode();
      } else {
        machine.setTextMode();
      }
  }
}

// The frame the terminal host keeps, brought up to date from the damage record after a few
// operations at a time, is the frame a full rebuild makes.
TEST(FrameBuilder, FramesFromTheDamageRecordMatchAFullRebuild) {
  for (unsigned seed = 1; seed <= 10; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    Machine machine;
    if (seed % 2 == 0) machine.setGraphicMode();
    TerminalFrame kept = buildFrame(machine);
    // The kept frame already shows all that happened so far, so this record is thrown away.
    machine.takeDamage();
    for (int step = 0; step < 80; ++step) {
      // Zero operations is a case of its own: the kept frame must survive a record with nothing
      // new in it.
      const int operations = static_cast<int>(random() % 5);
      for (int i = 0; i < operations; ++i) randomOperation(machine, random);
      applyDamage(machine, machine.takeDamage(), kept);
      const TerminalFrame rebuilt = buildFrame(machine);
      for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
          ASSERT_EQ(kept.at(column, row), rebuilt.at(column, row))
              << "step " << step << " column " << column << " row " << row;
        }
      }
      ASSERT_EQ(kept.cursor, rebuilt.cursor) << "step " << step;
    }
  }
}

}  // namespace
}  // namespace pc::terminal
