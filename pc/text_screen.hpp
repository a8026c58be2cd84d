#pragma once
// The 80x25 colour text screen: cells of a character byte and an attribute byte, a cursor and
// the current attribute. Rows and columns count from 1. Every operation records its damage.

#include <array>
#include <cstdint>

#include "pc/attribute.hpp"
#include "pc/damage.hpp"

namespace pc {

struct Cell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = 0x07;
  bool operator==(const Cell&) const = default;
};

class TextScreen {
 public:
  static constexpr int kColumns = kTextColumns;
  static constexpr int kRows = kTextRows;

  const Cell& at(int column, int row) const { return cells_[cellIndex(column, row)]; }
  static bool contains(int column, int row) {
    return column >= 1 && column <= kColumns && row >= 1 && row <= kRows;
  }
  const std::array<Cell, kColumns * kRows>& cells() const { return cells_; }

  // One cell; the cell must be on the screen.
  void put(int column, int row, Cell cell);
  // Every cell becomes a space in the given attribute: the screen is wiped.
  void fill(std::uint8_t attribute);
  // Columns first to last of one row become spaces in the given attribute.
  void blank(int row, int firstColumn, int lastColumn, std::uint8_t attribute);
  // Rows top+1..bottom move up one row; row bottom becomes blank. Each row that changed is
  // recorded as damaged whole.
  void scrollUp(int top, int bottom, std::uint8_t attribute);
  // Rows top..bottom-1 move down one row; row top becomes blank.
  void scrollDown(int top, int bottom, std::uint8_t attribute);

  int cursorColumn() const { return cursorColumn_; }
  int cursorRow() const { return cursorRow_; }
  void setCursor(int column, int row);

  // The attribute text is written in; it shows only through the cells written.
  std::uint8_t currentAttribute = 0x07;

  const TextDamage& damage() const { return damage_; }
  TextDamage takeDamage();
  void setListener(DamageListener* listener) { listener_.set(listener); }

 private:
  // Stores a cell, recording it when it changes; true when it did.
  bool store(int column, int row, Cell cell);
  // Stores a whole row from 80 cells, or blanks it when there are none; a row that changed is
  // recorded whole. True when it changed.
  bool storeRow(int row, const Cell* source, std::uint8_t blankAttribute);
  void endOperation(bool changed) const;

  std::array<Cell, kColumns * kRows> cells_{};
  int cursorColumn_ = 1;
  int cursorRow_ = 1;
  TextDamage damage_;
  ListenerLink listener_;
};

}  // namespace pc
