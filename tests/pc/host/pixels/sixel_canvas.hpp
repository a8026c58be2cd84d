#pragma once
// Test oracle for sixel output: libsixel's decoder, and a canvas of terminal pixels that shows
// what a sixel terminal would after a run of cursor moves and images.

#include <string_view>
#include <vector>

#include "pc/colours.hpp"
#include "pc/host/probe/terminal_features.hpp"

namespace pc::terminal {

struct DecodedImage {
  int width = 0, height = 0;
  std::vector<Rgb> pixels;
  std::vector<bool> set;  // false where no sixel of the image set the pixel
  const Rgb& at(int x, int y) const { return pixels[index(x, y)]; }
  bool isSet(int x, int y) const { return set[index(x, y)]; }
  std::size_t index(int x, int y) const { return static_cast<std::size_t>(y) * width + x; }
};

// Decodes one sixel image (its whole device control string); fails the test when it cannot.
DecodedImage decodeSixel(std::string_view image);

class SixelCanvas {
 public:
  SixelCanvas(CellSizePx cell, int columns, int rows);
  // Acts on sixel display mode and sixel images, each drawn from the screen's top left in that
  // mode, clipped to the canvas, its unset pixels left as they are; everything else (other
  // control strings too) is skipped.
  // An image outside the display mode fails the test. Counts the images.
  void feed(std::string_view bytes);
  const DecodedImage& pixels() const { return canvas_; }
  int images() const { return images_; }

 private:
  CellSizePx cell_;
  DecodedImage canvas_;
  bool displayMode_ = false;
  int images_ = 0;
};

}  // namespace pc::terminal
