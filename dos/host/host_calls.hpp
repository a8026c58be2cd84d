#pragma once
// The few system calls the interpreter makes, each retried on EINTR, with the error turned into
// the one line a PC user would see.

#include <cerrno>
#include <string>
#include <string_view>

namespace dos::host {

// Calls `call` until it stops failing with EINTR; returns its last result (errno is kept).
template <typename Call>
auto retryOnInterrupt(Call call) {
  auto result = call();
  while (result == -1 && errno == EINTR) result = call();
  return result;
}

// One clear line for a host error number, such as "Access denied".
std::string hostErrorLine(int errorNumber);

// Writes all of `bytes` to the descriptor; returns 0 or the error number.
int writeAll(int fd, std::string_view bytes);

}  // namespace dos::host
