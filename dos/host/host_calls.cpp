/*
 * Turns host error numbers into one-line messages, several numbers sharing a line and the rest
 * falling back to the system's own text, and writes whole buffers to a descriptor.
 */
#include "dos/host/host_calls.hpp"

#include <unistd.h>

#include <cstring>

namespace dos::host {

std::string hostErrorLine(int errorNumber) {
  switch (errorNumber) {
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
      return "Access denied";
    case ENOENT:
    case ENOTDIR:
      return "Path not found";
    case ENOSPC:
    case EDQUOT:
      return "Insufficient disk space";
    case ENAMETOOLONG:
      return "File name too long";
    case EMFILE:
    case ENFILE:
      return "Too many open files";
    default:
      return std::string("Host error: ") + std::strerror(errorNumber);
  }
}

int writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written =
        retryOnInterrupt([&] { return ::write(fd, bytes.data(), bytes.size()); });
    if (written < 0) return errno;
    // A write may take only part of the bytes, so the loop goes on with the rest.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

}  // namespace dos::host
