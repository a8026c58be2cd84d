#pragma once
// Nearest-neighbour scaling of the display's picture onto the terminal's pixels. Target pixel t
// of an axis shows source pixel floor(t * source / target): growing, every source pixel becomes
// a block of whole target pixels, the blocks differing in size by at most one and none lost.

#include "pc/screen_picture.hpp"

namespace pc::terminal {

struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
};

// The part `region` of the whole picture scaled to targetWidth x targetHeight, as a picture of
// its own (region.width x region.height) with the source's palette.
IndexedPicture scaledRegion(const IndexedPicture& source, int targetWidth, int targetHeight,
                            PixelRect region);

inline IndexedPicture scaledPicture(const IndexedPicture& source, int targetWidth,
                                    int targetHeight) {
  return scaledRegion(source, targetWidth, targetHeight, {0, 0, targetWidth, targetHeight});
}

}  // namespace pc::terminal
