/*
 * Produces the escape sequences that bring a terminal from the frame it shows to the next one.
 * update compares cells with shown_, and for each changed one moves the cursor, sets the pen and
 * writes the character; the cursor's final place and style come last. The pen, cursor and
 * character set members mirror the terminal's state, so the returned bytes must reach it complete
 * and in order. After a resize or foreign output, invalidate must come before the next update.
 */
#include "pc/host/cells/frame_writer.hpp"

#include <algorithm>

#include "pc/host/cells/utf8.hpp"

namespace pc::terminal {

FrameWriter::FrameWriter(ColourDepth depth, int terminalColumns, int terminalRows,
                         CharacterSet characters)
    : depth_(depth), characters_(characters) {
  invalidate(terminalColumns, terminalRows);
}

void FrameWriter::invalidate(int terminalColumns, int terminalRows) {
  // A terminal larger than the frame gets only the frame's area, and a negative size counts as 0,
  // which draws no cells.
  columns_ = std::clamp(terminalColumns, 0, TerminalFrame::kColumns);
  rows_ = std::clamp(terminalRows, 0, TerminalFrame::kRows);
  shown_.reset();
  pen_.reset();
  cursorColumn_ = cursorRow_ = 0;
  cursorStyle_.reset();
}

std::string FrameWriter::update(const TerminalFrame& next) {
  std::string out;
  const bool redraw = !shown_.has_value();
  if (redraw) {
    // Hidden while the whole screen is drawn, so it does not run across it.
    // ESC ( B: ASCII, whatever character set an earlier program left in force.
    out += "\x1b[0m\x1b(B\x1b[?25l\x1b[H\x1b[2J";
    lineDrawing_ = false;
    cursorStyle_ = CursorStyle::hidden;
    cursorColumn_ = cursorRow_ = 1;
  }
  for (int row = 1; row <= rows_; ++row) {
    for (int column = 1; column <= columns_; ++column) {
      const TerminalCell& cell = next.at(column, row);
      // shown_ is empty during a redraw, so redraw has to be tested first.
      if (!redraw && shown_->at(column, row) == cell) continue;
      moveTo(out, column, row);
      writeCharacter(out, cell);
      // After the last column the terminal holds the cursor there with a wrap pending, and
      // the next character would wrap: the next cell always moves the cursor explicitly.
      cursorColumn_ = column < TerminalFrame::kColumns ? column + 1 : 0;
      if (cursorColumn_ == 0) cursorRow_ = 0;
    }
  }
  updateCursor(out, next.cursor);
  // Stores the cells beyond the terminal's edge too, though they were not sent. That does no harm,
  // because the drawn area changes only in invalidate, which empties shown_.
  shown_ = next;
  return out;
}

void FrameWriter::writeCharacter(std::string& out, const TerminalCell& cell) {
  if (characters_ == CharacterSet::utf8) {
    setPen(out, cell);
    appendUtf8(out, cell.character);
    return;
  }
  const SevenBitGlyph glyph = sevenBitGlyph(cell.character);
  if (glyph.kind == SevenBitGlyph::Kind::block) {
    // A block becomes a space whose background is the cell's foreground colour. setPen records
    // these swapped colours, so the next cell is compared with what the terminal really has.
    TerminalCell space = cell;
    space.background = cell.foreground;
    setPen(out, space);
  } else {
    setPen(out, cell);
  }
  const bool lineDrawing = glyph.kind == SevenBitGlyph::Kind::lineDrawing;
  // The character set stays in force between cells and between updates, so the switch is sent only
  // when it changes.
  if (lineDrawing != lineDrawing_) out += lineDrawing ? "\x1b(0" : "\x1b(B";
  lineDrawing_ = lineDrawing;
  out += glyph.byte;
}

void FrameWriter::moveTo(std::string& out, int column, int row) {
  if (column == cursorColumn_ && row == cursorRow_) return;
  out += "\x1b[";
  out += std::to_string(row);
  // A missing column means 1, so row 5, column 1 is just ESC [ 5 H.
  if (column != 1) {
    out += ';';
    out += std::to_string(column);
  }
  out += 'H';
  cursorColumn_ = column;
  cursorRow_ = row;
}

void FrameWriter::setPen(std::string& out, const TerminalCell& cell) {
  std::string parameters;
  const auto add = [&](auto append) {
    if (!parameters.empty()) parameters += ';';
    append();
  };
  if (!pen_) {
    // With the pen unknown, a reset comes first and clears attributes left from before. Blinking
    // is then known to be off, and below it is sent only if the cell blinks.
    add([&] { parameters += '0'; });
  }
  if (!pen_ || pen_->foreground != cell.foreground) {
    add([&] { appendColourParameters(parameters, true, cell.foreground, depth_); });
  }
  if (!pen_ || pen_->background != cell.background) {
    add([&] { appendColourParameters(parameters, false, cell.background, depth_); });
  }
  if ((!pen_ && cell.blink) || (pen_ && pen_->blink != cell.blink)) {
    add([&] { parameters += cell.blink ? "5" : "25"; });
  }
  if (parameters.empty()) return;
  out += "\x1b[";
  out += parameters;
  out += 'm';
  pen_ = Pen{cell.foreground, cell.background, cell.blink};
}

void FrameWriter::updateCursor(std::string& out, const CursorView& cursor) {
  const bool onTerminal = cursor.column <= columns_ && cursor.row <= rows_;
  const CursorStyle style = onTerminal ? cursor.style : CursorStyle::hidden;
  // A hidden cursor is not moved, as its place cannot be seen. This also covers a cursor outside
  // the part that fits on the terminal.
  if (style != CursorStyle::hidden) moveTo(out, cursor.column, cursor.row);
  if (style == cursorStyle_) return;
  if (style == CursorStyle::hidden) {
    out += "\x1b[?25l";
  } else {
    // Blinking underline or blinking block, as a PC's hardware cursor blinks.
    out += style == CursorStyle::block ? "\x1b[1 q" : "\x1b[3 q";
    // Going from block to underline changes only the shape; the show sequence is needed only after
    // hiding or when the state is unknown.
    if (cursorStyle_ == CursorStyle::hidden || !cursorStyle_) out += "\x1b[?25h";
  }
  cursorStyle_ = style;
}

}  // namespace pc::terminal
