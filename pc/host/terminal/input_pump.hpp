#pragma once
// Moves what the terminal sends into the PC's keyboard buffer: reads standard input without
// blocking and decodes the bytes into PC key codes, noting a Ctrl+Break where one comes.

#include <optional>
#include <string_view>

#include "pc/host/host_clock.hpp"
#include "pc/host/input/key_decoder.hpp"
#include "pc/host/terminal/terminal_session.hpp"
#include "pc/machine.hpp"

namespace pc::terminal {

class InputPump {
 public:
  InputPump(TerminalSession& session, Machine& machine, HostClock& clock, CtrlC ctrlC,
            CharacterSet characters);

  // Reads all the terminal has sent; true when a key or a Ctrl+Break came. A terminal that has
  // gone away ends the program as a hang-up does.
  bool readInput();
  // Decodes bytes read elsewhere (none: only settles what waits past its time-out); true when
  // a key or a Ctrl+Break came.
  bool takeKeys(std::string_view bytes);
  // When the decoder has an unfinished sequence to settle (a lone Esc), on the clock.
  std::optional<std::int64_t> expiryNs() const;

  void noteBreak() { ctrlBreak_ = true; }
  bool breakNoted() const { return ctrlBreak_; }
  // True once for each Ctrl+Break noted since the last call.
  bool takeBreak();

 private:
  TerminalSession& session_;
  Machine& machine_;
  HostClock& clock_;
  KeyDecoder decoder_;
  bool ctrlBreak_ = false;
};

}  // namespace pc::terminal
