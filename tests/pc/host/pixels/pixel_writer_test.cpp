#include "pc/host/pixels/pixel_writer.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <random>

#include "pc/attribute.hpp"
#include "pc/host/pixels/picture_scaling.hpp"
#include "pc/host/pixels/sixel_encoder.hpp"
#include "tests/pc/host/pixels/sixel_canvas.hpp"

namespace pc::terminal {
namespace {

// The terminal the writer draws on: the 80x25 cells and a row to spare.
constexpr int kTerminalColumns = 80, kTerminalRows = 26;

Machine textMachine() {
  Machine machine;
  machine.setTextMode();
  return machine;
}

// The pixels where the canvas differs from the picture scaled onto the 80x25 cells, in sixel
// colours.
int differing(const SixelCanvas& canvas, const IndexedPicture& picture, CellSizePx cell) {
  const IndexedPicture scaled = scaledPicture(picture, 80 * cell.width, 25 * cell.height);
  std::array<Rgb, 256> colours{};
  for (int index = 0; index < 256; ++index) {
    colours[index] = sixelColour(scaled.palette[paletteIndexOf(index)]);
  }
  const DecodedImage& shown = canvas.pixels();
  int wrong = 0;
  for (int y = 0; y < scaled.height; ++y) {
    for (int x = 0; x < scaled.width; ++x) wrong += shown.at(x, y) != colours[scaled.at(x, y)];
  }
  return wrong;
}

// Every colour register an image draws with is defined in that image, and the image does not
// ask for the pixels it leaves unset to be kept (background select 1).
void expectOwnColoursAndNoTransparency(const std::string& image) {
  const std::size_t introducer = image.find('q');
  ASSERT_NE(introducer, std::string::npos);
  // The second of the parameters before the introducer "q".
  const std::string parameters = image.substr(2, introducer - 2) + ';';
  const std::size_t first = parameters.find(';');
  const std::size_t second = parameters.find(';', first + 1);
  const std::string background =
      second == std::string::npos ? "" : parameters.substr(first + 1, second - first - 1);
  EXPECT_NE(background, "1") << "an image with transparent pixels";
  std::array<bool, 256> defined{};
  for (std::size_t at = introducer; at < image.size(); ++at) {
    if (image[at] != '#') continue;
    int registerNumber = 0;
    while (at + 1 < image.size() && std::isdigit(static_cast<unsigned char>(image[at + 1]))) {
      registerNumber = registerNumber * 10 + (image[++at] - '0');
    }
    ASSERT_LT(registerNumber, 256);
    if (at + 1 < image.size() && image[at + 1] == ';') {
      defined[registerNumber] = true;
    } else {
      EXPECT_TRUE(defined[registerNumber])
          << "colour register " << registerNumber << " used but not defined in the image";
    }
  }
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

struct CellPlace {
  int column, row;
};

// A change to the text screen and the images it must send: the changed cells, grown by whole
// cells to whole sixel bands (three rows of 16- or 20-pixel cells; one row of 24 pixels),
// downwards, or upwards at the bottom.
struct ChangeCase {
  const char* name;
  std::vector<CellPlace> puts;
  CellPlace cursorBefore, cursorAfter;
  std::vector<CellRect> threeRowBands, oneRowBands;
};

std::vector<CellPlace> wholeColumn(int column) {
  std::vector<CellPlace> places;
  for (int row = 1; row <= 25; ++row) places.push_back({column, row});
  return places;
}

const ChangeCase kChangeCases[] = {
    {"a typed character", {{10, 3}}, {10, 3}, {11, 3}, {{10, 3, 11, 5}}, {{10, 3, 11, 3}}},
    {"a cell", {{10, 3}}, {1, 1}, {1, 1}, {{10, 3, 10, 5}}, {{10, 3, 10, 3}}},
    {"the last cell", {{80, 25}}, {1, 1}, {1, 1}, {{80, 23, 80, 25}}, {{80, 25, 80, 25}}},
    {"the last two rows", {{5, 24}, {7, 25}}, {1, 1}, {1, 1}, {{5, 23, 7, 25}}, {{5, 24, 7, 25}}},
    {"two runs of rows",
     {{3, 7}, {4, 9}},
     {1, 1},
     {1, 1},
     {{3, 7, 3, 9}, {4, 9, 4, 11}},
     {{3, 7, 3, 7}, {4, 9, 4, 9}}},
    {"a whole column",
     wholeColumn(40),
     {1, 1},
     {1, 1},
     {{40, 1, 40, 24}, {40, 23, 40, 25}},
     {{40, 1, 40, 25}}},
};

// Each changed region is sent as images of just its cells, placed at their own cells, that
// leave the terminal showing the model's picture.
TEST(PixelWriter, AChangeIsSentAsImagesOfItsCellsAtTheirPlace) {
  for (const CellSizePx cell : {CellSizePx{8, 16}, CellSizePx{10, 20}, CellSizePx{12, 24}}) {
    for (const ChangeCase& change : kChangeCases) {
      SCOPED_TRACE(testing::Message() << cell.width << "x" << cell.height << ", " << change.name);
      Machine machine = textMachine();
      machine.text.setCursor(change.cursorBefore.column, change.cursorBefore.row);
      PixelWriter writer(cell, kTerminalColumns, kTerminalRows);
      SixelCanvas canvas(cell, kTerminalColumns, kTerminalRows);
      canvas.feed(writer.update(screenPicture(machine)));
      const int imagesBefore = canvas.images();

      for (const CellPlace place : change.puts)
        machine.text.put(place.column, place.row, {'W', 0x1e});
      machine.text.setCursor(change.cursorAfter.column, change.cursorAfter.row);
      const IndexedPicture changed = screenPicture(machine);
      const std::string bytes = writer.update(changed);
      canvas.feed(bytes);
      EXPECT_EQ(differing(canvas, changed, cell), 0);
      if (std::string_view(change.name) == "a typed character") {
        EXPECT_LT(bytes.size(), 1024u);
      }

      std::vector<CellRect> sent;
      for (std::size_t i = imagesBefore; i < canvas.placed().size(); ++i) {
        const PlacedImage& image = canvas.placed()[i];
        EXPECT_EQ(image.width % cell.width, 0);
        EXPECT_EQ(image.height % cell.height, 0);
        sent.push_back(CellRect{image.column, image.row,
                                image.column + image.width / cell.width - 1,
                                image.row + image.height / cell.height - 1});
      }
      EXPECT_EQ(sent, cell.height == 24 ? change.oneRowBands : change.threeRowBands);
      EXPECT_EQ(writer.update(changed), "");
    }
  }
}

Cell randomCell(std::mt19937& random) {
  return Cell{static_cast<std::uint8_t>(random() % 256), static_cast<std::uint8_t>(random())};
}

// A seeded run of what programs do to the display, each step's update composed as a terminal
// that keeps nothing of what is under an image would compose it: the canvas must show the
// model's picture after every update.
TEST(PixelWriter, UpdatesShowTheModelsPictureOnATerminalThatKeepsNothing) {
  for (const CellSizePx cell :
       {CellSizePx{8, 16}, CellSizePx{8, 14}, CellSizePx{10, 20}, CellSizePx{12, 24}}) {
    SCOPED_TRACE(testing::Message() << cell.width << "x" << cell.height);
    std::mt19937 random(cell.width * 100 + cell.height);
    Machine machine = textMachine();
    PixelWriter writer(cell, kTerminalColumns, kTerminalRows);
    SixelCanvas canvas(cell, kTerminalColumns, kTerminalRows);
    std::uint64_t nowMs = 0;
    for (int step = 0; step < 60; ++step) {
      SCOPED_TRACE(testing::Message() << "step " << step);
      TextScreen& text = machine.text;
      switch (random() % 7) {
        case 0:  // typing, to the line's end and onto the next
          for (int typed = static_cast<int>(random() % 6); typed >= 0; --typed) {
            text.put(text.cursorColumn(), text.cursorRow(), randomCell(random));
            if (text.cursorColumn() < 80) {
              text.setCursor(text.cursorColumn() + 1, text.cursorRow());
            } else if (text.cursorRow() < 25) {
              text.setCursor(1, text.cursorRow() + 1);
            } else {
              text.scrollUp(1, 25, 0x07);
              text.setCursor(1, 25);
            }
          }
          break;
        case 1: {  // scrolling part of the screen
          const int top = static_cast<int>(random() % 25) + 1;
          const int bottom = top + static_cast<int>(random() % (26 - top));
          if (random() % 2) {
            text.scrollUp(top, bottom, static_cast<std::uint8_t>(random()));
          } else {
            text.scrollDown(top, bottom, static_cast<std::uint8_t>(random()));
          }
          break;
        }
        case 2:  // the cursor's place or shape
          machine.setCursorShape(random() % 2 ? CursorShape{7, 5} : kDefaultCursor);
          text.setCursor(static_cast<int>(random() % 80) + 1, static_cast<int>(random() % 25) + 1);
          break;
        case 3:  // blinking cells, and time for the blink to turn
          for (int i = 0; i < 3; ++i) {
            text.put(static_cast<int>(random() % 80) + 1, static_cast<int>(random() % 25) + 1,
                     Cell{'B', static_cast<std::uint8_t>(0x80 | (random() % 0x80))});
          }
          nowMs += kTextBlinkHalfPeriodMs;
          break;
        case 4:  // a switch of screens, and some drawing on the graphic one
          if (machine.mode() == VideoMode::text) {
            machine.setGraphicMode();
            machine.graphic.fillBox(random() % 640, random() % 350, random() % 640, random() % 350,
                                    static_cast<std::uint8_t>(random() % 16));
          } else {
            machine.setTextMode();
          }
          break;
        case 5:  // the graphic palette, or a line
          if (machine.mode() == VideoMode::graphic) {
            machine.graphic.setPaletteEntry(static_cast<int>(random() % 16),
                                            static_cast<std::uint8_t>(random() % 64));
            machine.graphic.drawLine(random() % 640, random() % 350, random() % 640, random() % 350,
                                     14);
          }
          break;
        default:  // a few cells anywhere
          for (int i = 0; i < 4; ++i) {
            text.put(static_cast<int>(random() % 80) + 1, static_cast<int>(random() % 25) + 1,
                     randomCell(random));
          }
      }
      nowMs += random() % 200;
      const IndexedPicture picture = screenPicture(machine, blinkPhaseAt(nowMs));
      const int imagesBefore = canvas.images();
      canvas.feed(writer.update(picture));
      ASSERT_EQ(differing(canvas, picture, cell), 0);
      for (std::size_t i = imagesBefore; i < canvas.placed().size(); ++i) {
        const PlacedImage& image = canvas.placed()[i];
        expectOwnColoursAndNoTransparency(image.bytes);
        // Whole cells, so that the image's place at a cell is its place on the screen.
        EXPECT_EQ(image.width % cell.width, 0);
        EXPECT_EQ(image.height % cell.height, 0);
      }
    }
  }
}

// Typing as keyplay shows a document, a picture after each key, lines of different lengths and
// the page written over again from its top: each key's image covers parts of earlier ones, which
// a terminal keeps while any of their cells shows them. A terminal that keeps no more images than
// the writer promises to leave (mlterm keeps 512, then draws no more) must still show every key.
TEST(PixelWriter, LongTypingFitsATerminalThatKeepsFewImages) {
  for (const CellSizePx cell : {CellSizePx{10, 19}, CellSizePx{8, 16}}) {
    SCOPED_TRACE(testing::Message() << cell.width << "x" << cell.height);
    std::mt19937 random(7);
    Machine machine = textMachine();
    PixelWriter writer(cell, kTerminalColumns, kTerminalRows);
    SixelCanvas canvas(cell, kTerminalColumns, kTerminalRows, PixelWriter::kMostImagesShown);
    TextScreen& text = machine.text;
    text.setCursor(80, 25);  // out of the way: each key changes its own cell only
    int column = 1, row = 1, lineLength = 60;
    IndexedPicture picture;
    for (int key = 0; key < 3000; ++key) {
      text.put(column, row, Cell{static_cast<std::uint8_t>('a' + random() % 26), 0x0b});
      if (column < lineLength) {
        ++column;
      } else {
        column = 1;
        row = row % 24 + 1;
        lineLength = 40 + static_cast<int>(random() % 40);
      }
      picture = screenPicture(machine);
      canvas.feed(writer.update(picture));
      ASSERT_EQ(canvas.dropped(), 0) << "key " << key;
    }
    EXPECT_EQ(differing(canvas, picture, cell), 0);
  }
}

TEST(PixelWriter, NothingIsDrawnBeyondASmallerTerminal) {
  const CellSizePx cell{8, 16};
  PixelWriter writer(cell, 40, 10);
  SixelCanvas canvas(cell, 80, 25);
  canvas.feed(writer.update(screenPicture(textMachine())));
  const DecodedImage& shown = canvas.pixels();
  EXPECT_EQ(shown.at(40 * 8 - 1, 10 * 16 - 1), sixelColour(textColour(0)));
  EXPECT_EQ(shown.at(40 * 8, 0), SixelCanvas::kUnpainted);
  EXPECT_EQ(shown.at(0, 10 * 16), SixelCanvas::kUnpainted);
}

}  // namespace
}  // namespace pc::terminal
