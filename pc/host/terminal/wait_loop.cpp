/*
 * Waits in rounds: present what may go out, find the earliest moment that needs attention, sleep
 * until then or until a descriptor is ready, then handle notes, hang-ups and input. A wait ends at
 * the deadline, on a key if asked for, or when ppoll fails. Waking early is harmless, as the next
 * round reads the clock and works out its sleep anew.
 */
#include "pc/host/terminal/wait_loop.hpp"

#include <errno.h>
#include <poll.h>

#include <algorithm>
#include <array>
#include <utility>

#include "system/system_call.hpp"

namespace pc::terminal {

WaitLoop::WaitLoop(TerminalSession& session, HostClock& clock, InputPump& input, FramePacer& pacer,
                   std::function<void()> takeNotes)
    : session_(session),
      clock_(clock),
      input_(input),
      pacer_(pacer),
      takeNotes_(std::move(takeNotes)) {}

void WaitLoop::wait(std::int64_t deadlineNs, Waiting waiting) {
  const bool presenting = waiting != Waiting::silent;
  for (;;) {
    std::int64_t nowNs = clock_.nowNs();
    // Presenting takes time, so the clock is read again; a stale reading would let the sleep
    // overrun the deadline.
    if (presenting && pacer_.presentUnlessHeld(nowNs)) nowNs = clock_.nowNs();
    if (nowNs >= deadlineNs) return;
    std::int64_t wakeNs = deadlineNs;
    if (const auto expiryNs = input_.expiryNs()) wakeNs = std::min(wakeNs, *expiryNs);
    if (presenting) {
      if (const auto frameNs = pacer_.wakeNs()) wakeNs = std::min(wakeNs, *frameNs);
    }
    const timespec timeout = sys::toTimespec(wakeNs - nowNs);
    std::array<pollfd, 2> watched{
        {{session_.noteFd(), POLLIN, 0}, {TerminalSession::kInputFd, POLLIN, 0}}};
    // A null timeout lets ppoll sleep without limit.
    const timespec* limit = wakeNs == kNeverNs ? nullptr : &timeout;
    if (::ppoll(watched.data(), watched.size(), limit, nullptr) < 0 && errno != EINTR) return;

    if (watched[0].revents & POLLIN) takeNotes_();
    if (watched[1].revents & (POLLHUP | POLLERR | POLLNVAL)) session_.endAfterHangUp();
    // Also after a time-out: a lone Esc may be due.
    const bool arrived = input_.readInput();
    if (waiting == Waiting::forKey && (arrived || input_.breakNoted())) {
      pacer_.presentIfDue();
      return;
    }
  }
}

}  // namespace pc::terminal
