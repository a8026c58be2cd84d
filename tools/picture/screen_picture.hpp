#pragma once
// A picture of what the PC's display shows right now. The graphic screen is its 640x350 pixels
// in the palette's colours; the text screen is 640x400, its 80x25 cells drawn 8x16 with the font
// in force (so a loaded user font shows) in the 16 text colours, blinking cells shown steady.

#include <string>
#include <vector>

#include "pc/colours.hpp"
#include "pc/machine.hpp"

namespace picture {

struct ScreenImage {
  int width = 0;
  int height = 0;
  std::vector<pc::Rgb> pixels;  // row by row from the top left

  const pc::Rgb& at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

ScreenImage screenPixels(const pc::Machine& machine);

// Writes screenPixels(machine) as an 8-bit RGB PNG; throws std::runtime_error when it cannot.
void writeScreenPicture(const pc::Machine& machine, const std::string& path);

}  // namespace picture
