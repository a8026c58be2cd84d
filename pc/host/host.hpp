#pragma once
// What the platform services need from the world outside the PC model: showing the display,
// input, time, sound. The terminal host is the real one; the headless host serves tests. A host
// learns what the display shows from the model's damage record (pc/damage.hpp): nobody tells it.

#include <cstdint>
#include <string_view>

namespace pc {

// A wait for input with no time limit: it ends when input (or a Ctrl+Break) comes.
constexpr int kUntilInput = -1;

class Host {
 public:
  virtual ~Host() = default;

  // Show the display now, first waiting until a frame interval has passed since the last one,
  // so that a sequence of drawing steps is seen one frame each.
  virtual void presentFrame() = 0;
  // Moves pending input into the machine's keyboard buffer. When none is pending, shows the
  // display and waits up to waitMs (or kUntilInput) for some, sleeping meanwhile.
  virtual void pollInput(int waitMs) = 0;
  // Shows the display, then returns after the given time on the monotonic clock.
  virtual void delayMs(unsigned milliseconds) = 0;
  virtual std::uint64_t nowMs() = 0;

  virtual void toneOn(unsigned frequencyHz) = 0;
  virtual void toneOff() = 0;
  virtual void bell() = 0;

  // True once for each Ctrl+Break noted since the last call (hosts that treat Ctrl+C as
  // Ctrl+Break rather than as the key code 3).
  virtual bool takeBreak() = 0;
  // True while a Ctrl+Break is noted and not yet taken; it stays noted.
  virtual bool breakPending() { return false; }

  // Shows one line of plain text on a row below the 80x25 display, outside the PC's screen, and
  // true; false when the host has no such row. An empty text clears the row.
  virtual bool showStatusLine(std::string_view text) {
    (void)text;
    return false;
  }

  // Takes one line the program completed on its text screen, as the plain text it printed. A
  // host that shows the screen has it there already and ignores this; a host without a screen
  // logs it.
  virtual void logLine(std::string_view text) { (void)text; }
  // The program has waited a while for work of its own (a command that takes long): a host that
  // holds logged lines back sends them now.
  virtual void sendLog() {}
};

}  // namespace pc
