/*
 * Samples one rectangle of the scaled picture without building the rest: source columns are worked
 * out once per call, source rows once per output row, and palette indices are copied unblended.
 */
#include "pc/host/pixels/picture_scaling.hpp"

#include <cstdint>
#include <vector>

namespace pc::terminal {

IndexedPicture scaledRegion(const IndexedPicture& source, int targetWidth, int targetHeight,
                            PixelRect region) {
  IndexedPicture out{region.width, region.height, {}, source.palette};
  out.pixels.resize(static_cast<std::size_t>(region.width) * region.height);
  std::vector<int> sourceX(static_cast<std::size_t>(region.width));
  for (int x = 0; x < region.width; ++x) {
    // Counting from the whole target's origin makes separately scaled regions meet without a seam:
    // 640 wide shown on 800, target x 799 reads 799 * 640 / 800 = 639. A region reaching past the
    // target would index outside the source.
    sourceX[x] =
        static_cast<int>(static_cast<std::int64_t>(region.x + x) * source.width / targetWidth);
  }
  for (int y = 0; y < region.height; ++y) {
    const int sourceY =
        static_cast<int>(static_cast<std::int64_t>(region.y + y) * source.height / targetHeight);
    const std::uint8_t* from =
        source.pixels.data() + static_cast<std::size_t>(sourceY) * source.width;
    std::uint8_t* to = out.pixels.data() + static_cast<std::size_t>(y) * region.width;
    for (int x = 0; x < region.width; ++x) to[x] = from[sourceX[x]];
  }
  return out;
}

}  // namespace pc::terminal
