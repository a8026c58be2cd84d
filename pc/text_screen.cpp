#include "pc/text_screen.hpp"

#include <algorithm>
#include <cstring>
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
    changed |= storeRow(row, row < bottom ? &at(1, row + 1) : nullptr, attribute);
  }
  endOperation(changed);
}

void TextScreen::scrollDown(int top, int bottom, std::uint8_t attribute) {
  bool changed = false;
  for (int row = bottom; row >= top; --row) {
    changed |= storeRow(row, row > top ? &at(1, row - 1) : nullptr, attribute);
  }
  endOperation(changed);
}

bool TextScreen::storeRow(int row, const Cell* source, std::uint8_t blankAttribute) {
  std::array<Cell, kColumns> blankRow;
  if (source == nullptr) {
    blankRow.fill(Cell{' ', blankAttribute});
    source = blankRow.data();
  }
  // Scrolled text is mostly the same as the row it replaces in its blank ends, so cells are
  // compared four at a time and only a group that differs is stored cell by cell.
  constexpr int kGroup = 4;
  static_assert(sizeof(Cell) * kGroup == sizeof(std::uint64_t) && kColumns % kGroup == 0);
  Cell* target = &cells_[cellIndex(1, row)];
  bool changed = false;
  for (int column = 0; column < kColumns; column += kGroup) {
    if (std::memcmp(target + column, source + column, sizeof(Cell) * kGroup) == 0) continue;
    for (int cell = column; cell < column + kGroup; ++cell) {
      if (target[cell] == source[cell]) continue;
      target[cell] = source[cell];
      damage_.cells.set(cellIndex(1, row) + cell);
      changed = true;
    }
  }
  return changed;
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
