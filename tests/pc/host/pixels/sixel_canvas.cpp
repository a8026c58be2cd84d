#include "tests/pc/host/pixels/sixel_canvas.hpp"

#include <gtest/gtest.h>
#include <sixel/sixel.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace pc::terminal {

DecodedImage decodeSixel(std::string_view image) {
  std::string bytes(image);
  unsigned char* pixels = nullptr;
  unsigned char* palette = nullptr;
  int width = 0, height = 0, colours = 0;
  const SIXELSTATUS status = sixel_decode_raw(reinterpret_cast<unsigned char*>(bytes.data()),
                                              static_cast<int>(bytes.size()), &pixels, &width,
                                              &height, &palette, &colours, nullptr);
  DecodedImage decoded;
  EXPECT_FALSE(SIXEL_FAILED(status)) << "libsixel cannot decode the image";
  if (SIXEL_FAILED(status)) return decoded;
  decoded.width = width;
  decoded.height = height;
  // The decoder gives a pixel no sixel set the index 255; our images use 16 colours at most.
  EXPECT_LE(colours, 255);
  for (int i = 0; i < width * height; ++i) {
    const bool set = pixels[i] < colours;
    const unsigned char* rgb = palette + 3 * (set ? pixels[i] : 0);
    decoded.pixels.push_back(Rgb{rgb[0], rgb[1], rgb[2]});
    decoded.set.push_back(set);
  }
  std::free(pixels);
  std::free(palette);
  return decoded;
}

SixelCanvas::SixelCanvas(CellSizePx cell, int columns, int rows) : cell_(cell) {
  canvas_.width = columns * cell.width;
  canvas_.height = rows * cell.height;
  canvas_.pixels.assign(static_cast<std::size_t>(canvas_.width) * canvas_.height, Rgb{1, 2, 3});
}

void SixelCanvas::feed(std::string_view bytes) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    if (bytes.substr(at, 2) == "\x1bP") {
      const std::size_t end = bytes.find("\x1b\\", at);
      ASSERT_NE(end, std::string_view::npos) << "a control string without its end";
      // Other control strings (a query such as DECRQSS) are no images.
      const std::size_t final = bytes.find_first_not_of("0123456789;", at + 2);
      if (final >= end || bytes[final] != 'q') {
        at = end + 2;
        continue;
      }
      EXPECT_TRUE(displayMode_) << "an image outside sixel display mode";
      const DecodedImage image = decodeSixel(bytes.substr(at, end + 2 - at));
      ++images_;
      for (int y = 0; y < std::min(image.height, canvas_.height); ++y) {
        for (int x = 0; x < std::min(image.width, canvas_.width); ++x) {
          if (image.isSet(x, y)) canvas_.pixels[canvas_.index(x, y)] = image.at(x, y);
        }
      }
      at = end + 2;
    } else if (bytes.substr(at, 2) == "\x1b[") {
      std::size_t end = at + 2;
      while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E)) ++end;
      const std::string_view sequence = bytes.substr(at, end + 1 - at);
      if (sequence == "\x1b[?80h") displayMode_ = true;
      if (sequence == "\x1b[?80l") displayMode_ = false;
      at = end + 1;
    } else {
      ++at;
    }
  }
}

}  // namespace pc::terminal
