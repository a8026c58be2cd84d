// pixel_view_bench [KEYPLAY]: the pixel view's costs, as the terminal host pays them.
//
// - a full frame: the title frame's picture scaled to the terminal's cells and encoded;
// - the opening animation: what each of its 16 frames sends after the title frame;
// - typing: keyplay's shipped recording played on the headless host, what each keystroke's
//   picture update sends and how long it takes to make.
// Cell sizes 8x14 (the graphic screen 1:1), 8x16 (the text screen 1:1) and 10x20.

#include <cstdint>
#include <cstdio>
#include <exception>

#include "bench/picture_view_figures.hpp"
#include "pc/host/pixels/picture_scaling.hpp"
#include "pc/host/pixels/pixel_writer.hpp"
#include "pc/host/pixels/sixel_encoder.hpp"

namespace {

using namespace bench;
using pc::terminal::PixelWriter;

void fullFrame(CellSizePx cell) {
  const pc::IndexedPicture picture = titleFramePicture();
  Figures times;
  std::size_t bytes = 0;
  for (int run = 0; run < 200; ++run) {
    const std::int64_t startNs = sys::monotonicNs();
    bytes = pc::terminal::encodeSixel(
                pc::terminal::scaledPicture(picture, pc::TextScreen::kColumns * cell.width,
                                            pc::TextScreen::kRows * cell.height))
                .size();
    times.add(msSince(startNs));
  }
  std::printf("  full frame (title frame): %.3f ms median, %.3f ms max, %zu bytes\n",
              times.median(), times.max(), bytes);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    for (const CellSizePx cell : kCellSizes) {
      std::printf("cells of %dx%d pixels:\n", cell.width, cell.height);
      fullFrame(cell);
      animation<PixelWriter>(cell, pc::TextScreen::kRows);
      if (argc > 1) typing<PixelWriter>(cell, pc::TextScreen::kRows, argv[1]);
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "pixel_view_bench: %s\n", error.what());
    return 1;
  }
  return 0;
}
