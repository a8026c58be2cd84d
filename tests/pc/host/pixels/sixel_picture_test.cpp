// Pictures scaled and encoded as sixel images, checked by decoding them with libsixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>

#include "pc/colours.hpp"
#include "pc/host/pixels/picture_scaling.hpp"
#include "pc/host/pixels/sixel_encoder.hpp"
#include "tests/pc/host/pixels/sixel_canvas.hpp"

namespace pc::terminal {
namespace {

IndexedPicture blankPicture(int width, int height, std::uint8_t index = 0) {
  IndexedPicture picture{width, height, {}, {}};
  picture.pixels.assign(static_cast<std::size_t>(width) * height, index);
  for (int colour = 0; colour < 16; ++colour) picture.palette[colour] = textColour(colour);
  return picture;
}

void set(IndexedPicture& picture, int x, int y, std::uint8_t index) {
  picture.pixels[static_cast<std::size_t>(y) * picture.width + x] = index;
}

DecodedImage encodedAndDecoded(const IndexedPicture& picture) {
  return decodeSixel(encodeSixel(picture));
}

// Lengths of the runs of equal pixels along a row (or a column) of a decoded image.
std::vector<int> runs(const DecodedImage& image, int fixed, bool alongRow) {
  std::vector<int> lengths;
  const int count = alongRow ? image.width : image.height;
  for (int i = 0; i < count; ++i) {
    const Rgb& pixel = alongRow ? image.at(i, fixed) : image.at(fixed, i);
    const Rgb* before = i == 0     ? nullptr
                        : alongRow ? &image.at(i - 1, fixed)
                                   : &image.at(fixed, i - 1);
    if (before && *before == pixel) {
      ++lengths.back();
    } else {
      lengths.push_back(1);
    }
  }
  return lengths;
}

// The scales each test runs at, in each direction: whole, and in between as terminal cells
// of 10x20 or 9x18 pixels give them.
constexpr double kScales[] = {1.0, 1.125, 1.25, 1.5, 2.0, 2.5, 3.0};

// Scales the picture by every pair of scales, encodes and decodes it, and hands the decoded
// image to `check`.
template <typename Check>
void atEveryScale(const IndexedPicture& picture, Check check) {
  for (const double scaleX : kScales) {
    for (const double scaleY : kScales) {
      const int width = static_cast<int>(std::lround(picture.width * scaleX));
      const int height = static_cast<int>(std::lround(picture.height * scaleY));
      SCOPED_TRACE(testing::Message() << width << "x" << height);
      const DecodedImage decoded = encodedAndDecoded(scaledPicture(picture, width, height));
      ASSERT_EQ(decoded.width, width);
      ASSERT_EQ(decoded.height, height);
      check(decoded);
    }
  }
}

TEST(SixelPicture, TheSixteenPaletteColoursComeBackAsTheirNearestPercentages) {
  for (const bool graphic : {false, true}) {
    IndexedPicture picture = blankPicture(16, 7);
    if (graphic) {
      for (int attribute = 0; attribute < 16; ++attribute)
        picture.palette[attribute] = colourValue(kStandardPalette[attribute]);
      picture.palette[8] = colourValue(0);
    }
    for (int x = 0; x < 16; ++x) {
      for (int y = 0; y < 7; ++y) set(picture, x, y, static_cast<std::uint8_t>(x));
    }
    const DecodedImage decoded = encodedAndDecoded(picture);
    ASSERT_EQ(decoded.width, 16);
    ASSERT_EQ(decoded.height, 7);
    for (int x = 0; x < 16; ++x) {
      const Rgb shown = decoded.at(x, 6);
      EXPECT_EQ(shown, sixelColour(picture.palette[x])) << "colour " << x;
      const Rgb wanted = picture.palette[x];
      for (const auto& [got, want] : {std::pair{shown.red, wanted.red},
                                      {shown.green, wanted.green},
                                      {shown.blue, wanted.blue}}) {
        EXPECT_LE(std::abs(got - want), 2) << "colour " << x;  // within half a percent
      }
    }
  }
}

// Every pixel of the raster, and no more, is set in its own colour, whatever part of a last
// sixel band the picture's height leaves: a terminal paints every pixel of the image as sent.
TEST(SixelPicture, RandomPixelsAreEachSetInTheirColourAndNoMore) {
  std::mt19937 random(13);
  for (const auto& [width, height] :
       {std::pair{640, 350}, {1, 1}, {23, 17}, {5, 6}, {7, 13}, {80, 48}}) {
    SCOPED_TRACE(testing::Message() << width << "x" << height);
    IndexedPicture picture = blankPicture(width, height);
    for (std::uint8_t& pixel : picture.pixels) pixel = static_cast<std::uint8_t>(random() % 16);
    const DecodedImage decoded = encodedAndDecoded(picture);
    ASSERT_EQ(decoded.width, width);
    ASSERT_EQ(decoded.height, height);
    int wrong = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        wrong += !decoded.isSet(x, y) ||
                 decoded.at(x, y) != sixelColour(picture.palette[picture.at(x, y)]);
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(SixelPicture, OnePixelLinesAtEachEdgeSurviveEveryScale) {
  constexpr int kWidth = 40, kHeight = 30;
  IndexedPicture picture = blankPicture(kWidth, kHeight, 1);
  for (int y = 0; y < kHeight; ++y) {
    set(picture, 0, y, 2);
    set(picture, kWidth - 1, y, 3);
  }
  for (int x = 0; x < kWidth; ++x) {
    set(picture, x, 0, 4);
    set(picture, x, kHeight - 1, 5);
  }
  const auto colour = [&](int index) { return sixelColour(picture.palette[index]); };
  atEveryScale(picture, [&](const DecodedImage& decoded) {
    const int width = decoded.width, height = decoded.height;
    const int thinX = width / kWidth, thickX = (width + kWidth - 1) / kWidth;
    const int thinY = height / kHeight, thickY = (height + kHeight - 1) / kHeight;
    // Across the middle: left line, background, right line; down the middle: top, bottom.
    const std::vector<int> across = runs(decoded, height / 2, true);
    const std::vector<int> down = runs(decoded, width / 2, false);
    ASSERT_EQ(across.size(), 3u);
    ASSERT_EQ(down.size(), 3u);
    EXPECT_EQ(decoded.at(0, height / 2), colour(2));
    EXPECT_EQ(decoded.at(width - 1, height / 2), colour(3));
    EXPECT_EQ(decoded.at(width / 2, 0), colour(4));
    EXPECT_EQ(decoded.at(width / 2, height - 1), colour(5));
    EXPECT_EQ(decoded.at(width / 2, height / 2), colour(1));
    for (const int line : {across.front(), across.back()}) {
      EXPECT_TRUE(line == thinX || line == thickX) << line;
    }
    for (const int line : {down.front(), down.back()}) {
      EXPECT_TRUE(line == thinY || line == thickY) << line;
    }
  });
}

TEST(SixelPicture, AOnePixelCheckerboardKeepsEveryPixelAtEveryScale) {
  constexpr int kWidth = 40, kHeight = 30;
  IndexedPicture picture = blankPicture(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) set(picture, x, y, (x + y) % 2 ? 15 : 0);
  }
  atEveryScale(picture, [&](const DecodedImage& decoded) {
    const int width = decoded.width, height = decoded.height;
    // Every row has one run per source pixel, and so has every column; each run is a block
    // side, all of them within one pixel of each other.
    for (int y = 0; y < height; ++y) {
      const std::vector<int> row = runs(decoded, y, true);
      ASSERT_EQ(row.size(), static_cast<std::size_t>(kWidth)) << "row " << y;
      const auto [shortest, longest] = std::minmax_element(row.begin(), row.end());
      EXPECT_LE(*longest - *shortest, 1) << "row " << y;
    }
    for (int x = 0; x < width; ++x) {
      const std::vector<int> column = runs(decoded, x, false);
      ASSERT_EQ(column.size(), static_cast<std::size_t>(kHeight)) << "column " << x;
      const auto [shortest, longest] = std::minmax_element(column.begin(), column.end());
      EXPECT_LE(*longest - *shortest, 1) << "column " << x;
    }
    EXPECT_EQ(decoded.at(0, 0), sixelColour(textColour(0)));
  });
}

TEST(SixelPicture, ARegionIsThatPartOfTheWholeScaledPicture) {
  std::mt19937 random(7);
  IndexedPicture picture = blankPicture(640, 350);
  for (std::uint8_t& pixel : picture.pixels) pixel = static_cast<std::uint8_t>(random() % 16);
  const IndexedPicture whole = scaledPicture(picture, 800, 500);
  const PixelRect region{30, 40, 20, 60};
  const IndexedPicture part = scaledRegion(picture, 800, 500, region);
  for (int y = 0; y < region.height; ++y) {
    for (int x = 0; x < region.width; ++x) {
      ASSERT_EQ(part.at(x, y), whole.at(region.x + x, region.y + y)) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace pc::terminal
