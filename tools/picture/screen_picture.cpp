#include "tools/picture/screen_picture.hpp"

#include <png.h>

#include <cstdint>
#include <stdexcept>

#include "pc/graphic_screen.hpp"
#include "pc/text_screen.hpp"

namespace picture {
namespace {

constexpr int kTextCellWidth = 8;
constexpr int kTextCellHeight = 16;

ScreenImage graphicPixels(const pc::GraphicScreen& screen) {
  ScreenImage image{pc::GraphicScreen::kWidth, pc::GraphicScreen::kHeight, {}};
  image.pixels.reserve(static_cast<std::size_t>(image.width) * image.height);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      image.pixels.push_back(pc::colourValue(screen.palette()[screen.pixel(x, y) & 15]));
    }
  }
  return image;
}

ScreenImage textPixels(const pc::TextScreen& screen, const pc::Font& font) {
  ScreenImage image{
      pc::TextScreen::kColumns * kTextCellWidth, pc::TextScreen::kRows * kTextCellHeight, {}};
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
  for (int row = 1; row <= pc::TextScreen::kRows; ++row) {
    for (int column = 1; column <= pc::TextScreen::kColumns; ++column) {
      const pc::Cell& cell = screen.at(column, row);
      const pc::Rgb foreground = pc::textColour(cell.attribute & 15);
      const pc::Rgb background = pc::textColour((cell.attribute >> 4) & 7);
      const std::uint8_t* glyph = font.glyph(cell.character);
      const int left = (column - 1) * kTextCellWidth, top = (row - 1) * kTextCellHeight;
      for (int line = 0; line < kTextCellHeight; ++line) {
        // A font shorter than the cell leaves the cell's lower lines in the background.
        const std::uint8_t bits = line < font.height ? glyph[line] : 0;
        for (int bit = 0; bit < kTextCellWidth; ++bit) {
          const std::size_t index = static_cast<std::size_t>(top + line) * image.width + left + bit;
          image.pixels[index] = (bits & (0x80 >> bit)) ? foreground : background;
        }
      }
    }
  }
  return image;
}

}  // namespace

ScreenImage screenPixels(const pc::Machine& machine) {
  if (machine.mode() == pc::VideoMode::graphic) return graphicPixels(machine.graphic);
  return textPixels(machine.text, machine.textFont());
}

void writeScreenPicture(const pc::Machine& machine, const std::string& path) {
  const ScreenImage image = screenPixels(machine);
  std::vector<png_byte> bytes;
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
  const bool written = png_image_write_to_file(&png, path.c_str(), 0, bytes.data(), 0, nullptr);
  const std::string reason = png.message;
  png_image_free(&png);
  if (!written) throw std::runtime_error("cannot write " + path + ": " + reason);
}

}  // namespace picture
