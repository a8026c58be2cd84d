#pragma once
// The PC's display, keyboard, clock and speaker on the real terminal. A program's main:
//
//   if (!pc::TerminalHost::check()) return 1;  // says why on standard error
//   pc::Machine machine;
//   pc::TerminalHost host(machine, pc::CtrlC::asKey);
//   pc::Attachment attached(machine, host);
//   ... the program; an error stop unwinds to here ...
//
// The host clears the terminal's normal screen and draws the 80x25 display at its top left.
// Its destructor shows the last frame and hands the terminal back as it found it, with the
// shell's cursor below the last row the program used; signals that end or stop the program
// do the same. Ctrl+C is the key code 3 (CtrlC::asKey) or a Ctrl+Break that takeBreak()
// reports (CtrlC::asBreak).

#include <cstdint>

#include "pc/host/host.hpp"
#include "pc/host/terminal/frame_writer.hpp"
#include "pc/host/terminal/key_decoder.hpp"
#include "pc/host/terminal/pace.hpp"
#include "pc/host/terminal/terminal_session.hpp"
#include "pc/host/terminal/tone_output.hpp"
#include "pc/machine.hpp"

namespace pc {

class TerminalHost : public Host {
 public:
  // True when standard input and output are a terminal of at least 80x25. Otherwise writes
  // one line saying why to standard error and returns false; the program then exits with
  // status 1 before doing anything else.
  static bool check();

  // Takes over the terminal. Throws TerminalUnavailable where check() would fail.
  TerminalHost(Machine& machine, CtrlC ctrlC);
  ~TerminalHost() override;
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;

  void displayChanged() override;
  void presentFrame() override;
  void pollInput(int waitMs) override;
  void delayMs(unsigned milliseconds) override;
  std::uint64_t nowMs() override;
  void toneOn(unsigned frequencyHz) override;
  void toneOff() override;
  void bell() override;
  bool takeBreak() override;

 private:
  void present();
  bool frameDue(std::int64_t nowNs) const;
  void takeNotes();
  // Moves what the terminal has sent into the keyboard buffer; true when a key or a
  // Ctrl+Break came.
  bool readInput();
  // Waits until the deadline, reading input and acting on signal notes meanwhile; with
  // untilKey, returns early once a key or a Ctrl+Break has come.
  void waitUntil(std::int64_t deadlineNs, bool untilKey);

  terminal::TerminalSession session_;  // first in, last out: it hands the terminal back
  Machine& machine_;
  terminal::FrameWriter writer_;
  terminal::KeyDecoder decoder_;
  terminal::ToneOutput toneOutput_;
  terminal::Pace pace_;
  std::int64_t startNs_;
  std::int64_t lastFrameNs_ = 0;
  bool changed_ = true;
  bool ctrlBreak_ = false;
  bool inputGone_ = false;
  bool toneSounding_ = false;
  unsigned toneFrequencyHz_ = 0;
  std::int64_t toneStartNs_ = 0;
  std::int64_t toneEndNs_ = 0;
};

}  // namespace pc
