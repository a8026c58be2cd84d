/*
 * Replays terminal output onto a grid of pixels and records which image each cell shows. feed
 * splits the bytes into control strings, sequences and text, csi follows cursor positions and
 * screen clears, and draw decodes an image with decodeSixel, asks keep whether it finds room, then
 * paints it. No partial sequence is carried over between calls of feed, so a control string or
 * sequence has to arrive whole in one call. cursorKnown_ ties the steps together: an image needs a
 * cursor position sent before it, and uses it up.
 */
#include "tests/pc/host/pixels/sixel_canvas.hpp"

#include <gtest/gtest.h>
#include <sixel/sixel.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace pc::terminal {

DecodedImage decodeSixel(std::string_view image) {
  // libsixel takes a pointer to mutable bytes, so it gets a copy of the view.
  std::string bytes(image);
  unsigned char* pixels = nullptr;
  unsigned char* palette = nullptr;
  int width = 0, height = 0, colours = 0;
  const SIXELSTATUS status = sixel_decode_raw(reinterpret_cast<unsigned char*>(bytes.data()),
                                              static_cast<int>(bytes.size()), &pixels, &width,
                                              &height, &palette, &colours, nullptr);
  DecodedImage decoded;
  EXPECT_FALSE(SIXEL_FAILED(status)) << "libsixel cannot decode the image";
  if (SIXEL_FAILED(status)) return decoded;
  decoded.width = width;
  decoded.height = height;
  // The decoder gives a pixel no sixel set the index 255; our images use 16 colours at most.
  EXPECT_LE(colours, 255);
  for (int i = 0; i < width * height; ++i) {
    // With 16 colours, an unset pixel's 255 is not below 16 and counts as unset. It still gets
    // palette entry 0 as a filler colour, which keeps pixels and set the same length.
    const bool set = pixels[i] < colours;
    const unsigned char* rgb = palette + 3 * (set ? pixels[i] : 0);
    decoded.pixels.push_back(Rgb{rgb[0], rgb[1], rgb[2]});
    decoded.set.push_back(set);
  }
  // The decoder allocates both buffers and leaves freeing them to its caller.
  std::free(pixels);
  std::free(palette);
  return decoded;
}

SixelCanvas::SixelCanvas(CellSizePx cell, int columns, int rows, int mostImages)
    : cell_(cell), rows_(rows), mostImages_(mostImages) {
  imageOfCell_.assign(static_cast<std::size_t>(columns) * rows, 0);
  canvas_.width = columns * cell.width;
  canvas_.height = rows * cell.height;
  canvas_.pixels.assign(static_cast<std::size_t>(canvas_.width) * canvas_.height, kUnpainted);
  canvas_.set.assign(canvas_.pixels.size(), false);
}

void SixelCanvas::feed(std::string_view bytes) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    const auto byte = static_cast<unsigned char>(bytes[at]);
    if (byte == 0x1b && bytes.substr(at, 2) == "\x1bP") {
      const std::size_t end = bytes.find("\x1b\\", at);
      ASSERT_NE(end, std::string_view::npos) << "a control string without its end";
      // Other control strings (a query such as DECRQSS) are no images.
      const std::size_t final = bytes.find_first_not_of("0123456789;", at + 2);
      // The first byte after the numeric parameters tells the kinds apart: "0;1;q" leads to q and
      // is drawn, "1$r" stops at $ and is skipped. The bytes passed on include the two that end
      // the string.
      if (final < end && bytes[final] == 'q') draw(bytes.substr(at, end + 2 - at));
      at = end + 2;
    } else if (byte == 0x1b && bytes.substr(at, 2) == "\x1b[") {
      std::size_t end = at + 2;
      while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7e)) ++end;
      ASSERT_LT(end, bytes.size()) << "a control sequence without its end";
      csi(bytes.substr(at + 2, end - at - 2), bytes[end]);
      at = end + 1;
    } else if (byte == 0x1b) {
      // An escape sequence: its intermediates, then its final byte. Restoring the cursor
      // (ESC 8) puts it where the canvas does not follow.
      at += 1;
      while (at < bytes.size() && bytes[at] >= 0x20 && bytes[at] <= 0x2f) ++at;
      if (at < bytes.size() && bytes[at] == '8') cursorKnown_ = false;
      // Steps over the final byte. After a lone escape at the end this lands one past the size,
      // which the loop condition still handles.
      at += 1;
    } else {
      // Text and the controls that move the cursor (CR, LF, BS, HT, VT, FF).
      if (byte >= 0x20 || (byte >= 0x08 && byte <= 0x0d)) cursorKnown_ = false;
      ++at;
    }
  }
}

void SixelCanvas::csi(std::string_view parameters, char final) {
  if (final == 'H' || final == 'f') {
    int row = 0, column = 0;
    const std::size_t semicolon = parameters.find(';');
    for (const char digit : parameters.substr(0, semicolon)) row = row * 10 + (digit - '0');
    if (semicolon != std::string_view::npos) {
      for (const char digit : parameters.substr(semicolon + 1))
        column = column * 10 + (digit - '0');
    }
    // A missing or zero parameter becomes 1 and a large one the last row or column, so an empty
    // list means the top left cell and "5;10" row 5, column 10.
    cursorRow_ = std::clamp(row, 1, rows_);
    cursorColumn_ = std::clamp(column, 1, canvas_.width / cell_.width);
    cursorKnown_ = true;
  } else if (final == 'J' && parameters == "2") {
    std::fill(canvas_.pixels.begin(), canvas_.pixels.end(), kUnpainted);
    std::fill(canvas_.set.begin(), canvas_.set.end(), false);
    // Cleared images no longer count towards the limit. placed_ is left alone, so image numbers
    // are not reused.
    std::fill(imageOfCell_.begin(), imageOfCell_.end(), 0);
  } else if ((final == 'h' || final == 'l') && parameters == "?80") {
    displayMode_ = final == 'h';
  } else if (std::string_view("ABCDEFGIZ`adersu").find(final) != std::string_view::npos) {
    cursorKnown_ = false;  // cursor movements, and those that home or restore it
  }
}

void SixelCanvas::draw(std::string_view bytes) {
  EXPECT_FALSE(displayMode_) << "an image in sixel display mode";
  EXPECT_TRUE(cursorKnown_ || displayMode_) << "an image where the cursor is not known";
  const DecodedImage image = decodeSixel(bytes);
  // Where the standard puts an image in display mode: at the screen's top left.
  const int left = displayMode_ ? 0 : (cursorColumn_ - 1) * cell_.width;
  const int top = displayMode_ ? 0 : (cursorRow_ - 1) * cell_.height;
  // Rounds up to whole bands of six rows: a height of 13 gives 18 / 6 * 6 = 18, one of 12 stays
  // 12.
  const int bandsHeight = (image.height + 5) / 6 * 6;
  EXPECT_LE(left + image.width, canvas_.width) << "an image beyond the screen's right edge";
  if (!displayMode_) {
    EXPECT_LE(top + bandsHeight, (rows_ - 1) * cell_.height)
        << "an image reaching into the last row, at row " << cursorRow_;
  }
  // Done before the room check, so an image that is dropped also leaves the cursor unknown.
  if (!displayMode_) cursorKnown_ = false;
  const auto cellsOver = [](int pixels, int cellPixels) {
    return (pixels + cellPixels - 1) / cellPixels;
  };
  if (!keep(left / cell_.width, top / cell_.height, cellsOver(image.width, cell_.width),
            cellsOver(bandsHeight, cell_.height))) {
    ++dropped_;
    return;
  }
  // The expectations above do not stop the function, so the loops clip to the canvas themselves.
  // Rows from image.height on exist only as band padding, and the height test keeps isSet from
  // reading past the decoded pixels there.
  for (int y = 0; y < bandsHeight && top + y < canvas_.height; ++y) {
    for (int x = 0; x < image.width && left + x < canvas_.width; ++x) {
      const bool set = y < image.height && image.isSet(x, y);
      const std::size_t index = canvas_.index(left + x, top + y);
      canvas_.pixels[index] = set ? image.at(x, y) : kUnpainted;
      canvas_.set[index] = set;
    }
  }
  // keep has already marked the cells with placed_.size() + 1, so this push must follow each
  // success for the numbers to match.
  placed_.push_back(PlacedImage{left / cell_.width + 1, top / cell_.height + 1, image.width,
                                image.height, std::string(bytes)});
}

bool SixelCanvas::keep(int column, int row, int columns, int rows) {
  const int screenColumns = canvas_.width / cell_.width;
  // Works on a copy, so a refused image leaves the record of the screen as it was.
  std::vector<int> after = imageOfCell_;
  const int image = static_cast<int>(placed_.size()) + 1;
  for (int y = row; y < std::min(row + rows, rows_); ++y) {
    for (int x = column; x < std::min(column + columns, screenColumns); ++x) {
      after[static_cast<std::size_t>(y) * screenColumns + x] = image;
    }
  }
  std::vector<int> shown = after;
  std::erase(shown, 0);
  std::sort(shown.begin(), shown.end());
  // Counts the distinct images left, sorted first because unique drops only adjacent repeats. With
  // a limit of 2 and images 1 and 2 showing, image 3 fits if it covers all of 1, leaving 2 and 3,
  // but is refused if a cell of 1 remains.
  if (std::unique(shown.begin(), shown.end()) - shown.begin() > mostImages_) return false;
  imageOfCell_ = std::move(after);
  return true;
}

}  // namespace pc::terminal
