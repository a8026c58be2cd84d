#include "pc/text_screen.hpp"

#include <algorithm>
#include <utility>

namespace pc {

bool TextScreen::store(int column, int row, Cell cell) {
  Cell& stored = cells_[cellIndex(column, row)];
  if (stored == cell) return false;
  stored = cell;
  damage_.cells.set(cellIndex(column, row));
  return true;
}

void TextScreen::endOperation(bool changed) const {
  if (changed) listener_.damaged();
}

void TextScreen::put(int column, int row, Cell cell) {
  endOperation(store(column, row, cell));
}

void TextScreen::fill(std::uint8_t attribute) {
  listener_.aboutToWipe();
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) store(column, row, Cell{' ', attribute});
  }
  listener_.damaged();
}

void TextScreen::blank(int row, int firstColumn, int lastColumn, std::uint8_t attribute) {
  bool changed = false;
  for (int column = std::max(firstColumn, 1); column <= std::min(lastColumn, kColumns); ++column) {
    changed |= store(column, row, Cell{' ', attribute});
  }
  endOperation(changed);
}

void TextScreen::scrollUp(int top, int bottom, std::uint8_t attribute) {
  bool changed = false;
  for (int row = top; row <= bottom; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      changed |= store(column, row, row < bottom ? at(column, row + 1) : Cell{' ', attribute});
    }
  }
  endOperation(changed);
}

void TextScreen::scrollDown(int top, int bottom, std::uint8_t attribute) {
  bool changed = false;
  for (int row = bottom; row >= top; --row) {
    for (int column = 1; column <= kColumns; ++column) {
      changed |= store(column, row, row > top ? at(column, row - 1) : Cell{' ', attribute});
    }
  }
  endOperation(changed);
}

void TextScreen::setCursor(int column, int row) {
  if (column == cursorColumn_ && row == cursorRow_) return;
  cursorColumn_ = column;
  cursorRow_ = row;
  damage_.cursor = true;
  listener_.damaged();
}

TextDamage TextScreen::takeDamage() {
  return std::exchange(damage_, TextDamage{});
}

}  // namespace pc
