#pragma once
// A terminal emulator in memory (libvterm): bytes go in, the screen a user would see comes
// out, cell by cell. Rows and columns count from 1.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pc/colours.hpp"

namespace e2e {

struct ScreenCell {
  char32_t character = U' ';
  pc::Rgb foreground;
  pc::Rgb background;
  bool defaultForeground = true;  // no colour set: the terminal's own
  bool defaultBackground = true;
  bool blink = false;
};

enum class CursorShape { block, underline, bar };

class VirtualTerminal {
 public:
  VirtualTerminal(int columns, int rows);
  ~VirtualTerminal();
  VirtualTerminal(const VirtualTerminal&) = delete;
  VirtualTerminal& operator=(const VirtualTerminal&) = delete;

  void feed(std::string_view bytes);
  void resize(int columns, int rows);
  // Blanks the screen without the program knowing, so that only a redraw brings text back.
  void wipe();

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  ScreenCell cell(int row, int column) const;
  // The row's characters in UTF-8, one per cell, trailing spaces included.
  std::string rowText(int row) const;
  // Every row, each ended by a line feed: for failure messages.
  std::string screenText() const;

  int cursorRow() const;
  int cursorColumn() const;
  bool cursorVisible() const { return cursorVisible_; }
  CursorShape cursorShape() const { return cursorShape_; }
  bool cursorBlinks() const { return cursorBlinks_; }
  bool alternateScreenUsed() const { return alternateScreenUsed_; }
  // Lines that scrolled off the top into the scroll-back.
  int linesScrolledOff() const { return linesScrolledOff_; }
  // What the terminal answers to queries; the caller passes it on to the program.
  std::string takeReplies();

 private:
  static int onTermProp(int prop, void* value, void* self);
  static int onPushLine(int columns, const void* cells, void* self);

  struct Handles;
  std::unique_ptr<Handles> handles_;
  int columns_, rows_;
  bool cursorVisible_ = true;
  CursorShape cursorShape_ = CursorShape::block;
  bool cursorBlinks_ = true;
  bool alternateScreenUsed_ = false;
  int linesScrolledOff_ = 0;
  std::string replies_;
};

// UTF-8 of one character.
std::string utf8(char32_t character);

// Whether each text stood on some row at some moment while the output was drawn on a terminal
// of that size: a text sent in pieces, or over cells that already held part of it, counts too.
std::vector<bool> everShown(std::string_view output, const std::vector<std::string>& texts,
                            int columns = 80, int rows = 25);

}  // namespace e2e
