// The opening animation: a cyan rectangle growing from the screen centre in 16 frames, then the
// page frame where it ended, leaving only the border, the header panel's top and blue outside.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

#include "renamer/platform/screen.hpp"
#include "renamer/stages.hpp"
#include "tests/renamer/graphics/renamer_screen.hpp"

namespace renamer::testing {
namespace {

// The smallest rectangle holding every pixel of one attribute, and whether it is all that
// attribute; left is -1 when no pixel has it.
struct Extent {
  int left = -1, top = -1, right = -1, bottom = -1;
  bool solid = true;
  bool operator==(const Extent&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Extent& extent) {
  return out << "(" << extent.left << "," << extent.top << ")-(" << extent.right << ","
             << extent.bottom << ")" << (extent.solid ? "" : " with holes");
}

Extent extentOf(const pc::GraphicScreen& screen, std::uint8_t attribute) {
  Extent extent;
  long count = 0;
  for (int y = 0; y < pc::GraphicScreen::kHeight; ++y) {
    for (int x = 0; x < pc::GraphicScreen::kWidth; ++x) {
      if (screen.pixel(x, y) != attribute) continue;
      if (count++ == 0) {
        extent = {x, y, x, y, true};
        continue;
      }
      extent.left = std::min(extent.left, x);
      extent.right = std::max(extent.right, x);
      extent.bottom = y;
    }
  }
  if (count > 0) {
    const long area =
        static_cast<long>(extent.right - extent.left + 1) * (extent.bottom - extent.top + 1);
    extent.solid = count == area;
  }
  return extent;
}

using OpeningAnimationTest = RenamerScreenTest;

TEST_F(OpeningAnimationTest, RectangleGrowsFromTheCentreInSixteenFrames) {
  // On an empty screen the cyan pixels of each frame are exactly that frame's rectangle.
  setScreenMode(ScreenMode::graphic);
  std::vector<Extent> cyanPerFrame;
  host_.onFrame = [&] { cyanPerFrame.push_back(extentOf(machine_.graphic, kCyan)); };
  playOpeningAnimation();

  const Extent growth[] = {
      {318, 174, 322, 176}, {314, 172, 326, 178}, {308, 169, 332, 181}, {300, 165, 340, 185},
      {290, 160, 350, 190}, {278, 154, 362, 196}, {264, 147, 376, 203}, {248, 139, 392, 211},
      {230, 130, 410, 220}, {210, 120, 430, 230}, {188, 109, 452, 241}, {164, 97, 476, 253},
      {138, 84, 502, 266},  {110, 70, 530, 280},  {80, 55, 560, 295},   {48, 39, 592, 311},
  };
  // After the 16 growth frames come the page frame's two fills: its shadow, which hides the
  // last rectangle, and its face.
  ASSERT_EQ(cyanPerFrame.size(), std::size(growth) + 2);
  for (std::size_t frame = 0; frame < std::size(growth); ++frame) {
    EXPECT_EQ(cyanPerFrame[frame], growth[frame]) << "frame " << frame + 1;
  }
  EXPECT_EQ(cyanPerFrame[16], Extent{}) << "the shadow follows the 16th frame";
}

TEST_F(OpeningAnimationTest, PageFrameHasShadowRaisedFaceGrooveAndInnerPanel) {
  drawTitleFrame();
  playOpeningAnimation();
  const Region regions[] = {
      {"outer left edge", 14, 22, 14, 328, kWhite},
      {"outer top edge", 14, 22, 626, 22, kWhite},
      {"outer right edge", 626, 23, 626, 328, kBlack},
      {"outer bottom edge", 15, 328, 626, 328, kBlack},
      {"face above the groove", 15, 23, 625, 26, kCyan},
      {"groove left", 19, 27, 19, 323, kBlack},
      {"groove top", 19, 27, 621, 27, kBlack},
      {"groove right", 621, 28, 621, 323, kWhite},
      {"groove bottom", 20, 323, 621, 323, kWhite},
      {"question band", 20, 28, 620, 41, kCyan},
      {"inner left edge", 29, 42, 29, 313, kWhite},
      {"inner top edge", 29, 42, 611, 42, kWhite},
      {"inner right edge", 611, 43, 611, 313, kBlack},
      {"inner bottom edge", 30, 313, 611, 313, kBlack},
      {"inner panel", 30, 43, 610, 312, kCyan},
      // The shadow's lowest row is 338 and its rightmost column 636: all on the screen.
      {"shadow right of the face", 627, 32, 636, 338, kBlack},
      {"shadow below the face", 24, 329, 636, 338, kBlack},
  };
  for (const Region& region : regions) {
    EXPECT_EQ(regionMismatch(machine_.graphic, region), "");
  }
}

TEST_F(OpeningAnimationTest, OutsideThePageFrameOnlyBorderHeaderTopAndBlueRemain) {
  drawTitleFrame();
  playOpeningAnimation();
  // What each pixel outside the page frame and its shadow must show.
  const auto expected = [](int x, int y) -> std::uint8_t {
    if (y == 0 || x == 0 || x == 639) return kYellow;
    if ((y == 20 && x >= 20 && x <= 600) || (y == 21 && x == 20)) return kLightCyan;
    if (y == 21 && x == 600) return kBlack;
    if (y == 21 && x > 20 && x < 600) return kCyan;
    return kBlue;
  };
  int differing = 0;
  for (int y = 0; y < pc::GraphicScreen::kHeight; ++y) {
    for (int x = 0; x < pc::GraphicScreen::kWidth; ++x) {
      const bool onFace = x >= 14 && x <= 626 && y >= 22 && y <= 328;
      const bool onShadow = x >= 24 && x <= 636 && y >= 32 && y <= 338;
      if (onFace || onShadow) continue;
      if (machine_.graphic.pixel(x, y) == expected(x, y)) continue;
      if (++differing <= 5) {
        ADD_FAILURE() << "(" << x << "," << y << ") is attribute "
                      << int{machine_.graphic.pixel(x, y)} << ", not " << int{expected(x, y)};
      }
    }
  }
  EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace renamer::testing
