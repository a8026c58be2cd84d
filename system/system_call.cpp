/*
 * Writes whole buffers, closes descriptors and converts between nanosecond counts and the system's
 * time structures, passing each failure back as an error number.
 */
#include "system/system_call.hpp"

#include <poll.h>
#include <unistd.h>

#include <algorithm>

namespace sys {

int writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written =
        retryOnInterrupt([&] { return ::write(fd, bytes.data(), bytes.size()); });
    if (written < 0) {
      if (errno != EAGAIN && errno != EWOULDBLOCK) return errno;
      // Waits without a time limit for room. The poll's own result is ignored, since the write is
      // tried again either way and reports any lasting error.
      pollfd writable{fd, POLLOUT, 0};
      retryOnInterrupt([&] { return ::poll(&writable, 1, -1); });
      continue;
    }
    // A write may take only part of the bytes, so the loop goes on with the rest.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

int closeDescriptor(int fd) {
  if (::close(fd) == 0 || errno == EINTR) return 0;
  return errno;
}

std::int64_t monotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return fromTimespec(now);
}

timespec toTimespec(std::int64_t durationNs) {
  durationNs = std::max<std::int64_t>(durationNs, 0);
  return timespec{static_cast<time_t>(durationNs / kNsPerSecond),
                  static_cast<long>(durationNs % kNsPerSecond)};
}

std::int64_t fromTimespec(const timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * kNsPerSecond + time.tv_nsec;
}

// Negative durations become 0 through toTimespec; 1'500'999 ns gives 0 s and 1500 us.
timeval toTimeval(std::int64_t durationNs) {
  const timespec time = toTimespec(durationNs);
  return timeval{time.tv_sec, static_cast<suseconds_t>(time.tv_nsec / kNsPerUs)};
}

}  // namespace sys
