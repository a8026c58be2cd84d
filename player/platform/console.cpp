/*
 * Works the console directly on the PC model's text screen, which holds the cursor, the cells and
 * the current attribute; no copy of them is kept here. Text goes through putChar, which writes the
 * character and then lets actOnCtrlBreak end the program by an exception, so any text output may
 * not return. Clearing and row moves fill with the current attribute. The cell functions take
 * explicit positions instead of the cursor and keep the other half of the cell.
 */
#include "player/platform/console.hpp"

#include "pc/attribute.hpp"
#include "pc/pc.hpp"

namespace player {
namespace {

constexpr int kColumns = pc::TextScreen::kColumns;
constexpr int kRows = pc::TextScreen::kRows;
constexpr int kCtrlBreakStatus = 255;

pc::TextScreen& screen() {
  return pc::machine().text;
}

void scrollWholeScreen() {
  pc::TextScreen& text = screen();
  text.scrollUp(1, kRows, text.currentAttribute);
}

void lineFeed() {
  pc::TextScreen& text = screen();
  if (text.cursorRow() < kRows) {
    text.setCursor(text.cursorColumn(), text.cursorRow() + 1);
  } else {
    scrollWholeScreen();
  }
}

// putChar without the Ctrl+Break check, so that the stop itself can write through it.
void outputCharacter(std::uint8_t code) {
  pc::TextScreen& text = screen();
  switch (code) {
    case '\a':
      pc::host().bell();
      return;
    case '\b':
      if (text.cursorColumn() > 1) text.setCursor(text.cursorColumn() - 1, text.cursorRow());
      break;
    case '\n':
      lineFeed();
      break;
    case '\r':
      text.setCursor(1, text.cursorRow());
      break;
    default:
      text.put(text.cursorColumn(), text.cursorRow(), {code, text.currentAttribute});
      if (text.cursorColumn() < kColumns) {
        text.setCursor(text.cursorColumn() + 1, text.cursorRow());
      } else {
        // lineFeed keeps the column, so the wrap has to set column 1 itself: after column 80 of
        // row 10 the cursor stands in column 1 of row 11.
        text.setCursor(1, text.cursorRow());
        lineFeed();
      }
      break;
  }
}

}  // namespace

void startConsole() {
  pc::Machine& machine = pc::machine();
  // Comes before the attribute is taken, so that the cell read below belongs to a text screen.
  if (machine.mode() != pc::VideoMode::text) machine.setTextMode();
  pc::TextScreen& text = machine.text;
  text.currentAttribute = static_cast<std::uint8_t>(
      text.at(text.cursorColumn(), text.cursorRow()).attribute & ~pc::kBlinkBit);
}

void actOnCtrlBreak() {
  if (!pc::host().takeBreak()) return;
  // Collects input that has already arrived, so that the clearing below discards it too.
  pc::host().pollInput(0);
  pc::machine().keyboard.clear();
  for (const char code : {'^', 'C', '\r', '\n'}) outputCharacter(static_cast<std::uint8_t>(code));
  throw pc::ProgramExit{kCtrlBreakStatus};
}

void putChar(std::uint8_t code) {
  outputCharacter(code);
  // Checked after the output, so the character is already on the screen when a stop writes its own
  // text behind it.
  actOnCtrlBreak();
}

void putText(std::string_view text) {
  for (const char code : text) putChar(static_cast<std::uint8_t>(code));
}

void newLine() {
  putChar('\r');
  putChar('\n');
}

int cursorColumn() {
  return screen().cursorColumn();
}
int cursorRow() {
  return screen().cursorRow();
}

void gotoCell(int column, int row) {
  if (!pc::TextScreen::contains(column, row)) return;
  screen().setCursor(column, row);
}

void clearConsole() {
  pc::TextScreen& text = screen();
  text.fill(text.currentAttribute);
  text.setCursor(1, 1);
}

void clearToLineEnd() {
  pc::TextScreen& text = screen();
  // The end prompt relies on the current attribute here to carry its background across the rest of
  // row 25.
  text.blank(text.cursorRow(), text.cursorColumn(), kColumns, text.currentAttribute);
}

void insertRow() {
  pc::TextScreen& text = screen();
  text.scrollDown(text.cursorRow(), kRows, text.currentAttribute);
}

void deleteRow() {
  pc::TextScreen& text = screen();
  text.scrollUp(text.cursorRow(), kRows, text.currentAttribute);
}

void setForeground(std::uint8_t colour) {
  std::uint8_t& attribute = screen().currentAttribute;
  // Blink is decided afresh by each call: 135 gives colour 7 blinking, and a plain 7 afterwards
  // makes it steady again.
  const bool blink = (colour & ~pc::kForegroundBits) != 0;
  attribute = pc::makeAttribute(colour, pc::backgroundOf(attribute), blink);
}

void setBackground(std::uint8_t colour) {
  std::uint8_t& attribute = screen().currentAttribute;
  // Foreground and blink are carried over, so this and setForeground may be called in either
  // order.
  attribute = pc::makeAttribute(pc::foregroundOf(attribute), colour, pc::blinks(attribute));
}

void setAttribute(std::uint8_t attribute) {
  screen().currentAttribute = attribute;
}

std::uint8_t cellCharacter(int column, int row) {
  // A position off the screen reads as 0, which a caller cannot tell from a cell that holds code
  // 0.
  return pc::TextScreen::contains(column, row) ? screen().at(column, row).character : 0;
}

std::uint8_t cellAttribute(int column, int row) {
  return pc::TextScreen::contains(column, row) ? screen().at(column, row).attribute : 0;
}

void setCellCharacter(int column, int row, std::uint8_t character) {
  if (!pc::TextScreen::contains(column, row)) return;
  // put writes a whole cell, so the attribute already there is read and written back with the new
  // character.
  screen().put(column, row, {character, screen().at(column, row).attribute});
}

void setCellAttribute(int column, int row, std::uint8_t attribute) {
  if (!pc::TextScreen::contains(column, row)) return;
  screen().put(column, row, {screen().at(column, row).character, attribute});
}

}  // namespace player
