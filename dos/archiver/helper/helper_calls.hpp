#pragma once
// The helper's own system-call wrappers, apart from the program's so that the sandboxed helper
// links nothing it does not need: the retry of an interrupted call, and a write of all bytes
// that makes no call but write, the one its filter allows on an output.

#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace dos::archiver::helper {

// Runs the call again while it fails with EINTR; its result and errno are the last call's.
template <typename Call>
auto retryOnInterrupt(Call call) {
  decltype(call()) result;
  do {
    result = call();
  } while (result == -1 && errno == EINTR);
  return result;
}

// Writes all the bytes; false when a write fails or writes nothing.
inline bool writeAll(int fd, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = retryOnInterrupt([&] { return ::write(fd, bytes, size); });
    if (written <= 0) return false;
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace dos::archiver::helper
