#pragma once
// Sixel images of 16-colour pictures, every pixel in its own palette colour (no dithering).
// An image is placed on the terminal's pixels by its offset from the screen's top left: the
// terminal draws it there in sixel display mode, where images neither scroll nor move the
// cursor, and leaves every pixel outside the picture as it was. Sixel colours are whole
// percentages of each component: a terminal shows sixelColour(c) for the palette colour c.

#include <string>

#include "pc/colours.hpp"
#include "pc/screen_picture.hpp"

namespace pc::terminal {

// Sixel display mode on and off (DECSDM).
constexpr const char* kSixelDisplayModeOn = "\x1b[?80h";
constexpr const char* kSixelDisplayModeOff = "\x1b[?80l";

Rgb sixelColour(Rgb colour);

// The device control string of one image: the colours the picture uses, then its pixels,
// `left` and `top` terminal pixels from the screen's top left.
std::string encodeSixel(const IndexedPicture& picture, int left = 0, int top = 0);

}  // namespace pc::terminal
