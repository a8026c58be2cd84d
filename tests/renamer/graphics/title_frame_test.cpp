// The title frame: blue screen, yellow border on three sides, the shadowed header panel with
// its raised bevel and sunken heading strip, and the heading and label in black on cyan.

#include <gtest/gtest.h>

#include "pc/colours.hpp"
#include "renamer/platform/screen.hpp"
#include "renamer/stages.hpp"
#include "tests/renamer/graphics/renamer_screen.hpp"
#include "tools/picture/screen_picture.hpp"

namespace renamer::testing {
namespace {

using TitleFrameTest = RenamerScreenTest;

TEST_F(TitleFrameTest, BorderShadowAndBevelsLieWhereTheyShould) {
  drawTitleFrame();
  // In a raised bevel the light sides own the corners they share with dark ones: the top edge
  // includes (600,20), so the right edge starts at y 21, and the left edge includes (20,100), so
  // the bottom starts at x 21. The panel face is checked down to 69 because text rows are 14
  // pixels high and row 6, with the label, starts at 70.
  const Region regions[] = {
      // The border's bottom side lies below the screen: of the last row only its ends are yellow.
      {"top border", 0, 0, 639, 0, kYellow},
      {"left border", 0, 0, 0, 349, kYellow},
      {"right border", 639, 0, 639, 349, kYellow},
      {"last row between the border's sides", 1, 349, 638, 349, kBlue},
      {"screen above the panel", 1, 1, 638, 19, kBlue},
      {"screen left of the panel", 1, 1, 19, 349, kBlue},
      {"screen right of the shadow", 606, 1, 638, 349, kBlue},
      {"screen below the shadow", 1, 106, 638, 349, kBlue},
      {"screen above the right shadow band", 601, 1, 605, 24, kBlue},
      {"screen left of the lower shadow band", 20, 101, 24, 105, kBlue},
      {"right shadow band", 601, 25, 605, 105, kBlack},
      {"lower shadow band", 25, 101, 605, 105, kBlack},
      // Raised panel: light left and top over the black outline.
      {"panel left edge", 20, 20, 20, 100, kLightCyan},
      {"panel top edge", 20, 20, 600, 20, kLightCyan},
      {"panel right edge", 600, 21, 600, 100, kBlack},
      {"panel bottom edge", 21, 100, 600, 100, kBlack},
      {"panel face above the strip", 21, 21, 599, 24, kCyan},
      {"panel face below the strip", 21, 44, 599, 69, kCyan},
      // Sunken heading strip: light right and bottom.
      {"strip right edge", 590, 25, 590, 43, kLightCyan},
      {"strip bottom edge", 25, 43, 590, 43, kLightCyan},
      {"strip left edge", 25, 25, 25, 42, kBlack},
      {"strip top edge", 25, 25, 589, 25, kBlack},
  };
  for (const Region& region : regions) {
    // The expected value is an empty string, so a failure prints the region's name and its first
    // wrong pixel. EXPECT lets the remaining regions be checked as well.
    EXPECT_EQ(regionMismatch(machine_.graphic, region), "");
  }
}

TEST_F(TitleFrameTest, HeadingAndLabelArePaintedBlackOnCyan) {
  drawTitleFrame();
  // The six blanks after the word are painted cells; unpainted ones would read as '#'.
  EXPECT_EQ(paintedText(machine_.graphic, 3, 30, 12), "Pelort      ");
  EXPECT_EQ(paintedText(machine_.graphic, 6, 10, 21), "File being confirmed:");
  EXPECT_EQ(machine_.graphic.textCell(30, 3).attribute, kBlack);
  EXPECT_EQ(machine_.graphic.textCell(10, 6).attribute, kBlack);
  // The text colours stay set for the listing reader's names.
  EXPECT_EQ(machine_.graphic.textAttribute, kBlack);
}

// Pixels hold attributes, and the palette decides what these look like. The first two checks read
// the palette entries that the title frame relies on, the samples below the resulting colours.
TEST_F(TitleFrameTest, AttributesShowTheirColours) {
  drawTitleFrame();
  EXPECT_EQ(machine_.graphic.palette()[kBlack], 0);
  EXPECT_EQ(machine_.graphic.palette()[kTextBackground], 3);

  // Resolves each pixel through the palette, so a wrong palette entry shows here even when the
  // attributes are right.
  const picture::ScreenImage image = picture::screenPixels(machine_);
  const pc::Rgb cyan{0x00, 0xAA, 0xAA};
  // Each point lies inside an area of one attribute. Cells are 8 by 14 pixels, so (107,76) falls
  // in column 14, row 6: the blank after "File" in the label that starts in column 10. Attributes
  // 0 and 3 must both come out as the same cyan, or the label would stand in a box of another
  // colour.
  const struct {
    const char* what;
    int x, y;
    pc::Rgb colour;
  } samples[] = {
      {"shadow (attribute 8)", 603, 50, {0x00, 0x00, 0x00}},
      {"space in the label (attribute 0)", 107, 76, cyan},
      {"panel face (attribute 3)", 300, 60, cyan},
      {"screen (attribute 1)", 300, 200, {0x00, 0x00, 0xAA}},
      {"border (attribute 14)", 0, 0, {0xFF, 0xFF, 0x55}},
      {"light bevel edge (attribute 11)", 20, 50, {0x55, 0xFF, 0xFF}},
  };
  for (const auto& sample : samples) {
    SCOPED_TRACE(sample.what);
    EXPECT_EQ(image.at(sample.x, sample.y), sample.colour);
  }
}

// The order of the corners decides the look: the two sides that meet at the first point are light,
// the other two dark. (20,20) to (600,100) lights left and top and looks raised; (590,43) to
// (25,25) starts at the lower right, lights right and bottom and looks sunken.
TEST_F(TitleFrameTest, BevelIsLightOnTheSidesMeetingAtItsFirstCorner) {
  const struct {
    const char* what;
    float x1, y1, x2, y2;
    // Besides the four sides, each list covers the inside and a ring one pixel outside, which must
    // stay blue. This catches a side that is too long, shifted or filled in.
    std::vector<Region> regions;
  } bevels[] = {
      {"raised",
       20,
       20,
       600,
       100,
       {{"left", 20, 20, 20, 100, kLightCyan},
        {"top", 20, 20, 600, 20, kLightCyan},
        {"right", 600, 21, 600, 100, kBlack},
        {"bottom", 21, 100, 600, 100, kBlack},
        {"inside", 21, 21, 599, 99, kBlue},
        {"row above", 19, 19, 601, 19, kBlue},
        {"row below", 19, 101, 601, 101, kBlue},
        {"column left", 19, 19, 19, 101, kBlue},
        {"column right", 601, 19, 601, 101, kBlue}}},
      {"sunken",
       590,
       43,
       25,
       25,
       {{"right", 590, 25, 590, 43, kLightCyan},
        {"bottom", 25, 43, 590, 43, kLightCyan},
        {"left", 25, 25, 25, 42, kBlack},
        {"top", 25, 25, 589, 25, kBlack},
        {"inside", 26, 26, 589, 42, kBlue},
        {"row above", 24, 24, 591, 24, kBlue},
        {"row below", 24, 44, 591, 44, kBlue},
        {"column left", 24, 24, 24, 44, kBlue},
        {"column right", 591, 24, 591, 44, kBlue}}},
  };
  for (const auto& bevel : bevels) {
    SCOPED_TRACE(bevel.what);
    setScreenMode(ScreenMode::graphic);
    // Covers all 640 by 350 pixels, so the second bevel is not judged against remains of the
    // first, and a stray pixel stands out from the blue.
    machine_.graphic.fillBox(0, 0, 639, 349, kBlue);
    drawBevel(bevel.x1, bevel.y1, bevel.x2, bevel.y2);
    // The trace set above adds "raised" or "sunken" to a failure, which is needed because both
    // lists use the same region names.
    for (const Region& region : bevel.regions) {
      EXPECT_EQ(regionMismatch(machine_.graphic, region), "");
    }
  }
}

}  // namespace
}  // namespace renamer::testing
