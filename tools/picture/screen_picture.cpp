/*
 * Resolves the palette indices of the machine's current screen to RGB colours in screenPixels,
 * which writeScreenPicture flattens to bytes and hands to libpng to save as a PNG.
 */
#include "tools/picture/screen_picture.hpp"

#include <png.h>

#include <cstdint>
#include <stdexcept>

#include "pc/screen_picture.hpp"

namespace picture {

ScreenImage screenPixels(const pc::Machine& machine) {
  // Blinking text shown steady, and no cursor: the picture of the screen's contents.
  const pc::IndexedPicture indexed = pc::screenPicture(machine, {true, false});
  ScreenImage image{indexed.width, indexed.height, {}};
  image.pixels.reserve(indexed.pixels.size());
  for (const std::uint8_t index : indexed.pixels) image.pixels.push_back(indexed.palette[index]);
  return image;
}

void writeScreenPicture(const pc::Machine& machine, const std::string& path) {
  const ScreenImage image = screenPixels(machine);
  std::vector<png_byte> bytes;
  // Three bytes a pixel: a 640x350 screen takes 672000.
  bytes.reserve(image.pixels.size() * 3);
  for (const pc::Rgb& pixel : image.pixels) {
    bytes.push_back(pixel.red);
    bytes.push_back(pixel.green);
    bytes.push_back(pixel.blue);
  }
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGB;
  // The first 0 says the samples are already 8-bit; the second, a row stride of 0, means rows
  // packed without padding, as the loop above leaves them.
  const bool written = png_image_write_to_file(&png, path.c_str(), 0, bytes.data(), 0, nullptr);
  const std::string reason = png.message;
  png_image_free(&png);
  // Thrown only after png_image_free, so a failed write releases the image too.
  if (!written) throw std::runtime_error("cannot write " + path + ": " + reason);
}

}  // namespace picture
