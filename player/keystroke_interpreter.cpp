#include "player/keystroke_interpreter.hpp"

#include <cstdint>

#include "player/display_control.hpp"
#include "player/platform/console.hpp"
#include "player/platform/speaker_and_delay.hpp"
#include "player/player_state.hpp"
#include "player/recording.hpp"

namespace player {
namespace {

constexpr int kLastColumn = 80;
constexpr int kLastRow = 25;

constexpr std::uint16_t kClickFrequencyHz = 30;
constexpr std::uint16_t kClickMs = 1;

// Scan codes of the extended keys the recording may hold.
constexpr std::uint8_t kScanAltY = 21;
constexpr std::uint8_t kScanAltI = 23;
constexpr std::uint8_t kScanHome = 71;
constexpr std::uint8_t kScanUp = 72;
constexpr std::uint8_t kScanLeft = 75;
constexpr std::uint8_t kScanRight = 77;
constexpr std::uint8_t kScanEnd = 79;
constexpr std::uint8_t kScanDown = 80;
constexpr std::uint8_t kScanIns = 82;
constexpr std::uint8_t kScanDel = 83;
constexpr std::uint8_t kScanCtrlEnd = 117;
constexpr std::uint8_t kScanCtrlPgDn = 118;
constexpr std::uint8_t kScanCtrlHome = 119;
constexpr std::uint8_t kScanCtrlPgUp = 132;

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
  setForeground(static_cast<std::uint8_t>(recordForeground + recordBlink));
  setBackground(recordBackground);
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

void extendedKey(std::uint8_t scanCode) {
  const int column = cursorColumn();
  const int row = cursorRow();
  switch (scanCode) {
    case kScanLeft:
      if (column > 1) gotoCell(column - 1, row);
      break;
    case kScanRight:
      if (column < kLastColumn) gotoCell(column + 1, row);
      break;
    case kScanUp:
      if (row > 1) {
        gotoCell(column, row - 1);
      } else {
        insertRow();
      }
      break;
    case kScanDown:
      if (row < kLastRow) {
        gotoCell(column, row + 1);
      } else {
        gotoCell(column, 1);
        deleteRow();
        gotoCell(column, kLastRow);
      }
      break;
    case kScanHome:
      gotoCell(1, row);
      break;
    case kScanEnd:
      gotoCell(kLastColumn, row);
      break;
    case kScanCtrlPgUp:
      gotoCell(1, 1);
      break;
    case kScanCtrlPgDn:
      gotoCell(kLastColumn, kLastRow);
      break;
    case kScanIns:
      toggleInsertMode();
      break;
    case kScanDel:
      shiftRowLeft(column + 1);
      break;
    case kScanCtrlEnd:
      clearToLineEnd();
      break;
    case kScanCtrlHome:
      clearConsole();
      break;
    case kScanAltY:
      deleteRow();
      break;
    case kScanAltI:
      insertRow();
      break;
    default:
      // Keys without a meaning here are ignored.
      break;
  }
}

}  // namespace

void shiftRowRight() {
  const int row = cursorRow();
  for (int column = kLastColumn; column > cursorColumn(); --column) {
    copyCell(column - 1, column, row);
  }
}

void shiftRowLeft(int fromColumn) {
  const int row = cursorRow();
  for (int column = fromColumn; column <= kLastColumn; ++column) copyCell(column, column - 1, row);
  setCellCharacter(kLastColumn, row, ' ');
}

PlaybackStep playRecord() {
  const std::uint8_t code = readRecord();
  delayMs(stepDelay);
  switch (code) {
    case kEndRecord:
      return PlaybackStep::stopPlayback;
    case kBackspace:
      backspace();
      break;
    case kLineEnd:
      newLine();
      break;
    case kExtendedPair:
      extendedKey(readRecord());
      break;
    default:
      typeCharacter(code);
      break;
  }
  return PlaybackStep::continuePlayback;
}

}  // namespace player
