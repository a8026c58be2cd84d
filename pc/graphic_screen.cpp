#include "pc/graphic_screen.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "pc/attribute.hpp"

namespace pc {
namespace {

int nearestPixel(double coordinate) {
  return static_cast<int>(std::lround(coordinate));
}

PixelRect cellRect(int column, int row) {
  const int left = (column - 1) * GraphicScreen::kCellWidth;
  const int top = (row - 1) * GraphicScreen::kCellHeight;
  return PixelRect{left, top, left + GraphicScreen::kCellWidth, top + GraphicScreen::kCellHeight};
}

// For each byte of glyph bits, the eight pixels of its line as one word of masks (0xff where a
// bit is set, leftmost bit in the first byte): a glyph line is painted as one masked copy of the
// ink, with no branch.
static_assert(GraphicScreen::kCellWidth == 8, "a glyph line is one byte of bits");
constexpr std::array<std::uint64_t, 256> kLineMasks = [] {
  std::array<std::uint64_t, 256> masks{};
  for (int bits = 0; bits < 256; ++bits) {
    std::array<std::uint8_t, 8> line{};
    for (int bit = 0; bit < 8; ++bit) line[bit] = (bits & (0x80 >> bit)) ? 0xff : 0;
    masks[bits] = std::bit_cast<std::uint64_t>(line);
  }
  return masks;
}();

constexpr PixelRect kWholeScreen{0, 0, GraphicScreen::kWidth, GraphicScreen::kHeight};

}  // namespace

bool GraphicScreen::store(int x, int y, std::uint8_t attribute) {
  std::uint8_t& pixel = pixels_[y * kWidth + x];
  TextCell& cell = textCells_[(y / kCellHeight) * kColumns + x / kCellWidth];
  if (pixel == attribute && !cell.intact) return false;
  pixel = attribute;
  cell.intact = false;
  return true;
}

void GraphicScreen::plot(int x, int y, std::uint8_t attribute) {
  if (store(x, y, attribute)) changed_.include(PixelRect{x, y, x + 1, y + 1});
}

void GraphicScreen::endOperation() {
  if (changed_.empty()) return;
  damage_.pixels.include(changed_);
  changed_ = PixelRect{};
  listener_.damaged();
}

void GraphicScreen::reset() {
  listener_.aboutToWipe();
  pixels_.fill(0);
  textCells_.fill(TextCell{});
  damage_.pixels = kWholeScreen;
  if (palette_ != kStandardPalette) damage_.palette = true;
  palette_ = kStandardPalette;
  if (cursorColumn_ != 1 || cursorRow_ != 1) damage_.cursor = true;
  cursorColumn_ = 1;
  cursorRow_ = 1;
  listener_.damaged();
}

void GraphicScreen::setPixel(int x, int y, std::uint8_t attribute) {
  if (x >= 0 && x < kWidth && y >= 0 && y < kHeight) plot(x, y, paletteIndexOf(attribute));
  endOperation();
}

void GraphicScreen::drawLine(double x1, double y1, double x2, double y2, std::uint8_t attribute) {
  // Bresenham from the first point to the second; each point is clipped on its own, so a line
  // running off the screen keeps the slope it would have on a larger one.
  int x = nearestPixel(x1), y = nearestPixel(y1);
  const int xEnd = nearestPixel(x2), yEnd = nearestPixel(y2);
  const int dx = std::abs(xEnd - x), dy = -std::abs(yEnd - y);
  const int stepX = x < xEnd ? 1 : -1, stepY = y < yEnd ? 1 : -1;
  int error = dx + dy;
  for (;;) {
    if (x >= 0 && x < kWidth && y >= 0 && y < kHeight) plot(x, y, paletteIndexOf(attribute));
    if (x == xEnd && y == yEnd) break;
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x += stepX;
    }
    if (twice <= dx) {
      error += dx;
      y += stepY;
    }
  }
  endOperation();
}

void GraphicScreen::drawBox(double x1, double y1, double x2, double y2, std::uint8_t attribute) {
  drawLine(x1, y1, x2, y1, attribute);
  drawLine(x2, y1, x2, y2, attribute);
  drawLine(x2, y2, x1, y2, attribute);
  drawLine(x1, y2, x1, y1, attribute);
}

void GraphicScreen::fillBox(double x1, double y1, double x2, double y2, std::uint8_t attribute) {
  const int left = std::max(std::min(nearestPixel(x1), nearestPixel(x2)), 0);
  const int right = std::min(std::max(nearestPixel(x1), nearestPixel(x2)), kWidth - 1);
  const int top = std::max(std::min(nearestPixel(y1), nearestPixel(y2)), 0);
  const int bottom = std::min(std::max(nearestPixel(y1), nearestPixel(y2)), kHeight - 1);
  const bool wipes = PixelRect{left, top, right + 1, bottom + 1} == kWholeScreen;
  if (wipes) listener_.aboutToWipe();
  // The rectangle of the pixels that change is grown row by row, not pixel by pixel: a fill may
  // cover the whole screen.
  for (int y = top; y <= bottom; ++y) {
    int firstChanged = kWidth, lastChanged = -1;
    for (int x = left; x <= right; ++x) {
      if (store(x, y, paletteIndexOf(attribute))) {
        firstChanged = std::min(firstChanged, x);
        lastChanged = x;
      }
    }
    if (lastChanged >= 0) changed_.include(PixelRect{firstChanged, y, lastChanged + 1, y + 1});
  }
  if (wipes && changed_.empty()) {
    listener_.damaged();  // the wipe's end, with nothing changed
    return;
  }
  endOperation();
}

void GraphicScreen::paintCharacter(int column, int row, std::uint8_t character,
                                   std::uint8_t attribute, const Font& font) {
  if (column < 1 || column > kColumns || row < 1 || row > kRows) return;
  const std::uint8_t* glyph = font.glyph(character);
  const int left = (column - 1) * kCellWidth, top = (row - 1) * kCellHeight;
  // The whole cell is reported below, so its pixels are written as they are, with no check.
  const std::uint64_t ink = paletteIndexOf(attribute) * std::uint64_t{0x0101010101010101};
  for (int line = 0; line < kCellHeight; ++line) {
    const std::uint64_t pixels = kLineMasks[line < font.height ? glyph[line] : 0] & ink;
    std::memcpy(&pixels_[(top + line) * kWidth + left], &pixels, sizeof pixels);
  }
  textCells_[(row - 1) * kColumns + (column - 1)] = TextCell{true, character, attribute};
  // The cell shows its character now, even where its pixels stayed as they were.
  changed_.include(cellRect(column, row));
  endOperation();
}

void GraphicScreen::scrollTextRows(int top, int bottom) {
  const auto rowStart = [&](int row) { return pixels_.begin() + (row - 1) * kCellHeight * kWidth; };
  std::copy(rowStart(top + 1), rowStart(bottom + 1), rowStart(top));
  std::fill(rowStart(bottom), rowStart(bottom + 1), 0);
  const auto cellStart = [&](int row) { return textCells_.begin() + (row - 1) * kColumns; };
  std::copy(cellStart(top + 1), cellStart(bottom + 1), cellStart(top));
  std::fill(cellStart(bottom), cellStart(bottom + 1), TextCell{});
  changed_.include(PixelRect{0, (top - 1) * kCellHeight, kWidth, bottom * kCellHeight});
  endOperation();
}

void GraphicScreen::setPaletteEntry(int attribute, std::uint8_t colourValue) {
  std::uint8_t& entry = palette_[paletteIndexOf(attribute)];
  if (entry == colourValue) return;
  entry = colourValue;
  damage_.palette = true;
  listener_.damaged();
}

void GraphicScreen::setCursor(int column, int row) {
  if (column == cursorColumn_ && row == cursorRow_) return;
  cursorColumn_ = column;
  cursorRow_ = row;
  damage_.cursor = true;
  listener_.damaged();
}

GraphicDamage GraphicScreen::takeDamage() {
  return std::exchange(damage_, GraphicDamage{});
}

}  // namespace pc
