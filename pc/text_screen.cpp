#include "pc/text_screen.hpp"

#include <algorithm>

namespace pc {

void TextScreen::fill(std::uint8_t attribute) {
  cells_.fill(Cell{' ', attribute});
}

void TextScreen::blank(int row, int firstColumn, int lastColumn, std::uint8_t attribute) {
  for (int column = std::max(firstColumn, 1); column <= std::min(lastColumn, kColumns); ++column) {
    at(column, row) = Cell{' ', attribute};
  }
}

void TextScreen::scrollUp(int top, int bottom, std::uint8_t attribute) {
  for (int row = top; row < bottom; ++row) {
    std::copy_n(&at(1, row + 1), kColumns, &at(1, row));
  }
  blank(bottom, 1, kColumns, attribute);
}

void TextScreen::scrollDown(int top, int bottom, std::uint8_t attribute) {
  for (int row = bottom; row > top; --row) {
    std::copy_n(&at(1, row - 1), kColumns, &at(1, row));
  }
  blank(top, 1, kColumns, attribute);
}

}  // namespace pc
