#pragma once
// The text console on the 80x25 colour text screen: cursor, current attribute, wrapping and
// scrolling, rows inserted and deleted, and direct access to single cells. Columns and rows
// count from 1; the window is always the whole screen.

#include <cstdint>
#include <string_view>

namespace player {

// Takes the screen as the program finds it: a non-text mode becomes the colour text mode, and
// the current attribute becomes that of the cell under the cursor, without blink.
void startConsole();

// 7 rings the bell, 8 moves left (not past column 1), 10 moves down (scrolling on row 25),
// 13 goes to column 1; every other code is written at the cursor in the current attribute and
// the cursor advances, wrapping past column 80 and scrolling from row 25 at once.
void putChar(std::uint8_t code);
void putText(std::string_view text);
// putChar 13, then putChar 10.
void newLine();

int cursorColumn();
int cursorRow();
// Moves the cursor; a position off the screen leaves it where it is.
void gotoCell(int column, int row);

void clearConsole();
void clearToLineEnd();
// Rows from the cursor's down move one row down; the cursor's row becomes blank.
void insertRow();
// The cursor's row is removed, the rows below move up; row 25 becomes blank.
void deleteRow();

// 0-15 is a steady foreground; a value with any of bits 4-7 set gives (value AND 15), blinking.
void setForeground(std::uint8_t colour);
// The background becomes (colour AND 7); foreground and blink stay.
void setBackground(std::uint8_t colour);
void setAttribute(std::uint8_t attribute);

std::uint8_t cellCharacter(int column, int row);
std::uint8_t cellAttribute(int column, int row);
void setCellCharacter(int column, int row, std::uint8_t character);
void setCellAttribute(int column, int row, std::uint8_t attribute);

// The Ctrl+Break stop, when a Ctrl+Break has been noted since the last check: empties the
// keyboard, writes "^C" and a line end, and ends the program with status 255. The console
// checks at the end of every character output and the keyboard at every key read; a key poll
// reports a noted Ctrl+Break as a key, so a loop that polls stops at its next key read.
void actOnCtrlBreak();

}  // namespace player
