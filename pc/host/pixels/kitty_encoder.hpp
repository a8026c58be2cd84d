#pragma once
// Commands of the kitty graphics protocol: pictures sent and placed at a cell, and deleted.
// Every command is quiet (q=2: the terminal answers nothing, so no reply can reach the key
// decoder mid-run), and a placement leaves the cursor where it was (C=1). A picture goes as a
// PNG of its palette (f=100), or as its RGB pixels compressed with zlib (f=24, o=z) where that
// is smaller, base64 in chunks of at most kKittyChunkBytes.

#include <cstdint>
#include <string>
#include <string_view>

#include "pc/screen_picture.hpp"

namespace pc::terminal {

// The most base64 a command carries; every chunk but the last is a multiple of 4 bytes.
constexpr std::size_t kKittyChunkBytes = 4096;

// Deletes every picture on the screen and frees its data.
constexpr std::string_view kKittyDeleteAll = "\x1b_Ga=d,d=A,q=2\x1b\\";

// Where a picture goes: its top left at the cell (column, row), 1-based, shown over
// columns x rows cells (the picture is as many pixels as those cells, so nothing is scaled
// where the cell size is right).
struct KittyPlacement {
  std::uint32_t imageId = 1;  // 1 to 4294967295; a new picture replaces one of the same id
  int column = 1, row = 1;
  int columns = 1, rows = 1;
};

// Moves the cursor to the placement's cell and sends the picture as image imageId, shown there
// as its placement 1.
std::string encodeKittyPicture(const IndexedPicture& picture, const KittyPlacement& placement);

// Deletes the image with this id, its placements and its data.
std::string kittyDeleteImage(std::uint32_t imageId);

}  // namespace pc::terminal
