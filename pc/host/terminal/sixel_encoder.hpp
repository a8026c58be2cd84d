#pragma once
// Sixel images of 16-colour pictures, encoded by libsixel with the picture's own palette and no
// dithering, so every pixel keeps its palette index. Sixel colours are whole percentages of
// each component: a terminal shows sixelColour(c) for the palette colour c.

#include <string>

#include "pc/colours.hpp"
#include "pc/screen_picture.hpp"

struct sixel_output;
struct sixel_dither;

namespace pc::terminal {

Rgb sixelColour(Rgb colour);

class SixelEncoder {
 public:
  SixelEncoder();
  ~SixelEncoder();
  SixelEncoder(const SixelEncoder&) = delete;
  SixelEncoder& operator=(const SixelEncoder&) = delete;

  // One complete image drawn at the terminal's cursor, pixels 1:1: the device control string
  // with its raster size, the 16 colours and the pixels. Pixels outside the raster are left as
  // they are (the image's last sixel band may reach below it).
  std::string encode(const IndexedPicture& picture);

 private:
  sixel_output* output_ = nullptr;
  sixel_dither* dither_ = nullptr;
  std::string bytes_;
};

}  // namespace pc::terminal
