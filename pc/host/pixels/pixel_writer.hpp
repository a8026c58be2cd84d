#pragma once
// Turns pictures of the display into sixel output, remembering what the terminal shows: the
// picture covers the terminal's 80x25 cells at the top left, each PC cell on the terminal cell
// of the same place, and only the cells that changed since the last picture are sent. Each
// changed region goes out as an opaque image of exactly its cells, drawn at its top-left cell
// by moving the cursor there, so no terminal has to keep pixels it was not sent, nor agree on
// where an image is anchored. The terminal needs a row to spare below the 80x25 cells: some
// terminals leave the cursor on the row below an image. A terminal keeps an image while any of
// its cells still shows it, and some keep only so many (mlterm 3.9 draws none beyond 512, and
// none ever after): where an update would leave more than kMostImagesShown images on the screen,
// the whole picture is sent instead, which covers them all. Pure: produces bytes.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pc/host/pixels/sixel_encoder.hpp"
#include "pc/host/probe/terminal_features.hpp"
#include "pc/screen_picture.hpp"

namespace pc::terminal {

// A rectangle of cells, 1-based and inclusive.
struct CellRect {
  int firstColumn = 1, firstRow = 1, lastColumn = 0, lastRow = 0;
  bool operator==(const CellRect&) const = default;
};

// What the first picture of a writer is preceded by: the pen reset, the terminal's own cursor
// hidden (the picture draws the PC's), the screen cleared.
constexpr const char* kPicturesStart = "\x1b[0m\x1b[?25l\x1b[H\x1b[2J";

class PixelWriter {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;
  // Images a writer leaves on the terminal at most: half of what mlterm keeps, so that a
  // terminal that lets go of covered images late still has room.
  static constexpr int kMostImagesShown = 256;

  PixelWriter(CellSizePx cell, int terminalColumns, int terminalRows);

  // The bytes that make the terminal show `next`. The first call, and the first after
  // invalidate(), clears the screen and sends the whole picture.
  std::string update(IndexedPicture next);
  // Forgets what the terminal shows; the cell size may have changed with the size.
  void invalidate(CellSizePx cell, int terminalColumns, int terminalRows);

  // The cells whose pixels differ between two pictures of the same size and palette: one
  // rectangle per run of changed rows, as wide as the changes in those rows.
  static std::vector<CellRect> changedCells(const IndexedPicture& before,
                                            const IndexedPicture& after);
  // The cells a writer sends to make a terminal that shows `shown` (nothing yet: no picture)
  // show `next`: all of them where the size or palette changed, else the changed runs of rows.
  static std::vector<CellRect> cellsToSend(const std::optional<IndexedPicture>& shown,
                                           const IndexedPicture& next);
  // The terminal pixels of `cells`, the picture scaled to the 80x25 cells of `cell` pixels.
  static IndexedPicture cellsPicture(const IndexedPicture& picture, CellSizePx cell,
                                     CellRect cells);

 private:
  // The images that send `cells` (clipped to the cells on the terminal), each its cells.
  std::vector<CellRect> imagesOf(const std::vector<CellRect>& cells) const;
  // How many images the terminal shows once `images` are drawn over what it shows now.
  int imagesShownAfter(const std::vector<CellRect>& images) const;
  void sendImage(std::string& out, const IndexedPicture& picture, CellRect cells);

  CellSizePx cell_;
  int columns_ = 0, rows_ = 0;  // the part of the 80x25 cells that fits on the terminal
  std::optional<IndexedPicture> shown_;
  // The image each of the 80x25 cells shows, row after row: 0 for none, else the image's
  // number, counted from 1 by the writer.
  std::vector<std::uint32_t> imageOfCell_;
  std::uint32_t imagesSent_ = 0;
};

}  // namespace pc::terminal
