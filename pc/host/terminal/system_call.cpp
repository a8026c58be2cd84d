/*
 * Writes a whole buffer to a descriptor that may be non-blocking, and reads the monotonic clock as
 * one 64-bit count.
 */
#include "pc/host/terminal/system_call.hpp"

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>

namespace pc::terminal {

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written =
        retryOnInterrupt([&] { return ::write(fd, bytes.data(), bytes.size()); });
    if (written < 0) {
      if (errno != EAGAIN) return false;
      // A full descriptor is waited for without a time limit, then the same remaining bytes are
      // tried again.
      pollfd writable{fd, POLLOUT, 0};
      retryOnInterrupt([&] { return ::poll(&writable, 1, -1); });
      continue;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

std::int64_t monotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

}  // namespace pc::terminal
