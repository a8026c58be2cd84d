#pragma once
// Takes over the terminal on standard input and output, and hands it back as it was found on
// every way out: termios, cursor shape and visibility, attributes, and the shell's cursor
// below the last row the program used. This is the only code that touches termios and
// signals. One session at a time: the signal handlers reach it through process-wide state.

#include <string>
#include <string_view>

#include "pc/host/input/ctrl_c.hpp"

namespace pc::terminal {

struct TerminalSize {
  int columns = 0;
  int rows = 0;
  int pixelWidth = 0;  // 0 where the kernel does not know the terminal's size in pixels
  int pixelHeight = 0;
};

// Why the program cannot run on this terminal, or an empty string when it can.
std::string terminalProblem();

class TerminalSession {
 public:
  static constexpr int kInputFd = 0;
  static constexpr int kOutputFd = 1;

  // Raw-ish mode: no echo, no line editing, no flow control; Ctrl+Z and Ctrl+\ stay signals.
  // Ctrl+C arrives as the byte 3 (asKey) or as SIGINT, noted as a Ctrl+Break (asBreak).
  // SIGTERM, SIGHUP and SIGQUIT hand the terminal back and exit with 128 + the signal;
  // SIGTSTP hands it back and stops; SIGCONT takes it again. Throws pc::TerminalUnavailable.
  explicit TerminalSession(CtrlC ctrlC);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Called by a signal that ends the program, after the hand-back and before the exit:
  // async-signal-safe work only, such as ending helper processes.
  static void setAbruptEndHook(void (*hook)());

  // Readable whenever a signal has left a note; takeNotes() empties it.
  int noteFd() const;
  struct Notes {
    bool redraw = false;  // resized, or resumed after a stop: the screen must be drawn afresh
    bool ctrlBreak = false;
  };
  Notes takeNotes();

  TerminalSize size() const;
  // The shell's cursor goes to the start of the row below this one (1-25) at the hand-back,
  // and the rows from there down are reset to the terminal's default colours; 0 (a blank
  // screen) hands back the terminal's own cleared screen, cursor at the top left.
  void setLastUsedRow(int row);
  // Pictures are to be sent: every hand-back also writes `endOfPictures` (at most 32 bytes),
  // which resets sixel display mode or deletes the pictures, so a signal in the middle of a
  // picture cannot leave the terminal in that mode or the pictures over the shell's lines.
  void willSendPictures(std::string_view endOfPictures);
  // Writes to the terminal; a terminal that has gone away ends the program as a hang-up does.
  void write(std::string_view bytes);

  // The terminal has gone away (end of input, POLLHUP, EIO), though SIGHUP may never come
  // (the session leader may catch it): ends the program as SIGHUP does, with status 129.
  [[noreturn]] void endAfterHangUp();
};

}  // namespace pc::terminal
