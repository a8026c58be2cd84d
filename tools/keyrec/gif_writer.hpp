#pragma once
// An animated GIF made of pictures of the PC's screen, through giflib: one global palette of the
// 16 colours, each frame only the rectangle that changed since the last one (placed at its
// offset, nothing disposed), each pixel a square of scale x scale, shown once (no loop).

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "pc/screen_picture.hpp"

namespace keyrec {

class GifWriter {
 public:
  // Pictures of this size and palette, enlarged scale times.
  GifWriter(int width, int height, const std::array<pc::Rgb, 16>& palette, int scale);
  ~GifWriter();
  GifWriter(const GifWriter&) = delete;
  GifWriter& operator=(const GifWriter&) = delete;

  // The next frame, shown for delayCs hundredths of a second. The first is written whole, a
  // later one as the rectangle where it differs from the frame before (a pixel if none does).
  void addFrame(pc::IndexedPicture picture, int delayCs);
  // The file; no frame may be added after it.
  std::vector<std::uint8_t> finish();

 private:
  struct Rectangle {
    int left = 0, top = 0, width = 0, height = 0;
  };
  Rectangle changedRectangle(const pc::IndexedPicture& picture) const;
  void writeImage(const pc::IndexedPicture& picture, Rectangle rectangle);

  struct GifCloser {
    void operator()(void* gif) const;
  };
  std::vector<std::uint8_t> bytes_;
  std::unique_ptr<void, GifCloser> gif_;
  const int width_, height_, scale_;
  std::optional<pc::IndexedPicture> previous_;
};

}  // namespace keyrec
