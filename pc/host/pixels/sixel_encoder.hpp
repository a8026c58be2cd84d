#pragma once
// Sixel images of 16-colour pictures, every pixel in its own palette colour (no dithering).
// An image is opaque: every pixel of its raster is set by a sixel, so no terminal has to keep
// or invent a pixel under it, and it defines the colour registers it uses, so no terminal has
// to remember them from an earlier image. It is drawn where the cursor is, in sixel scrolling
// mode. Sixel colours are whole percentages of each component: a terminal shows
// sixelColour(c) for the palette colour c.

#include <string>

#include "pc/colours.hpp"
#include "pc/screen_picture.hpp"

namespace pc::terminal {

// Sixel display mode off (DECSDM reset), which is sixel scrolling mode: an image starts at the
// cursor's cell, as terminals that follow the standard draw it, rather than at the screen's top
// left. This is also how sixel display mode is ended when the terminal is handed back.
constexpr const char* kSixelDisplayModeOff = "\x1b[?80l";
// How every picture starts: 1:1 pixels, no pixel left transparent.
constexpr const char* kSixelStart = "\x1bP9;0;0q";

// Pixel rows a sixel band covers: a picture whose height is no multiple of it leaves unset rows
// in its last band, which some terminals paint all the same.
constexpr int kSixelBandHeight = 6;

Rgb sixelColour(Rgb colour);

// The device control string of one image of the picture: the colours it uses, then its pixels.
std::string encodeSixel(const IndexedPicture& picture);

}  // namespace pc::terminal
