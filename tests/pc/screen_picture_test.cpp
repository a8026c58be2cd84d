#include "pc/screen_picture.hpp"

#include <gtest/gtest.h>

#include "pc/colours.hpp"

namespace pc {
namespace {

// The colour index of each pixel of a text cell's row, as '#' for foreground and '.' for
// background, read from the picture.
std::string cellRow(const IndexedPicture& picture, int column, int row, int line,
                    std::uint8_t foreground) {
  std::string bits;
  for (int x = 0; x < kTextCellWidthPx; ++x) {
    const std::uint8_t index =
        picture.at((column - 1) * kTextCellWidthPx + x, (row - 1) * kTextCellHeightPx + line);
    bits += index == foreground ? '#' : '.';
  }
  return bits;
}

TEST(DisplayPicture, TextScreenIsDrawnInTheFontInForceWithTheTextColours) {
  Machine machine;
  machine.setTextMode();
  Font font;
  font.rows[65 * 16 + 3] = 0x81;  // glyph 'A', row 3: the two outer pixels
  machine.setTextFont(font);
  machine.text.put(2, 3, Cell{65, makeAttribute(14, 1)});
  machine.text.setCursor(80, 1);
  const IndexedPicture picture = screenPicture(machine);
  ASSERT_EQ(picture.width, 640);
  ASSERT_EQ(picture.height, 400);
  EXPECT_EQ(picture.palette[6], textColour(6));
  EXPECT_EQ(picture.palette[14], textColour(14));
  EXPECT_EQ(cellRow(picture, 2, 3, 3, 14), "#......#");
  EXPECT_EQ(cellRow(picture, 2, 3, 2, 14), "........");
  EXPECT_EQ(picture.at(8 + 1, 2 * 16 + 2), 1);  // background blue
}

TEST(DisplayPicture, BlinkingTextAndTheCursorFollowTheirPhases) {
  Machine machine;
  machine.setTextMode();
  machine.text.put(1, 1, Cell{219, makeAttribute(15, 0, true)});  // a blinking full block
  machine.text.put(5, 1, Cell{' ', makeAttribute(7, 0)});
  machine.text.setCursor(5, 1);
  struct Case {
    BlinkPhase phase;
    const char* blockRow;
    const char* cursorRow15;
  };
  for (const Case& c :
       {Case{{true, true}, "########", "########"}, Case{{false, true}, "........", "########"},
        Case{{true, false}, "########", "........"}}) {
    const IndexedPicture picture = screenPicture(machine, c.phase);
    EXPECT_EQ(cellRow(picture, 1, 1, 8, 15), c.blockRow);
    EXPECT_EQ(cellRow(picture, 5, 1, 15, 7), c.cursorRow15);
  }
}

TEST(DisplayPicture, CursorShapesCoverTheirRows) {
  struct Case {
    CursorShape shape;
    int first, last;
  };
  for (const Case& c : {Case{{6, 7}, 12, 15},       // normal: the bottom quarter
                        Case{{7, 5}, 0, 15},        // insert: start below end, the whole cell
                        Case{{0, 7}, 0, 15},        // a full block on the 8-line scale
                        Case{{13, 14}, 13, 14}}) {  // rows of the 16-line cell itself
    const CursorRows rows = cursorRows(c.shape);
    EXPECT_EQ(rows.first, c.first) << int(c.shape.startLine) << "-" << int(c.shape.endLine);
    EXPECT_EQ(rows.last, c.last) << int(c.shape.startLine) << "-" << int(c.shape.endLine);
  }
  EXPECT_LT(cursorRows({32, 0}).last, cursorRows({32, 0}).first);  // hidden: no rows
}

TEST(DisplayPicture, TextAndCursorBlinkTogetherAtThePcsTextRate) {
  EXPECT_EQ(blinkPhaseAt(0), (BlinkPhase{true, true}));
  EXPECT_EQ(blinkPhaseAt(266), (BlinkPhase{true, true}));
  EXPECT_EQ(blinkPhaseAt(267), (BlinkPhase{false, false}));
  EXPECT_EQ(blinkPhaseAt(533), (BlinkPhase{false, false}));
  EXPECT_EQ(blinkPhaseAt(534), (BlinkPhase{true, true}));
}

// The picture changes by itself only where something blinks: a visible cursor or a blinking
// cell on the text screen. A key wait with neither needs no wake-up.
TEST(DisplayPicture, OnlyWhatTheScreenShowsBlinking) {
  struct Case {
    const char* what;
    bool cursorHidden, blinkingCell, graphic;
    std::optional<std::uint64_t> nextAfter300;
    BlinkPhase at400;
  };
  const Case cases[] = {
      {"cursor", false, false, false, 534, {true, false}},
      {"blinking cell", true, true, false, 534, {false, true}},
      {"both", false, true, false, 534, {false, false}},
      {"neither", true, false, false, std::nullopt, {true, true}},
      {"graphic screen", false, true, true, std::nullopt, {true, true}},
  };
  for (const Case& c : cases) {
    Machine machine;
    machine.setTextMode();
    if (c.cursorHidden) machine.setCursorShape({32, 0});
    if (c.blinkingCell) machine.text.put(3, 3, Cell{'x', makeAttribute(7, 0, true)});
    if (c.graphic) machine.setGraphicMode();
    EXPECT_EQ(nextShownBlinkChangeMs(machine, 300), c.nextAfter300) << c.what;
    EXPECT_EQ(shownBlinkPhaseAt(machine, 400), c.at400) << c.what;
  }
}

TEST(DisplayPicture, GraphicScreenIsItsPixelsThroughThePalette) {
  Machine machine;
  machine.setGraphicMode();
  machine.graphic.setPaletteEntry(8, 0);  // black, as the title frame sets it
  machine.graphic.setPixel(639, 349, 8);
  machine.graphic.setPixel(0, 0, 14);
  const IndexedPicture picture = screenPicture(machine, {false, true});
  ASSERT_EQ(picture.width, 640);
  ASSERT_EQ(picture.height, 350);
  EXPECT_EQ(picture.at(639, 349), 8);
  EXPECT_EQ(picture.at(0, 0), 14);
  EXPECT_EQ(picture.palette[8], colourValue(0));
  EXPECT_EQ(picture.palette[14], colourValue(62));
}

}  // namespace
}  // namespace pc
