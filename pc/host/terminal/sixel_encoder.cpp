/*
 * Turns a 16-colour picture into one sixel string by letting libsixel write through a callback
 * into a string the encoder owns. The constructor sets up output and dither once; encode() loads
 * the palette, writes the image's start and end itself and has libsixel fill in the middle. All
 * three are reused, so calls on one encoder must not overlap.
 */
#include "pc/host/terminal/sixel_encoder.hpp"

#include <sixel/sixel.h>

#include <array>
#include <cmath>
#include <new>
#include <stdexcept>

namespace pc::terminal {
namespace {

// Parameters 0;1;0: pixel aspect 1:1, pixels no sixel sets stay as they are, default grid.
constexpr const char* kImageStart = "\x1bP0;1;0";
constexpr const char* kImageEnd = "\x1b\\";

// The sink is the encoder's own bytes_, whose address libsixel keeps, so the encoder has to stay
// where it was built.
int appendToString(char* data, int size, void* sink) {
  static_cast<std::string*>(sink)->append(data, static_cast<std::size_t>(size));
  return 0;
}

std::uint8_t percentRounded(std::uint8_t component) {
  // Goes to the nearest whole percentage and back: 170 is 66.7 %, taken as 67, which gives 171.
  const long percent = std::lround(component * 100.0 / 255.0);
  return static_cast<std::uint8_t>(std::lround(percent * 255.0 / 100.0));
}

}  // namespace

Rgb sixelColour(Rgb colour) {
  return Rgb{percentRounded(colour.red), percentRounded(colour.green), percentRounded(colour.blue)};
}

SixelEncoder::SixelEncoder() {
  if (SIXEL_FAILED(sixel_output_new(&output_, appendToString, &bytes_, nullptr)) ||
      SIXEL_FAILED(sixel_dither_new(&dither_, 16, nullptr))) {
    // A constructor that throws gets no destructor call, so an output already made is released
    // here.
    if (output_) sixel_output_unref(output_);
    throw std::bad_alloc();
  }
  // The envelope is ours, for the parameters above; libsixel writes from the "q" on.
  sixel_output_set_skip_dcs_envelope(output_, 1);
  sixel_output_set_palette_type(output_, SIXEL_PALETTETYPE_RGB);
  sixel_output_set_encode_policy(output_, SIXEL_ENCODEPOLICY_FAST);
  sixel_dither_set_pixelformat(dither_, SIXEL_PIXELFORMAT_PAL8);
  sixel_dither_set_diffusion_type(dither_, SIXEL_DIFFUSE_NONE);
}

SixelEncoder::~SixelEncoder() {
  sixel_dither_unref(dither_);
  sixel_output_unref(output_);
}

std::string SixelEncoder::encode(const IndexedPicture& picture) {
  std::array<unsigned char, 16 * 3> palette;
  for (std::size_t index = 0; index < 16; ++index) {
    palette[index * 3] = picture.palette[index].red;
    palette[index * 3 + 1] = picture.palette[index].green;
    palette[index * 3 + 2] = picture.palette[index].blue;
  }
  sixel_dither_set_palette(dither_, palette.data());
  // Assigning drops whatever the last call left, be it a moved-from string or a half-written
  // image.
  bytes_ = kImageStart;
  // libsixel reads the pixels only; it takes them as a mutable pointer.
  auto* pixels = const_cast<unsigned char*>(picture.pixels.data());
  if (SIXEL_FAILED(sixel_encode(pixels, picture.width, picture.height, 1, dither_, output_))) {
    throw std::runtime_error("cannot encode a sixel image");
  }
  bytes_ += kImageEnd;
  return std::move(bytes_);
}

}  // namespace pc::terminal
