#pragma once
// The terminal host's one way to wait: sleeps in ppoll until a deadline, reading input and
// acting on the signal handlers' notes meanwhile. It wakes before the deadline only where
// something must happen: input, a note, a lone Esc's time-out, and (where it presents) the
// moment a pending frame may go out or the pixel view's blink changes.

#include <cstdint>
#include <functional>

#include "pc/host/frame_pacer.hpp"
#include "pc/host/host_clock.hpp"
#include "pc/host/terminal/input_pump.hpp"
#include "pc/host/terminal/terminal_session.hpp"

namespace pc::terminal {

// What a wait does besides reading input and notes.
enum class Waiting {
  silent,      // presents nothing: a frame being held stays as it is
  presenting,  // presents what is pending as soon as the pacer allows
  forKey,      // presents as soon as allowed, and returns once a key or a Ctrl+Break has come
};

class WaitLoop {
 public:
  // takeNotes acts on the signal handlers' notes when the session has some.
  WaitLoop(TerminalSession& session, HostClock& clock, InputPump& input, FramePacer& pacer,
           std::function<void()> takeNotes);

  // Returns at the deadline (kNeverNs: no limit), or earlier for a key with Waiting::forKey.
  void wait(std::int64_t deadlineNs, Waiting waiting);

 private:
  TerminalSession& session_;
  HostClock& clock_;
  InputPump& input_;
  FramePacer& pacer_;
  std::function<void()> takeNotes_;
};

}  // namespace pc::terminal
