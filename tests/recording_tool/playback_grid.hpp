#pragma once
// A plain model of how the player lays typed text out on its 80x25 screen, for checking what a
// recording leaves on the screen. It knows the records a person's typing uses: typed characters,
// line ends, backspace and the Left key.

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "tools/keyrec/record.hpp"

namespace recording_tool_test {

inline constexpr int kColumns = 80;
inline constexpr int kRows = 25;

struct Cell {
  char character = ' ';
  std::uint8_t attribute = 0;
};

struct PlaybackGrid {
  std::array<std::array<Cell, kColumns>, kRows> cells{};
  int column = 1;  // the cursor, counting from 1
  int row = 1;
  // Events a recording meant to read well should never cause.
  int wraps = 0;           // a character typed in column 80
  int idleBackspaces = 0;  // a backspace in column 1
  int idleLefts = 0;       // Left in column 1
  int scrolls = 0;
  bool ended = false;

  // The characters of a row (1-25) with trailing blanks removed.
  std::string rowText(int screenRow) const;
};

// Plays records until the end record, from the cursor at column 1, row 1 of a blank screen:
// - a typed character is written at the cursor, which moves right; past column 80 it goes to
//   column 1 of the next row, and past row 25 the screen scrolls up one row;
// - a line end moves to column 1 of the next row, scrolling from row 25;
// - a backspace removes the character left of the cursor and closes the row up;
// - Left moves one column left, except in column 1.
// Throws std::invalid_argument for an extended key other than Left.
PlaybackGrid simulatePlayback(std::span<const keyrec::Record> records);

}  // namespace recording_tool_test
