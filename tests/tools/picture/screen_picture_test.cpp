// Pictures of the screen: the graphic screen in its palette's colours, the text screen in the
// font in force, and the PNG file as libpng reads it back.

#include "tools/picture/screen_picture.hpp"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <vector>

#include "pc/colours.hpp"
#include "pc/machine.hpp"
#include "tests/support/scratch_directory.hpp"

namespace {

struct PngPicture {
  png_uint_32 width = 0, height = 0;
  std::vector<png_byte> rgb;
  pc::Rgb at(png_uint_32 x, png_uint_32 y) const {
    const std::size_t index = (static_cast<std::size_t>(y) * width + x) * 3;
    return {rgb[index], rgb[index + 1], rgb[index + 2]};
  }
};

PngPicture readPng(const std::filesystem::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  PngPicture picture;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    ADD_FAILURE() << "cannot read " << path << ": " << image.message;
    return picture;
  }
  image.format = PNG_FORMAT_RGB;
  picture.width = image.width;
  picture.height = image.height;
  picture.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) {
    ADD_FAILURE() << "cannot decode " << path << ": " << image.message;
    picture = {};
  }
  png_image_free(&image);
  return picture;
}

TEST(ScreenPicture, GraphicScreenIsWrittenInThePalettesColours) {
  pc::Machine machine;
  machine.setGraphicMode();
  machine.graphic.setPaletteEntry(5, 42);  // weak red, strong green, weak blue
  machine.graphic.setPixel(123, 45, 5);
  const test_support::ScratchDirectory scratch;
  const std::filesystem::path path = scratch / "graphic-screen.png";
  picture::writeScreenPicture(machine, path.string());

  const PngPicture png = readPng(path);
  ASSERT_EQ(png.width, 640u);
  ASSERT_EQ(png.height, 350u);
  EXPECT_EQ(png.at(123, 45), (pc::Rgb{0x55, 0xAA, 0x55}));
  EXPECT_EQ(png.at(124, 45), (pc::Rgb{0, 0, 0}));
}

TEST(ScreenPicture, TextScreenIsDrawnInTheFontInForceWithBlinkShownSteady) {
  pc::Machine machine;
  machine.setTextMode();
  // A loaded font whose 'A' is a single pixel at its top left.
  pc::Font font;
  font.rows['A' * 16] = 0x80;
  machine.setTextFont(font);
  machine.text.put(3, 2, {'A', pc::makeAttribute(14, 1, true)});

  const picture::ScreenImage image = picture::screenPixels(machine);
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 400);
  const pc::Rgb yellow{0xFF, 0xFF, 0x55}, blue{0x00, 0x00, 0xAA};
  EXPECT_EQ(image.at(16, 16), yellow);  // cell (3, 2) starts at pixel (16, 16)
  EXPECT_EQ(image.at(17, 16), blue);
  EXPECT_EQ(image.at(16, 17), blue);
  EXPECT_EQ(image.at(23, 31), blue);
  EXPECT_EQ(image.at(24, 16), (pc::Rgb{0, 0, 0}));  // the next cell: a space in grey on black

  const test_support::ScratchDirectory scratch;
  const std::filesystem::path path = scratch / "text-screen.png";
  picture::writeScreenPicture(machine, path.string());
  const PngPicture png = readPng(path);
  EXPECT_EQ(png.width, 640u);
  EXPECT_EQ(png.height, 400u);
  EXPECT_EQ(png.at(16, 16), yellow);
}

TEST(ScreenPicture, UnwritablePathIsReported) {
  pc::Machine machine;
  EXPECT_THROW(picture::writeScreenPicture(machine, "/nonexistent-folder/picture.png"),
               std::runtime_error);
}

}  // namespace
