#include "pc/host/cells/half_blocks.hpp"

#include <optional>

#include "pc/attribute.hpp"

namespace pc::terminal {
namespace {

class Cell {
 public:
  explicit Cell(const CellPixels& pixels) : pixels_(pixels) {}

  std::uint8_t at(int x, int y) const { return paletteIndexOf(pixels_[y * kCellWidth + x]); }

  // The attribute of a pixel row that is all one attribute.
  std::optional<std::uint8_t> uniformRow(int y) const {
    for (int x = 1; x < kCellWidth; ++x) {
      if (at(x, y) != at(0, y)) return std::nullopt;
    }
    return at(0, y);
  }
  // The attribute of a pixel column that is all one attribute within rows top..top+height-1.
  std::optional<std::uint8_t> uniformColumn(int x, int top) const {
    for (int y = top + 1; y < top + kHalfHeight; ++y) {
      if (at(x, y) != at(x, top)) return std::nullopt;
    }
    return at(x, top);
  }

 private:
  const CellPixels& pixels_;
};

struct Line {
  std::uint8_t attribute;
  bool onCellEdge;
};

// Prefers a line inside the cell, then the lower attribute, so the choice never depends on
// the order the lines were found in.
bool better(const Line& candidate, const std::optional<Line>& best) {
  if (!best) return true;
  if (candidate.onCellEdge != best->onCellEdge) return !candidate.onCellEdge;
  return candidate.attribute < best->attribute;
}

std::uint8_t chooseHalf(const Cell& cell, int top) {
  std::array<int, 16> counts{};
  for (int y = top; y < top + kHalfHeight; ++y) {
    for (int x = 0; x < kCellWidth; ++x) ++counts[cell.at(x, y)];
  }
  std::uint8_t majority = 0;
  for (std::uint8_t attribute = 1; attribute < 16; ++attribute) {
    if (counts[attribute] > counts[majority]) majority = attribute;
  }

  std::optional<Line> best;
  const auto consider = [&](std::uint8_t attribute, bool onCellEdge) {
    const Line line{attribute, onCellEdge};
    if (attribute != majority && better(line, best)) best = line;
  };
  // Horizontal lines: a uniform row whose neighbours in the cell are not rows of the same
  // attribute (a thicker band is an area, not a line).
  for (int y = top; y < top + kHalfHeight; ++y) {
    const auto attribute = cell.uniformRow(y);
    if (!attribute) continue;
    const bool thickAbove = y > 0 && cell.uniformRow(y - 1) == attribute;
    const bool thickBelow = y < kCellHeight - 1 && cell.uniformRow(y + 1) == attribute;
    if (!thickAbove && !thickBelow) consider(*attribute, y == 0 || y == kCellHeight - 1);
  }
  // Vertical lines: a uniform column of the half, likewise one pixel thick.
  for (int x = 0; x < kCellWidth; ++x) {
    const auto attribute = cell.uniformColumn(x, top);
    if (!attribute) continue;
    const bool thickLeft = x > 0 && cell.uniformColumn(x - 1, top) == attribute;
    const bool thickRight = x < kCellWidth - 1 && cell.uniformColumn(x + 1, top) == attribute;
    if (!thickLeft && !thickRight) consider(*attribute, x == 0 || x == kCellWidth - 1);
  }
  return best ? best->attribute : majority;
}

}  // namespace

HalfBlockAttributes chooseHalfBlocks(const CellPixels& pixels) {
  const Cell cell(pixels);
  return HalfBlockAttributes{chooseHalf(cell, 0), chooseHalf(cell, kHalfHeight)};
}

}  // namespace pc::terminal
