#pragma once
// The 80x25 colour text screen: cells of a character byte and an attribute byte, a cursor and
// the current attribute. Rows and columns count from 1.

#include <array>
#include <cstdint>

namespace pc {

// Attribute byte: bits 0-3 foreground, bits 4-6 background, bit 7 blink.
constexpr std::uint8_t kBlinkBit = 0x80;
constexpr std::uint8_t makeAttribute(int foreground, int background, bool blink = false) {
  return static_cast<std::uint8_t>((foreground & 15) | ((background & 7) << 4) |
                                   (blink ? kBlinkBit : 0));
}

struct Cell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = 0x07;
  bool operator==(const Cell&) const = default;
};

class TextScreen {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  Cell& at(int column, int row) { return cells_[index(column, row)]; }
  const Cell& at(int column, int row) const { return cells_[index(column, row)]; }
  static bool contains(int column, int row) {
    return column >= 1 && column <= kColumns && row >= 1 && row <= kRows;
  }

  // Every cell becomes a space in the given attribute.
  void fill(std::uint8_t attribute);
  // Columns first to last of one row become spaces in the given attribute.
  void blank(int row, int firstColumn, int lastColumn, std::uint8_t attribute);
  // Rows top+1..bottom move up one row; row bottom becomes blank.
  void scrollUp(int top, int bottom, std::uint8_t attribute);
  // Rows top..bottom-1 move down one row; row top becomes blank.
  void scrollDown(int top, int bottom, std::uint8_t attribute);

  const std::array<Cell, kColumns * kRows>& cells() const { return cells_; }

  int cursorColumn = 1;
  int cursorRow = 1;
  std::uint8_t currentAttribute = 0x07;

 private:
  static int index(int column, int row) { return (row - 1) * kColumns + (column - 1); }
  std::array<Cell, kColumns * kRows> cells_{};
};

}  // namespace pc
