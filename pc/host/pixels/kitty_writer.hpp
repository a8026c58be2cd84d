#pragma once
// Turns pictures of the display into commands of the kitty graphics protocol, remembering what
// the terminal shows. The picture covers the terminal's 80x25 cells at the top left, each PC
// cell on the terminal cell of the same place. After the first picture only what changed is
// sent: each run of changed rows (PixelWriter::changedCells), widened to whole tiles of
// kTileColumns cells, goes as one opaque picture placed at its own cells, over the pictures
// before it (a newer image id lies above an older one). A picture that no longer shows in any
// tile is deleted, so at most one picture per tile lives on the terminal however long the run.
// Pure: produces bytes.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "pc/host/pixels/kitty_encoder.hpp"
#include "pc/host/pixels/pixel_writer.hpp"
#include "pc/host/probe/terminal_features.hpp"
#include "pc/screen_picture.hpp"

namespace pc::terminal {

class KittyWriter {
 public:
  static constexpr int kColumns = PixelWriter::kColumns;
  static constexpr int kRows = PixelWriter::kRows;
  // A typed character and the cursor beside it change one tile, or two side by side.
  static constexpr int kTileColumns = 8;
  static constexpr int kTilesPerRow = kColumns / kTileColumns;
  static_assert(kColumns % kTileColumns == 0);

  KittyWriter(CellSizePx cell, int terminalColumns, int terminalRows);

  // The bytes that make the terminal show `next`. The first call, and the first after
  // invalidate(), clears the screen, deletes every picture and sends the whole picture.
  std::string update(IndexedPicture next);
  // Forgets what the terminal shows; the cell size may have changed with the size.
  void invalidate(CellSizePx cell, int terminalColumns, int terminalRows);

 private:
  void sendCells(std::string& out, const IndexedPicture& picture, CellRect cells,
                 std::vector<std::uint32_t>& hidden);

  CellSizePx cell_;
  int columns_ = 0, rows_ = 0;  // the part of the 80x25 cells that fits on the terminal
  std::optional<IndexedPicture> shown_;
  std::uint32_t nextImageId_ = 1;
  std::vector<std::uint32_t> tileImage_;       // the image each tile shows, 0 for none
  std::map<std::uint32_t, int> tilesOfImage_;  // the live images and how many tiles each shows
};

}  // namespace pc::terminal
