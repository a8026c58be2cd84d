/*
 * Films the display as timed terminal output. The machine reports damage to the pacer, which calls
 * drawFrame when a frame is to go out, and drawFrame appends the writer's bytes to events_ under
 * the virtual clock's time. Delays and waits move that clock on instead of sleeping, so pending
 * frames are presented along the way.
 */
#include "pc/host/cast/cast_host.hpp"

#include <algorithm>

#include "pc/host/cells/frame_builder.hpp"
#include "pc/host/cells/terminal_frame.hpp"
#include "system/system_call.hpp"

namespace pc {

// Exact colours: the players that show casts take direct-colour escapes. The cell view leaves
// blinking to the player.
CastHost::CastHost(Machine& machine)
    : machine_(machine),
      writer_(terminal::ColourDepth::truecolor, terminal::TerminalFrame::kColumns,
              terminal::TerminalFrame::kRows),
      pacer_(machine, clock_, *this, BlinkDrawing::byTerminal) {
  machine_.setDamageListener(&pacer_);
}

CastHost::~CastHost() {
  // The listener points at the member pacer_, so the machine must let go of it before pacer_ is
  // destroyed.
  machine_.setDamageListener(nullptr);
}

void CastHost::pollInput(int waitMs) {
  const std::int64_t nowNs = clock_.nowNs();
  if (waitMs == 0) {
    waitPresenting(nowNs);
    return;
  }
  // The wait comes before the throw so that a frame still pending can reach events_. A timed wait
  // ends in the throw too, not only kUntilInput.
  waitPresenting(waitMs == kUntilInput ? kNeverNs : nowNs + waitMs * sys::kNsPerMs);
  throw WaitingForKey();
}

void CastHost::delayMs(unsigned milliseconds) {
  if (milliseconds == 0) {
    pacer_.presentIfDue();
    return;
  }
  const std::int64_t delayNs = static_cast<std::int64_t>(milliseconds) * sys::kNsPerMs;
  waitPresenting(pace_.nextDeadline(clock_.nowNs(), delayNs));
}

bool CastHost::takeBreak() {
  pacer_.presentIfDue();
  return false;
}

void CastHost::drawFrame(BlinkPhase) {
  machine_.takeDamage();
  std::string output = writer_.update(terminal::buildFrame(machine_));
  // The writer returns nothing when neither a cell nor the cursor changed, so such a frame leaves
  // no event.
  if (output.empty()) return;
  const std::uint64_t atMs = clock_.msSinceStart();
  if (!events_.empty() && events_.back().atMs == atMs) {
    events_.back().output += output;
  } else {
    events_.push_back({atMs, std::move(output)});
  }
}

void CastHost::waitPresenting(std::int64_t deadlineNs) {
  waitPresentingOnVirtualClock(pacer_, clock_, deadlineNs);
}

}  // namespace pc
