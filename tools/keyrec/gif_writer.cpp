/*
 * Encodes pictures into a GIF held in memory, through giflib. The constructor opens the encoder
 * and writes the screen size and the palette, addFrame puts a control block and then an image, and
 * finish closes the encoder and hands over the bytes. giflib passes its output to appendBytes,
 * which adds it to bytes_. The last picture stays in previous_, so the next frame can be cut down
 * to what changed.
 */
#include "tools/keyrec/gif_writer.hpp"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "tools/keyrec/recording_error.hpp"

namespace keyrec {
namespace {

GifFileType* asGif(void* gif) {
  return static_cast<GifFileType*>(gif);
}

[[noreturn]] void failWith(int error) {
  throw RecordingError(std::string("cannot make the GIF: ") + GifErrorString(error));
}

void check(GifFileType* gif, int result) {
  if (result != GIF_OK) failWith(gif->Error);
}

int appendBytes(GifFileType* gif, const GifByteType* data, int length) {
  // UserData is the pointer given to EGifOpen, here the writer's bytes_; it stays valid because a
  // writer is never copied.
  auto& bytes = *static_cast<std::vector<std::uint8_t>*>(gif->UserData);
  bytes.insert(bytes.end(), data, data + length);
  return length;
}

constexpr int kBitsPerColour = 8;
constexpr int kPaletteBits = 4;

}  // namespace

void GifWriter::GifCloser::operator()(void* gif) const {
  // Runs when a writer goes away without finish, as after an exception, so the error is dropped.
  // Closing may still append bytes, so bytes_ has to be declared before gif_ and thus outlive it.
  int error = 0;
  EGifCloseFile(asGif(gif), &error);
}

GifWriter::GifWriter(int width, int height, const std::array<pc::Rgb, 16>& palette, int scale)
    : width_(width), height_(height), scale_(scale) {
  int error = 0;
  gif_.reset(EGifOpen(&bytes_, appendBytes, &error));
  if (!gif_) failWith(error);
  GifFileType* gif = asGif(gif_.get());
  // The control blocks that carry the delays belong to GIF89a.
  EGifSetGifVersion(gif, true);
  std::array<GifColorType, 16> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) {
    colours[i] = {palette[i].red, palette[i].green, palette[i].blue};
  }
  ColorMapObject* map = GifMakeMapObject(1 << kPaletteBits, colours.data());
  if (!map) throw RecordingError("cannot make the GIF: out of memory");
  const int result = EGifPutScreenDesc(gif, width * scale, height * scale, kBitsPerColour, 0, map);
  // giflib keeps its own copy of the map, so it is freed before check can throw.
  GifFreeMapObject(map);
  check(gif, result);
}

GifWriter::~GifWriter() = default;

GifWriter::Rectangle GifWriter::changedRectangle(const pc::IndexedPicture& picture) const {
  if (!previous_) return {0, 0, width_, height_};
  // The bounds start inside out, so the first differing row sets them all; bottom stays -1 if no
  // row differs.
  int top = height_, bottom = -1, left = width_, right = -1;
  for (int y = 0; y < height_; ++y) {
    const std::uint8_t* now = &picture.pixels[static_cast<std::size_t>(y) * width_];
    const std::uint8_t* before = &previous_->pixels[static_cast<std::size_t>(y) * width_];
    if (std::memcmp(now, before, static_cast<std::size_t>(width_)) == 0) continue;
    top = std::min(top, y);
    bottom = y;
    // The row is known to differ, so both scans stop at a pixel without testing for the row's end.
    int first = 0;
    while (now[first] == before[first]) ++first;
    int last = width_ - 1;
    while (now[last] == before[last]) --last;
    left = std::min(left, first);
    right = std::max(right, last);
  }
  // An unchanged picture still needs an image to carry its delay, so the corner pixel is written
  // again.
  if (bottom < 0) return {0, 0, 1, 1};
  return {left, top, right - left + 1, bottom - top + 1};
}

void GifWriter::writeImage(const pc::IndexedPicture& picture, Rectangle rectangle) {
  GifFileType* gif = asGif(gif_.get());
  check(gif, EGifPutImageDesc(gif, rectangle.left * scale_, rectangle.top * scale_,
                              rectangle.width * scale_, rectangle.height * scale_, false, nullptr));
  std::vector<GifPixelType> line(static_cast<std::size_t>(rectangle.width) * scale_);
  for (int y = rectangle.top; y < rectangle.top + rectangle.height; ++y) {
    const std::uint8_t* source =
        &picture.pixels[static_cast<std::size_t>(y) * width_ + rectangle.left];
    for (int x = 0; x < rectangle.width; ++x) {
      // At scale 3 the pixel at x = 2 fills places 6 to 8 of the line.
      std::fill_n(line.begin() + x * scale_, scale_, source[x]);
    }
    for (int repeat = 0; repeat < scale_; ++repeat) {
      check(gif, EGifPutLine(gif, line.data(), static_cast<int>(line.size())));
    }
  }
}

void GifWriter::addFrame(pc::IndexedPicture picture, int delayCs) {
  GifFileType* gif = asGif(gif_.get());
  // The frame stays on the screen after its delay; a partial image relies on the earlier pixels
  // around it.
  const GraphicsControlBlock control{DISPOSE_DO_NOT, false, delayCs, NO_TRANSPARENT_COLOR};
  std::array<GifByteType, 4> extension{};
  const std::size_t length = EGifGCBToExtension(&control, extension.data());
  check(gif,
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension.data()));
  writeImage(picture, changedRectangle(picture));
  previous_ = std::move(picture);
}

std::vector<std::uint8_t> GifWriter::finish() {
  // Released first, so that the closer does not close it a second time. The bytes are moved out
  // only after closing, which writes the end of the file.
  GifFileType* gif = asGif(gif_.release());
  int error = 0;
  if (EGifCloseFile(gif, &error) != GIF_OK) failWith(error);
  return std::move(bytes_);
}

}  // namespace keyrec
