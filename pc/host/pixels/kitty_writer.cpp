#include "pc/host/pixels/kitty_writer.hpp"

#include <algorithm>
#include <limits>

namespace pc::terminal {
namespace {

// Room for one update's new ids (a picture per run of rows at most) below the protocol's largest;
// past it the terminal is started afresh, with ids from 1.
constexpr std::uint32_t kLastFirstId =
    std::numeric_limits<std::uint32_t>::max() - KittyWriter::kRows;

}  // namespace

KittyWriter::KittyWriter(CellSizePx cell, int terminalColumns, int terminalRows) {
  invalidate(cell, terminalColumns, terminalRows);
}

void KittyWriter::invalidate(CellSizePx cell, int terminalColumns, int terminalRows) {
  cell_ = cell;
  columns_ = std::clamp(terminalColumns, 0, kColumns);
  rows_ = std::clamp(terminalRows, 0, kRows);
  shown_.reset();
}

std::string KittyWriter::update(IndexedPicture next) {
  std::string out;
  if (nextImageId_ > kLastFirstId) shown_.reset();
  // Clearing the screen clears the pictures in a terminal that follows the protocol; the
  // deletion makes sure.
  if (!shown_) {
    out += kPicturesStart;
    out += kKittyDeleteAll;
    nextImageId_ = 1;
    tileImage_.assign(static_cast<std::size_t>(kTilesPerRow) * kRows, 0);
    tilesOfImage_.clear();
  }
  std::vector<std::uint32_t> hidden;
  for (const CellRect& cells : PixelWriter::cellsToSend(shown_, next)) {
    sendCells(out, next, cells, hidden);
  }
  // After the pictures that cover them, so nothing shows through in between.
  for (const std::uint32_t image : hidden) out += kittyDeleteImage(image);
  shown_ = std::move(next);
  return out;
}

void KittyWriter::sendCells(std::string& out, const IndexedPicture& picture, CellRect cells,
                            std::vector<std::uint32_t>& hidden) {
  cells.firstColumn = (cells.firstColumn - 1) / kTileColumns * kTileColumns + 1;
  cells.lastColumn = std::min((cells.lastColumn - 1) / kTileColumns * kTileColumns + kTileColumns,
                              std::min(kColumns, columns_));
  cells.lastRow = std::min(cells.lastRow, rows_);
  if (cells.lastColumn < cells.firstColumn || cells.lastRow < cells.firstRow) return;
  const std::uint32_t image = nextImageId_++;
  out += encodeKittyPicture(
      PixelWriter::cellsPicture(picture, cell_, cells),
      KittyPlacement{image, cells.firstColumn, cells.firstRow,
                     cells.lastColumn - cells.firstColumn + 1, cells.lastRow - cells.firstRow + 1});

  int tiles = 0;
  for (int row = cells.firstRow; row <= cells.lastRow; ++row) {
    for (int tile = (cells.firstColumn - 1) / kTileColumns;
         tile <= (cells.lastColumn - 1) / kTileColumns; ++tile) {
      std::uint32_t& shows = tileImage_[static_cast<std::size_t>(row - 1) * kTilesPerRow + tile];
      if (shows != 0 && --tilesOfImage_[shows] == 0) {
        tilesOfImage_.erase(shows);
        hidden.push_back(shows);
      }
      shows = image;
      ++tiles;
    }
  }
  tilesOfImage_[image] = tiles;
}

}  // namespace pc::terminal
