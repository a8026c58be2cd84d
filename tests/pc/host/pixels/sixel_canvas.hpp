#pragma once
// Test oracle for sixel output: libsixel's decoder, and a canvas of terminal pixels composed as
// the least forgiving sixel terminal would compose a run of output: each image paints the whole
// rectangle of its whole bands at the cursor's cell, pixels it does not set included, so only
// what the images paint shows; and it may leave the cursor anywhere after an image, on the row
// below it too. It may also keep only so many images: an image stays while any of its cells
// shows it, and one that would be one too many is not drawn (as mlterm does).

#include <string>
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

// One image as the canvas drew it: its cell (1-based), its decoded size, its bytes.
struct PlacedImage {
  int column = 0, row = 0;
  int width = 0, height = 0;
  std::string bytes;
};

class SixelCanvas {
 public:
  // The colour of every pixel no image painted: a cleared screen's, or a pixel an image left
  // unset. Sixel colours are whole percentages, so no image can paint it.
  static constexpr Rgb kUnpainted{1, 2, 3};

  // A terminal of columns x rows cells of `cell` pixels that keeps `mostImages` images.
  SixelCanvas(CellSizePx cell, int columns, int rows, int mostImages = 1 << 30);
  // Acts on cursor positioning, clearing the screen, sixel display mode and sixel images; other
  // control strings and sequences are skipped, and whatever else may move the cursor (text,
  // line feeds, cursor movements) leaves it unknown. An image fails the test where the cursor is
  // unknown, in sixel display mode (terminals anchor such images differently), or where it
  // reaches beyond the screen or into its last row (a terminal that leaves the cursor below it
  // would scroll).
  void feed(std::string_view bytes);
  const DecodedImage& pixels() const { return canvas_; }
  int images() const { return static_cast<int>(placed_.size()); }
  const std::vector<PlacedImage>& placed() const { return placed_; }
  // The images not drawn as there were too many on the screen.
  int dropped() const { return dropped_; }

 private:
  void draw(std::string_view image);
  void csi(std::string_view parameters, char final);
  // Whether an image over the cells from (column, row), `columns` x `rows` of them, finds room;
  // if so, those cells show it from now on.
  bool keep(int column, int row, int columns, int rows);

  CellSizePx cell_;
  int rows_;
  DecodedImage canvas_;
  bool displayMode_ = false;
  bool cursorKnown_ = false;
  int cursorColumn_ = 1, cursorRow_ = 1;
  std::vector<PlacedImage> placed_;
  int mostImages_;
  int dropped_ = 0;
  std::vector<int> imageOfCell_;  // row after row; 0 for no image, else its place in placed_ + 1
};

}  // namespace pc::terminal
