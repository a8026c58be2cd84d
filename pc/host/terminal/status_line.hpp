#pragma once
// One line of plain text on the terminal's row 26, below the 80x25 display, in the terminal's own
// colours. The cursor and the pen are saved and restored around it, so the frame writer's idea
// of them still holds.

#include <string>
#include <string_view>

#include "pc/host/terminal/terminal_session.hpp"

namespace pc::terminal {

class StatusLine {
 public:
  explicit StatusLine(TerminalSession& session) : session_(session) {}

  // Shows the text (an empty one clears the row) and true; false when the terminal has no row
  // below the display.
  bool show(std::string_view text);
  bool empty() const { return text_.empty(); }
  // The terminal was drawn afresh: the line must follow the next frame.
  void lost() { lost_ = !text_.empty(); }
  void rewriteIfLost();

 private:
  void write();

  TerminalSession& session_;
  std::string text_;
  bool lost_ = false;
};

}  // namespace pc::terminal
