#pragma once
// Test oracle for sixel output: libsixel's decoder, and a canvas of terminal pixels that shows
// what a sixel terminal would after a run of cursor moves and images.

#include <string_view>
#include <vector>

#include "pc/colours.hpp"
#include "pc/host/terminal/terminal_features.hpp"

namespace pc::terminal {

struct DecodedImage {
  int width = 0, height = 0;
  std::vector<Rgb> pixels;
  const Rgb& at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Decodes one sixel image (its whole device control string); fails the test when it cannot.
DecodedImage decodeSixel(std::string_view image);

class SixelCanvas {
 public:
  SixelCanvas(CellSizePx cell, int columns, int rows);
  // Acts on cursor positioning (CSI row;column H) and sixel images, each drawn with its top left
  // at the cursor's cell, clipped to the canvas; everything else is skipped. Counts the images.
  void feed(std::string_view bytes);
  const DecodedImage& pixels() const { return canvas_; }
  int images() const { return images_; }

 private:
  CellSizePx cell_;
  DecodedImage canvas_;
  int row_ = 1, column_ = 1;
  int images_ = 0;
};

}  // namespace pc::terminal
