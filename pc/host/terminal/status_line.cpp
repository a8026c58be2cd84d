/*
 * Keeps the last text shown so that it can be written again after lost(); both paths end in
 * write(), which checks the height anew because the terminal may have been resized since.
 */
#include "pc/host/terminal/status_line.hpp"

#include "pc/host/cells/terminal_frame.hpp"

namespace pc::terminal {

bool StatusLine::show(std::string_view text) {
  if (session_.size().rows <= TerminalFrame::kRows) return false;
  text_ = text;
  write();
  return true;
}

void StatusLine::rewriteIfLost() {
  if (lost_) write();
}

void StatusLine::write() {
  lost_ = false;
  if (session_.size().rows <= TerminalFrame::kRows) return;
  session_.write(
      "\x1b"
      "7\x1b[" +
      std::to_string(TerminalFrame::kRows + 1) + "H\x1b[0m" + text_ +
      "\x1b[K\x1b"
      "8");
}

}  // namespace pc::terminal
