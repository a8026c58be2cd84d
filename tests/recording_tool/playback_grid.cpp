/*
 * Replays key records on a grid of character cells, counting wraps, scrolls and keys that had no
 * effect. Player sends each record to the handler for its code, and the handlers share one
 * PlaybackGrid that is returned at the end record or when the records run out. Cursor positions
 * count from 1 and the arrays from 0, hence the subtractions. Each simulation uses a new Player,
 * so nothing carries over.
 */
#include "tests/recording_tool/playback_grid.hpp"

#include <algorithm>
#include <stdexcept>

namespace recording_tool_test {
namespace {

constexpr std::uint8_t kLeftScanCode = 75;

class Player {
 public:
  PlaybackGrid play(std::span<const keyrec::Record> records) {
    for (std::size_t i = 0; i < records.size() && !grid_.ended; ++i) {
      const keyrec::Record& record = records[i];
      switch (record.code) {
        case keyrec::kEndCode:
          grid_.ended = true;
          break;
        case keyrec::kLineEndCode:
          grid_.column = 1;
          nextRow();
          break;
        case keyrec::kBackspaceCode:
          backspace();
          break;
        case keyrec::kExtendedKeyCode:
          // Consumes the scan code here, so that it is not typed as a character on the next pass.
          if (++i == records.size()) throw std::invalid_argument("extended key without scan code");
          extendedKey(records[i].code);
          break;
        default:
          type(record);
      }
    }
    return grid_;
  }

 private:
  std::array<Cell, kColumns>& cursorRow() { return grid_.cells[grid_.row - 1]; }

  void type(const keyrec::Record& record) {
    cursorRow()[grid_.column - 1] = {static_cast<char>(record.code), record.attribute};
    // The wrap comes with the 80th character, not the 81st.
    if (++grid_.column > kColumns) {
      ++grid_.wraps;
      grid_.column = 1;
      nextRow();
    }
  }

  void nextRow() {
    if (grid_.row < kRows) {
      ++grid_.row;
      return;
    }
    // Moves the top row to the bottom, where it is blanked; the cursor stays on the last row.
    std::rotate(grid_.cells.begin(), grid_.cells.begin() + 1, grid_.cells.end());
    grid_.cells.back().fill(Cell{});
    ++grid_.scrolls;
  }

  void backspace() {
    if (grid_.column == 1) {
      ++grid_.idleBackspaces;
      return;
    }
    auto& row = cursorRow();
    // With the cursor in column 3 of "abcd" the shift starts at index 1 and leaves "acd".
    std::shift_left(row.begin() + (grid_.column - 2), row.end(), 1);
    row.back().character = ' ';
    --grid_.column;
  }

  void extendedKey(std::uint8_t scanCode) {
    if (scanCode != kLeftScanCode) {
      throw std::invalid_argument("the model knows no extended key " + std::to_string(scanCode));
    }
    if (grid_.column == 1) {
      ++grid_.idleLefts;
    } else {
      --grid_.column;
    }
  }

  PlaybackGrid grid_;
};

}  // namespace

std::string PlaybackGrid::rowText(int screenRow) const {
  std::string text;
  for (const Cell& cell : cells.at(screenRow - 1)) text.push_back(cell.character);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

PlaybackGrid simulatePlayback(std::span<const keyrec::Record> records) {
  return Player().play(records);
}

}  // namespace recording_tool_test
