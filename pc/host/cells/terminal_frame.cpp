/*
 * Searches from the bottom row up and stops at the first visible cell; a space's foreground and
 * blink count for nothing.
 */
#include "pc/host/cells/terminal_frame.hpp"

namespace pc::terminal {

int TerminalFrame::lastUsedRow() const {
  for (int row = kRows; row >= 1; --row) {
    for (int column = 1; column <= kColumns; ++column) {
      const TerminalCell& cell = at(column, row);
      if (cell.character != U' ' || cell.background != Rgb{}) return row;
    }
  }
  return 0;
}

}  // namespace pc::terminal
