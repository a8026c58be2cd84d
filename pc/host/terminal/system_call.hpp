#pragma once
// Every system call of the terminal host goes through these: interrupted calls are retried,
// and a failure becomes a plain result once, here.

#include <cerrno>
#include <cstdint>
#include <string_view>

namespace pc::terminal {

// Runs the call again while it fails with EINTR; its result and errno are the last call's.
template <typename Call>
auto retryOnInterrupt(Call call) {
  decltype(call()) result;
  do {
    result = call();
  } while (result == -1 && errno == EINTR);
  return result;
}

// Writes all the bytes, waiting while the descriptor cannot take more; false on an error (the
// terminal went away), after which there is no one to show anything to.
bool writeAll(int fd, std::string_view bytes);

// The monotonic clock in nanoseconds.
std::int64_t monotonicNs();

}  // namespace pc::terminal
