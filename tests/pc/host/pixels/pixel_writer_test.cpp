#include "pc/host/pixels/pixel_writer.hpp"

#include <gtest/gtest.h>

#include <random>

#include "pc/host/pixels/picture_scaling.hpp"
#include "tests/pc/host/pixels/sixel_canvas.hpp"

namespace pc::terminal {
namespace {

Machine textMachine() {
  Machine machine;
  machine.setTextMode();
  return machine;
}

// What the terminal must show for the picture: it scaled onto the cells, in sixel colours.
void expectShows(const SixelCanvas& canvas, const IndexedPicture& picture, CellSizePx cell) {
  const IndexedPicture scaled = scaledPicture(picture, 80 * cell.width, 25 * cell.height);
  const DecodedImage& shown = canvas.pixels();
  int wrong = 0;
  for (int y = 0; y < scaled.height; ++y) {
    for (int x = 0; x < scaled.width; ++x) {
      wrong += shown.at(x, y) != sixelColour(scaled.palette[scaled.at(x, y)]);
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST(PixelWriter, ChangedCellsAreOneRectanglePerRunOfChangedRows) {
  const Machine machine = textMachine();
  const IndexedPicture before = screenPicture(machine);
  IndexedPicture after = before;
  const auto touch = [&](int column, int row) {
    after
        .pixels[static_cast<std::size_t>((row - 1) * 16 + 5) * after.width + (column - 1) * 8 + 3] =
        9;
  };
  touch(10, 3);
  touch(12, 4);
  touch(2, 4);
  touch(80, 25);
  EXPECT_EQ(PixelWriter::changedCells(before, after),
            (std::vector<CellRect>{{2, 3, 12, 4}, {80, 25, 80, 25}}));
  EXPECT_TRUE(PixelWriter::changedCells(before, before).empty());
}

TEST(PixelWriter, ATypedCharacterSendsOneSmallImageOfItsRow) {
  const CellSizePx cell{10, 20};
  Machine machine = textMachine();
  PixelWriter writer(cell, 80, 25);
  SixelCanvas canvas(cell, 80, 25);
  canvas.feed(writer.update(screenPicture(machine)));

  machine.text.put(1, 1, Cell{'W', 0x07});
  machine.text.setCursor(2, 1);
  const IndexedPicture typed = screenPicture(machine);
  const std::string bytes = writer.update(typed);
  EXPECT_LT(bytes.size(), 1024u);
  SixelCanvas part(cell, 80, 25);
  part.feed(bytes);
  EXPECT_EQ(part.images(), 1);
  canvas.feed(bytes);
  expectShows(canvas, typed, cell);
  EXPECT_EQ(writer.update(typed), "");
}

Cell randomCell(std::mt19937& random) {
  return Cell{static_cast<std::uint8_t>(random() % 256), static_cast<std::uint8_t>(random())};
}

// Whatever the sequence of pictures, the changed bands leave the terminal showing what a whole
// picture would.
TEST(PixelWriter, UpdatesLeaveWhatAFullPictureShows) {
  for (const CellSizePx cell : {CellSizePx{8, 16}, CellSizePx{8, 14}, CellSizePx{10, 20}}) {
    SCOPED_TRACE(testing::Message() << cell.width << "x" << cell.height);
    std::mt19937 random(cell.width * 100 + cell.height);
    Machine machine = textMachine();
    PixelWriter writer(cell, 80, 25);
    SixelCanvas canvas(cell, 80, 25);
    for (int step = 0; step < 30; ++step) {
      switch (random() % 5) {
        case 0:  // typing
          machine.text.put(machine.text.cursorColumn(), machine.text.cursorRow(),
                           randomCell(random));
          machine.text.setCursor(static_cast<int>(random() % 80) + 1, machine.text.cursorRow());
          break;
        case 1:  // a few cells anywhere
          for (int i = 0; i < 4; ++i) {
            machine.text.put(static_cast<int>(random() % 80) + 1,
                             static_cast<int>(random() % 25) + 1, randomCell(random));
          }
          break;
        case 2:  // the cursor's shape or place
          machine.setCursorShape(random() % 2 ? CursorShape{7, 5} : kDefaultCursor);
          machine.text.setCursor(machine.text.cursorColumn(), static_cast<int>(random() % 25) + 1);
          break;
        case 3:  // a mode switch and some drawing
          if (machine.mode() == VideoMode::text) {
            machine.setGraphicMode();
            machine.graphic.fillBox(random() % 640, random() % 350, random() % 640, random() % 350,
                                    static_cast<std::uint8_t>(random() % 16));
          } else {
            machine.setTextMode();
          }
          break;
        default:  // the graphic palette, or a line
          if (machine.mode() == VideoMode::graphic) {
            machine.graphic.setPaletteEntry(static_cast<int>(random() % 16),
                                            static_cast<std::uint8_t>(random() % 64));
            machine.graphic.drawLine(random() % 640, random() % 350, random() % 640, random() % 350,
                                     14);
          }
      }
      const IndexedPicture picture = screenPicture(machine, blinkPhaseAt(random() % 1000));
      canvas.feed(writer.update(picture));
      expectShows(canvas, picture, cell);
    }
  }
}

TEST(PixelWriter, NothingIsDrawnBeyondASmallerTerminal) {
  const CellSizePx cell{8, 16};
  PixelWriter writer(cell, 40, 10);
  SixelCanvas canvas(cell, 80, 25);
  canvas.feed(writer.update(screenPicture(textMachine())));
  const DecodedImage& shown = canvas.pixels();
  EXPECT_EQ(shown.at(40 * 8 - 1, 10 * 16 - 1), sixelColour(textColour(0)));
  EXPECT_EQ(shown.at(40 * 8, 0), (Rgb{1, 2, 3}));  // the canvas's untouched colour
  EXPECT_EQ(shown.at(0, 10 * 16), (Rgb{1, 2, 3}));
}

}  // namespace
}  // namespace pc::terminal
