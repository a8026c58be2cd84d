#pragma once
// The project's one wrapper around system calls: an interrupted call is retried, a failure is
// reported once as an error number (0 for success, errno's value otherwise), and the monotonic
// clock is read and converted here. Code that makes system calls uses these rather than its own
// loops, so a signal never turns into a spurious failure anywhere.

#include <sys/time.h>
#include <time.h>

#include <cerrno>
#include <cstdint>
#include <string_view>

namespace sys {

constexpr std::int64_t kNsPerUs = 1'000;
constexpr std::int64_t kNsPerMs = 1'000'000;
constexpr std::int64_t kNsPerSecond = 1'000'000'000;

// Runs the call again while it fails with EINTR; its result and errno are the last call's.
template <typename Call>
auto retryOnInterrupt(Call call) {
  decltype(call()) result;
  do {
    result = call();
  } while (result == -1 && errno == EINTR);
  return result;
}

// Writes all the bytes, waiting while a non-blocking descriptor cannot take more. Returns 0, or
// the error number of the write that failed (errno holds it too).
int writeAll(int fd, std::string_view bytes);

// Closes the descriptor. Returns 0, or the error number of a close that failed. EINTR is no
// failure: the descriptor is released all the same, and a second close could close one that
// another thread has just been given.
int closeDescriptor(int fd);

// The monotonic clock in nanoseconds.
std::int64_t monotonicNs();

// A duration in nanoseconds (at least 0) as the timespec that ppoll and nanosleep take.
timespec toTimespec(std::int64_t durationNs);
std::int64_t fromTimespec(const timespec& time);
// The same as the timeval of a socket's time-out, cut to whole microseconds.
timeval toTimeval(std::int64_t durationNs);

}  // namespace sys
