#pragma once
// Turns frames into terminal output, remembering what the terminal shows: only changed cells
// are sent, a colour escape only where the colour changes, a cursor move only where the next
// cell is not where the terminal's cursor already stands. Pure: produces bytes, writes none.

#include <optional>
#include <string>

#include "pc/host/cells/colour_escape.hpp"
#include "pc/host/cells/seven_bit.hpp"
#include "pc/host/cells/terminal_frame.hpp"

namespace pc::terminal {

class FrameWriter {
 public:
  // The terminal's size limits what is drawn when it is smaller than the frame.
  FrameWriter(ColourDepth depth, int terminalColumns, int terminalRows,
              CharacterSet characters = CharacterSet::utf8);

  // The bytes that make the terminal show `next`. The first call, and the first after
  // invalidate(), clears the screen and draws every cell.
  std::string update(const TerminalFrame& next);
  // Forgets what the terminal shows (it was resized, or given to another program meanwhile).
  void invalidate(int terminalColumns, int terminalRows);

 private:
  struct Pen {
    Rgb foreground, background;
    bool blink = false;
  };
  void moveTo(std::string& out, int column, int row);
  void setPen(std::string& out, const TerminalCell& cell);
  void writeCharacter(std::string& out, const TerminalCell& cell);
  void updateCursor(std::string& out, const CursorView& cursor);

  ColourDepth depth_;
  CharacterSet characters_;
  bool lineDrawing_ = false;  // the DEC special graphics set is in force
  int columns_, rows_;        // the part of the frame that fits on the terminal
  std::optional<TerminalFrame> shown_;
  std::optional<Pen> pen_;                // unknown until the first cell after a redraw
  int cursorColumn_ = 0, cursorRow_ = 0;  // where the terminal's cursor is; 0 when unknown
  std::optional<CursorStyle> cursorStyle_;
};

}  // namespace pc::terminal
