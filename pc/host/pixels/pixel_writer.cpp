#include "pc/host/pixels/pixel_writer.hpp"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string_view>

#include "pc/host/pixels/picture_scaling.hpp"

namespace pc::terminal {
namespace {

// Rows of cells that make whole sixel bands: `cells`, grown by whole cells to a whole number of
// bands, downwards where the rows on the terminal allow and upwards where they do not, or, where
// neither reaches, split in two overlapping parts of whole bands. Every row so sent shows its
// own pixels, so no part of an image lies in a last band's unset rows, which some terminals
// paint over the cells below.
std::vector<CellRect> wholeBands(CellRect cells, int cellHeight, int rows) {
  const int rowsPerBands = kSixelBandHeight / std::gcd(cellHeight, kSixelBandHeight);
  const int height = cells.lastRow - cells.firstRow + 1;
  const int grown = (height + rowsPerBands - 1) / rowsPerBands * rowsPerBands;
  if (grown <= rows) {
    cells.firstRow = std::min(cells.firstRow, rows - grown + 1);
    cells.lastRow = cells.firstRow + grown - 1;
    return {cells};
  }
  if (height < rowsPerBands) return {cells};  // a terminal of fewer rows than one whole band
  CellRect upper = cells, lower = cells;
  upper.lastRow = cells.firstRow + height / rowsPerBands * rowsPerBands - 1;
  lower.firstRow = cells.lastRow - rowsPerBands + 1;
  return {upper, lower};
}

void markCells(std::vector<std::uint32_t>& imageOfCell, CellRect cells, std::uint32_t image) {
  for (int row = cells.firstRow; row <= cells.lastRow; ++row) {
    const auto rowStart = imageOfCell.begin() + (row - 1) * PixelWriter::kColumns;
    std::fill(rowStart + cells.firstColumn - 1, rowStart + cells.lastColumn, image);
  }
}

}  // namespace

PixelWriter::PixelWriter(CellSizePx cell, int terminalColumns, int terminalRows) {
  invalidate(cell, terminalColumns, terminalRows);
}

void PixelWriter::invalidate(CellSizePx cell, int terminalColumns, int terminalRows) {
  cell_ = cell;
  columns_ = std::clamp(terminalColumns, 0, kColumns);
  rows_ = std::clamp(terminalRows, 0, kRows);
  shown_.reset();
  imageOfCell_.assign(static_cast<std::size_t>(kColumns) * kRows, 0);
}

std::vector<CellRect> PixelWriter::changedCells(const IndexedPicture& before,
                                                const IndexedPicture& after) {
  const int cellWidth = after.width / kColumns, cellHeight = after.height / kRows;
  std::vector<CellRect> changes;
  std::optional<CellRect> run;
  for (int row = 1; row <= kRows; ++row) {
    int first = kColumns + 1, last = 0;
    for (int y = (row - 1) * cellHeight; y < row * cellHeight; ++y) {
      const std::uint8_t* was = before.pixels.data() + static_cast<std::size_t>(y) * after.width;
      const std::uint8_t* is = after.pixels.data() + static_cast<std::size_t>(y) * after.width;
      if (std::memcmp(was, is, static_cast<std::size_t>(after.width)) == 0) continue;
      int left = 0, right = after.width - 1;
      while (was[left] == is[left]) ++left;
      while (was[right] == is[right]) --right;
      first = std::min(first, left / cellWidth + 1);
      last = std::max(last, right / cellWidth + 1);
    }
    if (last == 0) {
      if (run) changes.push_back(*run);
      run.reset();
    } else if (run) {
      run->firstColumn = std::min(run->firstColumn, first);
      run->lastColumn = std::max(run->lastColumn, last);
      run->lastRow = row;
    } else {
      run = CellRect{first, row, last, row};
    }
  }
  if (run) changes.push_back(*run);
  return changes;
}

std::vector<CellRect> PixelWriter::cellsToSend(const std::optional<IndexedPicture>& shown,
                                               const IndexedPicture& next) {
  const bool redraw = !shown || shown->width != next.width || shown->height != next.height ||
                      shown->palette != next.palette;
  if (redraw) return {CellRect{1, 1, kColumns, kRows}};
  return changedCells(*shown, next);
}

IndexedPicture PixelWriter::cellsPicture(const IndexedPicture& picture, CellSizePx cell,
                                         CellRect cells) {
  const PixelRect region{(cells.firstColumn - 1) * cell.width, (cells.firstRow - 1) * cell.height,
                         (cells.lastColumn - cells.firstColumn + 1) * cell.width,
                         (cells.lastRow - cells.firstRow + 1) * cell.height};
  return scaledRegion(picture, kColumns * cell.width, kRows * cell.height, region);
}

std::string PixelWriter::update(IndexedPicture next) {
  std::string out;
  if (!shown_) out += kPicturesStart;
  std::vector<CellRect> images = imagesOf(cellsToSend(shown_, next));
  if (imagesShownAfter(images) > kMostImagesShown) {
    images = imagesOf({CellRect{1, 1, kColumns, kRows}});
  }
  shown_ = std::move(next);
  if (images.empty()) return out;
  // Each update states the mode its images need, whatever the terminal was left in.
  out += kSixelDisplayModeOff;
  for (const CellRect& cells : images) sendImage(out, *shown_, cells);
  return out;
}

std::vector<CellRect> PixelWriter::imagesOf(const std::vector<CellRect>& cells) const {
  std::vector<CellRect> images;
  for (CellRect clipped : cells) {
    clipped.lastColumn = std::min(clipped.lastColumn, columns_);
    clipped.lastRow = std::min(clipped.lastRow, rows_);
    if (clipped.lastColumn < clipped.firstColumn || clipped.lastRow < clipped.firstRow) continue;
    for (const CellRect& part : wholeBands(clipped, cell_.height, rows_)) images.push_back(part);
  }
  return images;
}

int PixelWriter::imagesShownAfter(const std::vector<CellRect>& images) const {
  std::vector<std::uint32_t> shown = imageOfCell_;
  std::uint32_t number = imagesSent_;
  for (const CellRect& cells : images) markCells(shown, cells, ++number);
  std::erase(shown, 0);
  std::sort(shown.begin(), shown.end());
  return static_cast<int>(std::unique(shown.begin(), shown.end()) - shown.begin());
}

void PixelWriter::sendImage(std::string& out, const IndexedPicture& picture, CellRect cells) {
  // The image starts at the cursor; where a terminal leaves the cursor after it does not
  // matter, as every image is placed anew.
  out += "\x1b[" + std::to_string(cells.firstRow) + ';' + std::to_string(cells.firstColumn) + 'H';
  out += encodeSixel(cellsPicture(picture, cell_, cells));
  markCells(imageOfCell_, cells, ++imagesSent_);
}

}  // namespace pc::terminal
