#include "pc/host/pixels/pixel_writer.hpp"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "pc/host/pixels/picture_scaling.hpp"

namespace pc::terminal {

PixelWriter::PixelWriter(CellSizePx cell, int terminalColumns, int terminalRows) {
  invalidate(cell, terminalColumns, terminalRows);
}

void PixelWriter::invalidate(CellSizePx cell, int terminalColumns, int terminalRows) {
  cell_ = cell;
  columns_ = std::clamp(terminalColumns, 0, kColumns);
  rows_ = std::clamp(terminalRows, 0, kRows);
  shown_.reset();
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

std::string PixelWriter::update(IndexedPicture next) {
  std::string out;
  const bool redraw = !shown_ || shown_->width != next.width || shown_->height != next.height ||
                      shown_->palette != next.palette;
  // The terminal's own cursor stays hidden: the picture draws the PC's.
  if (!shown_) out += "\x1b[0m\x1b[?25l\x1b[H\x1b[2J";
  const std::size_t before = out.size();
  out += kSixelDisplayModeOn;
  if (redraw) {
    sendCells(out, next, CellRect{1, 1, kColumns, kRows});
  } else {
    for (const CellRect& cells : changedCells(*shown_, next)) sendCells(out, next, cells);
  }
  // The display mode is on only while images are sent, so the terminal is never left in it.
  if (out.size() == before + std::string_view(kSixelDisplayModeOn).size()) {
    out.resize(before);
  } else {
    out += kSixelDisplayModeOff;
  }
  shown_ = std::move(next);
  return out;
}

void PixelWriter::sendCells(std::string& out, const IndexedPicture& picture, CellRect cells) {
  cells.lastColumn = std::min(cells.lastColumn, columns_);
  cells.lastRow = std::min(cells.lastRow, rows_);
  if (cells.lastColumn < cells.firstColumn || cells.lastRow < cells.firstRow) return;
  const PixelRect region{(cells.firstColumn - 1) * cell_.width, (cells.firstRow - 1) * cell_.height,
                         (cells.lastColumn - cells.firstColumn + 1) * cell_.width,
                         (cells.lastRow - cells.firstRow + 1) * cell_.height};
  out += encodeSixel(scaledRegion(picture, kColumns * cell_.width, kRows * cell_.height, region),
                     region.x, region.y);
}

}  // namespace pc::terminal
