#pragma once
// How a graphic cell of 8x14 pixels shows as one terminal cell: an upper half (pixel rows 0-6)
// and a lower half (rows 7-13), each in one attribute.

#include <array>
#include <cstdint>

namespace pc::terminal {

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 14;
constexpr int kHalfHeight = kCellHeight / 2;

// The attributes 0-15 of one cell's pixels, row after row.
using CellPixels = std::array<std::uint8_t, kCellWidth * kCellHeight>;

struct HalfBlockAttributes {
  std::uint8_t upper = 0;
  std::uint8_t lower = 0;
  bool operator==(const HalfBlockAttributes&) const = default;
};

// Each half takes the attribute that represents it best. A line one pixel thick that crosses
// the half (a full pixel row of it, or a full pixel column of the half) wins over the fill
// around it, so thin borders, bevels and frame edges stay visible; a line inside the cell wins
// over one on the cell's edge, which may be the edge of a wider area beyond the cell. Without
// such a line the half takes its most frequent attribute (the lowest one on a tie).
HalfBlockAttributes chooseHalfBlocks(const CellPixels& pixels);

}  // namespace pc::terminal
