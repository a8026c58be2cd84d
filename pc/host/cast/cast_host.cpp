#include "pc/host/cast/cast_host.hpp"

#include "pc/host/terminal/frame_builder.hpp"

namespace pc {

// Exact colours: the players that show casts take direct-colour escapes.
CastHost::CastHost(Machine& machine)
    : machine_(machine),
      writer_(terminal::ColourDepth::truecolor, terminal::TerminalFrame::kColumns,
              terminal::TerminalFrame::kRows) {}

void CastHost::film() {
  machine_.takeDamage();
  std::string output = writer_.update(terminal::buildFrame(machine_));
  if (output.empty()) return;
  if (!events_.empty() && events_.back().atMs == nowMs_) {
    events_.back().output += output;
  } else {
    events_.push_back({nowMs_, std::move(output)});
  }
}

void CastHost::pollInput(int waitMs) {
  if (waitMs == 0) return;
  film();
  throw WaitingForKey();
}

void CastHost::delayMs(unsigned milliseconds) {
  if (machine_.damage().any()) film();
  nowMs_ += milliseconds;
}

}  // namespace pc
