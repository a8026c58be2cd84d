/*
 * Replays recorded keystrokes as edits of the text screen. playRecord takes a record, waits, and
 * sends a plain code to actOnKey, or the code that follows a 0 to actOnExtendedKey. Both act at
 * the cursor, so an edit depends on where the records before it left the cursor. Reading a record
 * also sets the record colours that typeCharacter uses, and insertMode decides whether typing
 * first moves the rest of the row.
 */
#include "player/keystroke_interpreter.hpp"

#include <cstdint>

#include "pc/scan_codes.hpp"
#include "pc/text_screen.hpp"
#include "player/display_control.hpp"
#include "player/platform/console.hpp"
#include "player/platform/speaker_and_delay.hpp"
#include "player/player_state.hpp"
#include "player/recording.hpp"

namespace player {
namespace {

constexpr int kLastColumn = pc::TextScreen::kColumns;
constexpr int kLastRow = pc::TextScreen::kRows;

constexpr std::uint16_t kClickFrequencyHz = 30;
constexpr std::uint16_t kClickMs = 1;

void copyCell(int fromColumn, int toColumn, int row) {
  setCellCharacter(toColumn, row, cellCharacter(fromColumn, row));
  setCellAttribute(toColumn, row, cellAttribute(fromColumn, row));
}

void typeCharacter(std::uint8_t code) {
  if (code != ' ') {
    toneOn(kClickFrequencyHz);
    delayMs(kClickMs);
    toneOff();
  }
  // The blink part is 0 or 128 and so never touches the colour bits: 14 + 128 = 142 means colour
  // 14, blinking.
  setForeground(static_cast<std::uint8_t>(recordForeground + recordBlink));
  setBackground(recordBackground);
  // Must come before putChar, which overwrites the cursor's cell and moves the cursor on.
  if (insertMode) shiftRowRight();
  putChar(code);
}

void backspace() {
  const int column = cursorColumn();
  const int row = cursorRow();
  if (column > 1) {
    shiftRowLeft(column);
    gotoCell(column - 1, row);
  } else if (row > 1) {
    // The last cell of the row above is blanked in the current colours; no rows are joined.
    gotoCell(kLastColumn, row - 1);
    putChar(' ');
    // Writing in column 80 wrapped the cursor to the next row, so it is put back on the blanked
    // cell.
    gotoCell(kLastColumn, row - 1);
  }
}

void toggleInsertMode() {
  insertMode = !insertMode;
  if (insertMode) {
    setCursorShape(kInsertCursorEnd, kInsertCursorStart);
  } else {
    setCursorShape(kNormalCursorEnd, kNormalCursorStart);
  }
}

}  // namespace

void actOnExtendedKey(std::uint8_t scanCode) {
  const int column = cursorColumn();
  const int row = cursorRow();
  switch (scanCode) {
    case pc::kScanLeft:
      if (column > 1) gotoCell(column - 1, row);
      break;
    case pc::kScanRight:
      if (column < kLastColumn) gotoCell(column + 1, row);
      break;
    case pc::kScanUp:
      if (row > 1) {
        gotoCell(column, row - 1);
      } else {
        insertRow();
      }
      break;
    case pc::kScanDown:
      if (row < kLastRow) {
        gotoCell(column, row + 1);
      } else {
        // deleteRow starts at the cursor's row, so the cursor visits row 1 to make the whole
        // screen move up, then returns to its column on row 25.
        gotoCell(column, 1);
        deleteRow();
        gotoCell(column, kLastRow);
      }
      break;
    case pc::kScanHome:
      gotoCell(1, row);
      break;
    case pc::kScanEnd:
      gotoCell(kLastColumn, row);
      break;
    case pc::kScanCtrlPgUp:
      gotoCell(1, 1);
      break;
    case pc::kScanCtrlPgDn:
      gotoCell(kLastColumn, kLastRow);
      break;
    case pc::kScanIns:
      toggleInsertMode();
      break;
    case pc::kScanDel:
      // The cell under the cursor is overwritten by its right neighbour. In column 80 the argument
      // is 81: nothing is copied and just the blanking of column 80 remains.
      shiftRowLeft(column + 1);
      break;
    case pc::kScanCtrlEnd:
      clearToLineEnd();
      break;
    case pc::kScanCtrlHome:
      clearConsole();
      break;
    case pc::kScanAltY:
      deleteRow();
      break;
    case pc::kScanAltI:
      insertRow();
      break;
    default:
      // Keys without a meaning here are ignored.
      break;
  }
}

void shiftRowRight() {
  const int row = cursorRow();
  // Goes from right to left so that a cell is copied before it is overwritten; the other way
  // round, the cursor's cell would be repeated along the row.
  for (int column = kLastColumn; column > cursorColumn(); --column) {
    copyCell(column - 1, column, row);
  }
}

void shiftRowLeft(int fromColumn) {
  const int row = cursorRow();
  for (int column = fromColumn; column <= kLastColumn; ++column) copyCell(column, column - 1, row);
  setCellCharacter(kLastColumn, row, ' ');
}

void actOnKey(std::uint8_t code) {
  switch (code) {
    case kBackspace:
      backspace();
      break;
    case kLineEnd:
      newLine();
      break;
    default:
      typeCharacter(code);
      break;
  }
}

PlaybackStep playRecord() {
  const std::uint8_t code = readRecord();
  delayMs(stepDelay);
  if (code == kEndRecord) return PlaybackStep::stopPlayback;
  if (code == kExtendedPair) {
    // The second record brings no wait of its own, but its attribute byte replaces the record
    // colours.
    actOnExtendedKey(readRecord());
  } else {
    actOnKey(code);
  }
  return PlaybackStep::continuePlayback;
}

}  // namespace player
