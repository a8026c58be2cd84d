#pragma once
// What the terminal is to show: 80x25 cells of a Unicode character in RGB colours, and the
// cursor. Built from the PC model, turned into bytes by the frame writer.

#include <array>

#include "pc/colours.hpp"

namespace pc::terminal {

struct TerminalCell {
  char32_t character = U' ';
  Rgb foreground{0xAA, 0xAA, 0xAA};
  Rgb background{};
  bool blink = false;
  bool operator==(const TerminalCell&) const = default;
};

enum class CursorStyle { hidden, underline, block };

struct CursorView {
  CursorStyle style = CursorStyle::underline;
  int column = 1;  // 1-80
  int row = 1;     // 1-25
  bool operator==(const CursorView&) const = default;
};

struct TerminalFrame {
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  TerminalCell& at(int column, int row) { return cells[(row - 1) * kColumns + (column - 1)]; }
  const TerminalCell& at(int column, int row) const {
    return cells[(row - 1) * kColumns + (column - 1)];
  }
  // The lowest row that shows anything but black blanks, or 0 when none does; the shell's
  // prompt goes below it when the program hands the terminal back.
  int lastUsedRow() const;

  std::array<TerminalCell, kColumns * kRows> cells{};
  CursorView cursor;
  bool operator==(const TerminalFrame&) const = default;
};

}  // namespace pc::terminal
