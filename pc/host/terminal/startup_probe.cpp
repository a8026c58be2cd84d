/*
 * Writes the query, then feeds what arrives to the reply parser until it is satisfied, the
 * deadline passes or reading fails; whatever replies came are then combined with the size the
 * kernel reports.
 */
#include "pc/host/terminal/startup_probe.hpp"

#include <poll.h>
#include <unistd.h>

#include <array>

#include "pc/host/probe/probe_replies.hpp"
#include "system/system_call.hpp"

namespace pc::terminal {

TerminalFeatures probeTerminal(TerminalSession& session, std::string& typed) {
  ProbeReplies replies;
  session.write(kProbeQuery);
  const std::int64_t deadlineNs = sys::monotonicNs() + kProbeTimeoutMs * sys::kNsPerMs;
  std::array<char, 256> bytes;
  while (!replies.answered()) {
    const std::int64_t leftNs = deadlineNs - sys::monotonicNs();
    if (leftNs <= 0) break;
    pollfd input{TerminalSession::kInputFd, POLLIN, 0};
    // Rounds up to whole milliseconds, so 1 ns left waits 1 ms; rounding down would give 0 and
    // spin until the deadline.
    const int waitMs = static_cast<int>((leftNs + sys::kNsPerMs - 1) / sys::kNsPerMs);
    const int ready = sys::retryOnInterrupt([&] { return ::poll(&input, 1, waitMs); });
    if (ready < 0) break;
    // The deadline check at the top of the loop decides whether time is up.
    if (ready == 0) continue;
    const ssize_t count = sys::retryOnInterrupt(
        [&] { return ::read(TerminalSession::kInputFd, bytes.data(), bytes.size()); });
    if (count <= 0) break;  // the terminal went away: the host finds out on its next read
    replies.feed(std::string_view(bytes.data(), static_cast<std::size_t>(count)), typed);
  }
  replies.finish(typed);
  const TerminalSize size = session.size();
  return replies.features(size.columns, size.rows, size.pixelWidth, size.pixelHeight);
}

}  // namespace pc::terminal
