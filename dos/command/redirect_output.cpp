// "> FILE" and ">> FILE": the output goes into a temporary file that is then renamed over the
// target, so a link of that name is replaced rather than written through, and a reader never
// sees a half-written file.

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dos/command/commands.hpp"
#include "dos/command/current_directory.hpp"
#include "dos/command/messages.hpp"
#include "dos/command/wildcards.hpp"
#include "dos/host/host_calls.hpp"

namespace dos::command {

using host::hostErrorLine;
using host::retryOnInterrupt;
using host::writeAll;
namespace {

bool isUsableOutputName(std::string_view name) {
  if (hasWildcards(name)) return false;
  for (char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f || c == '"') return false;
  }
  return true;
}

// Appends the file's bytes to `content`; returns 0 or the error number (a missing file is empty).
int readWholeFile(const std::string& name, std::string& content) {
  const int fd = retryOnInterrupt([&] { return ::open(name.c_str(), O_RDONLY | O_CLOEXEC); });
  if (fd < 0) return errno == ENOENT ? 0 : errno;
  char buffer[8192];
  int error = 0;
  while (true) {
    const ssize_t got = retryOnInterrupt([&] { return ::read(fd, buffer, sizeof buffer); });
    if (got < 0) error = errno;
    if (got <= 0) break;
    content.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return error;
}

mode_t newFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Writes `content` under a temporary name and renames it to `hostName`; returns 0 or the error.
int replaceFile(const std::string& hostName, std::string_view content) {
  std::string temporaryName = ".dir-output-XXXXXX";
  const int fd = ::mkostemp(temporaryName.data(), O_CLOEXEC);
  if (fd < 0) return errno;
  int error = writeAll(fd, content);
  if (error == 0 && ::fchmod(fd, newFileMode()) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temporaryName.c_str(), hostName.c_str()) != 0) error = errno;
  if (error != 0) ::unlink(temporaryName.c_str());
  return error;
}

}  // namespace

std::string writeRedirectedOutput(const Redirection& redirection, std::string_view output) {
  std::string printed;
  const std::string& typed = redirection.fileName;
  if (holdsPath(typed)) {
    addLine(printed, kInvalidPath);
    return printed;
  }
  if (!isUsableOutputName(typed)) {
    addLine(printed, kInvalidFileName);
    return printed;
  }
  const DirectoryView* view = currentViewOrReport(printed);
  if (view == nullptr) return printed;

  // An existing file of that name, in whatever case, is replaced under its own host name.
  std::string hostName = typed;
  const std::vector<DirectoryEntry> existing = view->findByName(typed);
  if (!existing.empty()) {
    if (existing.front().kind == EntryKind::directory) {
      addLine(printed, kOutputIsDirectory);
      return printed;
    }
    hostName = existing.front().hostName;
  }

  std::string content;
  if (redirection.append && !existing.empty()) {
    if (const int error = readWholeFile(hostName, content); error != 0) {
      addLine(printed, hostErrorLine(error));
      return printed;
    }
  }
  content += output;
  const int error = replaceFile(hostName, content);
  noteOwnChanges({hostName});  // the temporary file is gone again either way
  if (error != 0) {
    addLine(printed, error == EISDIR ? std::string(kOutputIsDirectory) : hostErrorLine(error));
  }
  return printed;
}

}  // namespace dos::command
