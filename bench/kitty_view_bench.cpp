// kitty_view_bench [KEYPLAY]: the pixel view's costs through the kitty graphics protocol, as
// the terminal host pays them.
//
// - a full frame: the title frame's first update (the screen cleared, one picture of it all);
// - the opening animation: what each of its 16 frames sends after the title frame;
// - typing: keyplay's shipped recording played on the headless host, what each keystroke's
//   picture update sends and how long it takes to make.
// Cell sizes 8x14, 8x16 and 10x20.

#include <cstdint>
#include <cstdio>
#include <exception>

#include "bench/picture_view_figures.hpp"
#include "pc/host/pixels/kitty_writer.hpp"

namespace {

using namespace bench;
using pc::terminal::KittyWriter;

// The terminal's rows: the kitty view wants one to spare below the 80x25 cells, as the host has.
constexpr int kRows = pc::TextScreen::kRows + 1;

void fullFrame(CellSizePx cell) {
  const pc::IndexedPicture picture = titleFramePicture();
  Figures times;
  std::size_t bytes = 0;
  for (int run = 0; run < 50; ++run) {
    KittyWriter writer(cell, pc::TextScreen::kColumns, kRows);
    const std::int64_t startNs = sys::monotonicNs();
    bytes = writer.update(picture).size();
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
      animation<KittyWriter>(cell, kRows);
      if (argc > 1) typing<KittyWriter>(cell, kRows, argv[1]);
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "kitty_view_bench: %s\n", error.what());
    return 1;
  }
  return 0;
}
