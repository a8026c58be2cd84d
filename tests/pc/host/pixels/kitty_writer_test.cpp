#include "pc/host/pixels/kitty_writer.hpp"

#include <gtest/gtest.h>

#include <random>

#include "pc/host/pixels/picture_scaling.hpp"
#include "tests/pc/host/pixels/kitty_canvas.hpp"

namespace pc::terminal {
namespace {

constexpr std::size_t kTiles = KittyWriter::kTilesPerRow * KittyWriter::kRows;

Machine textMachine() {
  Machine machine;
  machine.setTextMode();
  return machine;
}

// The number of pixels of the terminal's 80x25 cells that do not show the picture scaled onto
// them, in its exact colours.
int wrongPixels(const RgbRaster& shown, const IndexedPicture& picture, CellSizePx cell) {
  const IndexedPicture scaled = scaledPicture(picture, 80 * cell.width, 25 * cell.height);
  int wrong = 0;
  for (int y = 0; y < scaled.height; ++y) {
    for (int x = 0; x < scaled.width; ++x) {
      wrong += shown.at(x, y) != scaled.palette[scaled.at(x, y)];
    }
  }
  return wrong;
}

TEST(KittyWriter, ATypedCharacterSendsOnePictureOfItsTile) {
  const CellSizePx cell{10, 20};
  Machine machine = textMachine();
  KittyWriter writer(cell, 80, 26);
  KittyCanvas canvas(cell, 80, 26);
  canvas.feed(writer.update(screenPicture(machine)));
  ASSERT_EQ(canvas.placements(), 1u);

  for (int column = 1; column <= 3; ++column) {
    SCOPED_TRACE(testing::Message() << "column " << column);
    machine.text.put(column, 1, Cell{static_cast<std::uint8_t>('V' + column), 0x1E});
    machine.text.setCursor(column + 1, 1);
    const IndexedPicture typed = screenPicture(machine);
    const int picturesBefore = canvas.pictures();
    const std::string bytes = writer.update(typed);
    EXPECT_LT(bytes.size(), 1024u);
    canvas.feed(bytes);
    EXPECT_EQ(canvas.pictures(), picturesBefore + 1);
    EXPECT_EQ(wrongPixels(canvas.pixels(), typed, cell), 0);
    // The first screen's picture and the tile's newest: each earlier picture of the tile is
    // deleted once the next covers it.
    EXPECT_EQ(canvas.placements(), 2u);
    EXPECT_EQ(writer.update(typed), "");
  }
}

Cell randomCell(std::mt19937& random) {
  return Cell{static_cast<std::uint8_t>(random() % 256), static_cast<std::uint8_t>(random())};
}

// Whatever the sequence of pictures, the changed regions leave the terminal showing what a
// whole picture would, with no picture kept that shows nothing.
TEST(KittyWriter, UpdatesLeaveWhatAFullPictureShows) {
  struct Size {
    CellSizePx cell;
    int columns, rows;
  };
  const Size sizes[] = {{{8, 16}, 80, 26}, {{10, 20}, 80, 26}, {{9, 18}, 90, 28}};
  std::mt19937 random(2024);
  Machine machine = textMachine();
  Size size = sizes[0];
  KittyWriter writer(size.cell, size.columns, size.rows);
  KittyCanvas canvas(size.cell, size.columns, size.rows);
  for (int step = 0; step < 400; ++step) {
    SCOPED_TRACE(testing::Message() << "step " << step);
    const unsigned kind = random() % 20;
    if (kind < 10) {  // typing, mostly along a row
      const int column = machine.text.cursorColumn(), row = machine.text.cursorRow();
      machine.text.put(column, row, randomCell(random));
      machine.text.setCursor(column % 80 + 1, column == 80 ? row % 25 + 1 : row);
    } else if (kind == 10) {  // a few cells anywhere
      for (int i = 0; i < 4; ++i) {
        machine.text.put(static_cast<int>(random() % 80) + 1, static_cast<int>(random() % 25) + 1,
                         randomCell(random));
      }
    } else if (kind == 11) {  // scrolling, all of the screen or a window
      const int top = random() % 2 ? 1 : static_cast<int>(random() % 12) + 1;
      const int bottom = top == 1 ? 25 : top + static_cast<int>(random() % 10);
      if (random() % 2) {
        machine.text.scrollUp(top, bottom, static_cast<std::uint8_t>(random()));
      } else {
        machine.text.scrollDown(top, bottom, static_cast<std::uint8_t>(random()));
      }
    } else if (kind == 12) {  // the cursor's shape or place
      machine.setCursorShape(random() % 2 ? CursorShape{7, 5} : kDefaultCursor);
      machine.text.setCursor(static_cast<int>(random() % 80) + 1,
                             static_cast<int>(random() % 25) + 1);
    } else if (kind == 13) {  // a switch of screens, and some drawing
      if (machine.mode() == VideoMode::text) {
        machine.setGraphicMode();
        machine.graphic.fillBox(random() % 640, random() % 350, random() % 640, random() % 350,
                                static_cast<std::uint8_t>(random() % 16));
      } else {
        machine.setTextMode();
      }
    } else if (kind == 14 && machine.mode() == VideoMode::graphic) {  // palette, a line
      machine.graphic.setPaletteEntry(static_cast<int>(random() % 16),
                                      static_cast<std::uint8_t>(random() % 64));
      machine.graphic.drawLine(random() % 640, random() % 350, random() % 640, random() % 350, 14);
    } else if (kind == 15) {  // a resize: the terminal keeps its pictures, the writer forgets
      size = sizes[random() % std::size(sizes)];
      canvas.resize(size.cell, size.columns, size.rows);
      writer.invalidate(size.cell, size.columns, size.rows);
    }
    // Otherwise only the blink moves on.
    const IndexedPicture picture = screenPicture(machine, blinkPhaseAt(random() % 1000));
    canvas.feed(writer.update(picture));
    const KittyCanvas::Composed shown = canvas.composed();
    ASSERT_EQ(wrongPixels(shown.pixels, picture, size.cell), 0);
    ASSERT_EQ(shown.hiddenPlacements, 0u);
    ASSERT_LE(canvas.placements(), kTiles);
  }
  EXPECT_GT(canvas.pictures(), static_cast<int>(kTiles));  // more than the tiles could hold
}

TEST(KittyWriter, ABigPictureGoesInChunks) {
  std::mt19937 random(9);
  Machine machine = textMachine();
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) machine.text.put(column, row, randomCell(random));
  }
  const CellSizePx cell{10, 20};
  KittyWriter writer(cell, 80, 26);
  KittyCanvas canvas(cell, 80, 26);
  const IndexedPicture picture = screenPicture(machine);
  canvas.feed(writer.update(picture));
  EXPECT_EQ(canvas.pictures(), 1);
  EXPECT_GT(canvas.commands(), 3);  // the deletion of all, and the picture's chunks
  EXPECT_EQ(wrongPixels(canvas.pixels(), picture, cell), 0);
}

TEST(KittyWriter, NothingIsDrawnBeyondASmallerTerminal) {
  const CellSizePx cell{8, 16};
  KittyWriter writer(cell, 36, 10);
  KittyCanvas canvas(cell, 80, 25);
  canvas.feed(writer.update(screenPicture(textMachine())));
  const RgbRaster shown = canvas.pixels();
  EXPECT_EQ(shown.at(36 * 8 - 1, 10 * 16 - 1), textColour(0));
  EXPECT_EQ(shown.at(36 * 8, 0), KittyCanvas::kUntouched);
  EXPECT_EQ(shown.at(0, 10 * 16), KittyCanvas::kUntouched);
}

}  // namespace
}  // namespace pc::terminal
