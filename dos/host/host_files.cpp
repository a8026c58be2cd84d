#include "dos/host/host_files.hpp"

#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "dos/host/host_calls.hpp"

namespace dos::host {
namespace {

bool refuseUnnamed = false;

// The hidden names in use, for removal from a signal handler: a slot holds a complete name
// whenever its flag is set.
constexpr std::size_t kNameSlots = 64;
constexpr std::size_t kNameBytes = 48;
struct NameSlot {
  std::atomic<bool> used{false};
  char name[kNameBytes]{};
};
std::array<NameSlot, kNameSlots> nameSlots;

// A fresh hidden name, made with O_EXCL so that nothing already there is ever taken; the slot
// holding it, or -1 with errno set.
template <typename Make>
int makeFreshName(Make make) {
  static unsigned counter = 0;
  std::size_t slot = 0;
  while (slot < kNameSlots && nameSlots[slot].used) ++slot;
  if (slot == kNameSlots) {
    errno = EMFILE;
    return -1;
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[kNameBytes];
    std::snprintf(name, sizeof name, ".member-%ld-%u.tmp", static_cast<long>(::getpid()),
                  counter++);
    std::memcpy(nameSlots[slot].name, name, sizeof name);
    nameSlots[slot].used = true;  // before the name exists, so that no way out misses it
    if (make(name) == 0) return static_cast<int>(slot);
    nameSlots[slot].used = false;
    if (errno != EEXIST) return -1;
  }
  return -1;
}

void releaseName(int slot) {
  if (slot < 0) return;
  ::unlink(nameSlots[static_cast<std::size_t>(slot)].name);
  nameSlots[static_cast<std::size_t>(slot)].used = false;
}

const char* nameIn(int slot) {
  return nameSlots[static_cast<std::size_t>(slot)].name;
}

// A hard link to the open file: by its /proc name, or by the descriptor itself where the
// system lets this process do that.
int linkOpenFile(int fd, const char* name) {
  char procName[64];
  std::snprintf(procName, sizeof procName, "/proc/self/fd/%d", fd);
  if (::linkat(AT_FDCWD, procName, AT_FDCWD, name, AT_SYMLINK_FOLLOW) == 0) return 0;
  if (errno != ENOENT) return -1;
  return ::linkat(fd, "", AT_FDCWD, name, AT_EMPTY_PATH);
}

}  // namespace

std::string runningProgramPath() {
  char path[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

bool isExecutable(const std::string& path) {
  return ::access(path.c_str(), X_OK) == 0;
}

OpenedArchive openArchive(const std::string& name) {
  OpenedArchive archive;
  archive.fd = retryOnInterrupt(
      [&] { return ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK); });
  if (archive.fd < 0) {
    archive.error = errno == ENOTDIR ? ENOENT : errno;
    return archive;
  }
  struct stat status {};
  if (::fstat(archive.fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    closeFile(archive.fd);
    archive.fd = -1;
    archive.error = ENOENT;
    return archive;
  }
  archive.size = static_cast<std::uint64_t>(status.st_size);
  return archive;
}

void closeFile(int fd) {
  if (fd >= 0) ::close(fd);
}

Output createOutput() {
  Output output;
  if (!refuseUnnamed) {
    output.fd =
        retryOnInterrupt([] { return ::open(".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666); });
    // Refused by a file system without unnamed files: a named one instead.
    if (output.fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) {
      return output;
    }
  }
  output.slot = makeFreshName([&](const char* name) {
    output.fd = retryOnInterrupt([&] {
      return ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
    });
    return output.fd < 0 ? -1 : 0;
  });
  return output;
}

int nameOutput(Output& output, const std::string& target) {
  // rename replaces whatever has the target name, a symbolic link included, and never writes
  // through it.
  if (output.slot >= 0) {
    if (::rename(nameIn(output.slot), target.c_str()) != 0) return errno;
    nameSlots[static_cast<std::size_t>(output.slot)].used = false;
    output.slot = -1;
    return 0;
  }
  if (linkOpenFile(output.fd, target.c_str()) == 0) return 0;
  if (errno != EEXIST) return errno;
  // The name is taken: linked under a fresh name first, then renamed over it in one step.
  const int fresh = makeFreshName([&](const char* name) { return linkOpenFile(output.fd, name); });
  if (fresh < 0) return errno;
  if (::rename(nameIn(fresh), target.c_str()) != 0) {
    const int error = errno;
    releaseName(fresh);
    return error;
  }
  nameSlots[static_cast<std::size_t>(fresh)].used = false;
  return 0;
}

void discardOutput(Output& output) {
  closeFile(output.fd);
  output.fd = -1;
  releaseName(output.slot);
  output.slot = -1;
}

void removeOutputsNow() {
  for (NameSlot& slot : nameSlots) {
    if (slot.used) ::unlink(slot.name);
  }
}

int markForRemovalNow(const std::string& name) {
  if (name.size() >= kNameBytes) return -1;
  for (std::size_t slot = 0; slot < kNameSlots; ++slot) {
    if (nameSlots[slot].used) continue;
    std::memcpy(nameSlots[slot].name, name.c_str(), name.size() + 1);
    nameSlots[slot].used = true;
    return static_cast<int>(slot);
  }
  return -1;
}

void unmarkForRemovalNow(int mark) {
  if (mark >= 0) nameSlots[static_cast<std::size_t>(mark)].used = false;
}

void refuseUnnamedFilesForTesting(bool refuse) {
  refuseUnnamed = refuse;
}

}  // namespace dos::host
