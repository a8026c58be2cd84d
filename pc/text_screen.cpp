/*
 * Changes the text screen's cells and cursor while tracking what differs. The private store
 * functions compare before they write and mark the damage; the public operations gather their
 * results and report damage to the listener at most once per call. Cell coordinates are not
 * checked here, apart from the columns of blank, which are clipped to the screen.
 */
#include "pc/text_screen.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

namespace pc {

bool TextScreen::store(int column, int row, Cell cell) {
  Cell& stored = cells_[cellIndex(column, row)];
  if (stored == cell) return false;
  stored = cell;
  damage_.mark(column, row);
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
  // Sent even when no cell differed, to pair with aboutToWipe.
  listener_.damaged();
}

void TextScreen::blank(int row, int firstColumn, int lastColumn, std::uint8_t attribute) {
  bool changed = false;
  // Columns 0 to 100 are cut to 1 to 80; a first column past the last changes nothing.
  for (int column = std::max(firstColumn, 1); column <= std::min(lastColumn, kColumns); ++column) {
    changed |= store(column, row, Cell{' ', attribute});
  }
  endOperation(changed);
}

void TextScreen::scrollUp(int top, int bottom, std::uint8_t attribute) {
  bool changed = false;
  // Going down, a row is read by the one above it before it is overwritten; the other order would
  // spread the blank row upward.
  for (int row = top; row <= bottom; ++row) {
    changed |= storeRow(row, row < bottom ? &at(1, row + 1) : nullptr, attribute);
  }
  endOperation(changed);
}

void TextScreen::scrollDown(int top, int bottom, std::uint8_t attribute) {
  bool changed = false;
  // The mirror of scrollUp: row 24 is copied to 25 before 23 replaces it.
  for (int row = bottom; row >= top; --row) {
    changed |= storeRow(row, row > top ? &at(1, row - 1) : nullptr, attribute);
  }
  endOperation(changed);
}

bool TextScreen::storeRow(int row, const Cell* source, std::uint8_t blankAttribute) {
  static_assert(sizeof(Cell) == 2, "cells compare as bytes");
  Cell* target = &cells_[cellIndex(1, row)];
  // Scrolled text differs from what it replaces as good as at random, cell by cell; comparing
  // whole rows keeps a scroll cheap, and the host draws a row's unchanged cells as no change.
  if (source != nullptr) {
    if (std::memcmp(target, source, sizeof(Cell) * kColumns) == 0) return false;
    std::copy_n(source, kColumns, target);
  } else {
    const Cell blankCell{' ', blankAttribute};
    if (std::all_of(target, target + kColumns, [&](Cell cell) { return cell == blankCell; })) {
      return false;
    }
    std::fill_n(target, kColumns, blankCell);
  }
  // Screen rows count from 1, the damage rows from 0.
  damage_.rows[row - 1].set();
  return true;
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
