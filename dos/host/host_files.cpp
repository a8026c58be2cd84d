/*
 * Wraps the system calls that list, watch, read and change files in the current directory. An
 * output starts in createOutput, unnamed where the file system allows it and otherwise under a
 * hidden name, gets its target name from nameOutput or nameOutputWithoutReplacing, and ends in
 * discardOutput, which closes it and removes a hidden name it still holds. Hidden names sit in one
 * fixed table of slots, shared with replaceFile and the removal marks, so that removeOutputsNow
 * can delete them from a signal handler without allocating anything.
 */
#include "dos/host/host_files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "dos/host/host_files_testing.hpp"
#include "dos/host/work_file_names.hpp"
#include "system/system_call.hpp"

namespace dos::host {

using sys::retryOnInterrupt;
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

// A fresh hidden name "PREFIX-PID-N.tmp", made by `make` (0 or an error number) with O_EXCL or
// a link, so that nothing already there is ever taken; `slot` is the slot holding it. The slot
// holds the name before it exists, so no way out of the program can miss it.
template <typename Make>
int makeFreshName(std::string_view prefix, Make make, int& slot) {
  // Each instantiation of this template has its own counter, so two callers with the same prefix
  // can arrive at the same name; EEXIST then moves the later one on to the next number.
  static unsigned counter = 0;
  std::size_t unused = 0;
  while (unused < kNameSlots && nameSlots[unused].used) ++unused;
  if (unused == kNameSlots) return EMFILE;
  // Starts as EEXIST so that the loop is entered. Only a name already taken is worth another
  // number; any other error ends the loop at once.
  int error = EEXIST;
  for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
    char name[kNameBytes];
    std::snprintf(name, sizeof name, "%.*s%ld-%u%.*s", static_cast<int>(prefix.size()),
                  prefix.data(), static_cast<long>(::getpid()), counter++,
                  static_cast<int>(kWorkFileSuffix.size()), kWorkFileSuffix.data());
    // The name is copied before the flag is set, since a signal handler that sees the flag reads
    // the name straight away.
    std::memcpy(nameSlots[unused].name, name, sizeof name);
    nameSlots[unused].used = true;
    error = make(name);
    if (error == 0) {
      slot = static_cast<int>(unused);
      return 0;
    }
    nameSlots[unused].used = false;
  }
  return error;
}

// Unlinks before freeing the slot: a signal in between merely unlinks a missing name, while the
// other order could leave the file behind. A slot of -1 means no name is held.
void releaseName(int slot) {
  if (slot < 0) return;
  ::unlink(nameSlots[static_cast<std::size_t>(slot)].name);
  nameSlots[static_cast<std::size_t>(slot)].used = false;
}

// The slot must not be negative, and the pointer is good only while the slot is held, as a freed
// slot may be given another name.
const char* nameIn(int slot) {
  return nameSlots[static_cast<std::size_t>(slot)].name;
}

// Whether the system has refused a link made from a descriptor alone (before Linux 6.10 only a
// privileged process may make one).
bool descriptorLinkRefused = false;

// A hard link to the open file: by the descriptor itself, which walks no path, or else by its
// /proc name.
int linkOpenFile(int fd, const char* name) {
  if (!descriptorLinkRefused) {
    if (retryOnInterrupt([&] { return ::linkat(fd, "", AT_FDCWD, name, AT_EMPTY_PATH); }) == 0) {
      return 0;
    }
    // Linux answers ENOENT, not only EPERM, when the privilege for an empty path is lacking, so
    // both count as a refusal, remembered for later calls. Other errors, such as EEXIST, go back
    // to the caller.
    if (errno != ENOENT && errno != EPERM) return errno;
    descriptorLinkRefused = true;
  }
  char procName[64];
  std::snprintf(procName, sizeof procName, "/proc/self/fd/%d", fd);
  // The /proc entry is itself a symbolic link, so it has to be followed to reach the open file.
  if (retryOnInterrupt(
          [&] { return ::linkat(AT_FDCWD, procName, AT_FDCWD, name, AT_SYMLINK_FOLLOW); }) != 0) {
    return errno;
  }
  return 0;
}

// Renames a hidden name over the target in one step.
int renameInPlace(const char* from, const std::string& target) {
  return retryOnInterrupt([&] { return ::rename(from, target.c_str()); }) == 0 ? 0 : errno;
}

// Anything that is neither a directory nor a link, a pipe or a device included, counts as a file.
// A link shows up only if the mode was read without following it.
EntryType typeOf(mode_t mode) {
  if (S_ISDIR(mode)) return EntryType::directory;
  if (S_ISLNK(mode)) return EntryType::link;
  return EntryType::file;
}

EntryStatus statusOf(const struct stat& status) {
  EntryStatus entry;
  entry.type = typeOf(status.st_mode);
  entry.sizeBytes = static_cast<std::uint64_t>(status.st_size);
  entry.modifiedSeconds = status.st_mtime;
  entry.device = status.st_dev;
  entry.inode = status.st_ino;
  entry.modifiedNs = sys::fromTimespec(status.st_mtim);
  entry.changedNs = sys::fromTimespec(status.st_ctim);
  entry.linkCount = static_cast<std::uint64_t>(status.st_nlink);
  // A directory held open after its removal has a link count of 0.
  entry.removed = S_ISDIR(status.st_mode) && status.st_nlink == 0;
  return entry;
}

// Entries coming and going; a change of an entry's contents or attributes is not a change of
// the directory's names.
constexpr std::uint32_t kWatchedEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_ONLYDIR;

// Hands every entry of the open directory but "." and ".." to `take`; returns 0, or the error
// number of the read that failed.
template <typename Take>
int forEachName(DIR* dir, Take take) {
  while (true) {
    // readdir returns null both at the end and on failure, and only errno tells them apart. It is
    // cleared in each round because `take` may have changed it.
    errno = 0;
    const dirent* item = ::readdir(dir);
    if (item == nullptr) return errno;
    const std::string_view name = item->d_name;
    if (name != "." && name != "..") take(*item);
  }
}

}  // namespace

// With `followLink` the status is that of the link's target, so a dangling link gives ENOENT.
// `status` is left alone on failure.
int statEntry(const std::string& name, EntryStatus& status, bool followLink) {
  struct stat own {};
  if (retryOnInterrupt([&] {
        return ::fstatat(AT_FDCWD, name.c_str(), &own, followLink ? 0 : AT_SYMLINK_NOFOLLOW);
      }) != 0) {
    return errno;
  }
  status = statusOf(own);
  return 0;
}

int statOpenFile(int fd, EntryStatus& status) {
  struct stat own {};
  if (::fstat(fd, &own) != 0) return errno;
  status = statusOf(own);
  return 0;
}

int setModifiedTime(int fd, std::int64_t modifiedSeconds) {
  // The same whole second is set as both the access and the modification time.
  const timespec time{static_cast<time_t>(modifiedSeconds), 0};
  const timespec both[2] = {time, time};
  return ::futimens(fd, both) == 0 ? 0 : errno;
}

int openCurrentDirectory(int& dirFd, EntryStatus& status) {
  const int fd = retryOnInterrupt([] { return ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  if (fd < 0) return errno;
  struct stat own {};
  // The status is taken from the descriptor, so both describe the same directory even if the path
  // changes meanwhile. A removed directory can still be opened as ".", hence the separate check
  // that turns it into ENOENT.
  int error = ::fstat(fd, &own) != 0 ? errno : 0;
  if (error == 0) status = statusOf(own);
  if (error == 0 && status.removed) error = ENOENT;
  if (error != 0) {
    ::close(fd);
    return error;
  }
  dirFd = fd;
  return 0;
}

// Takes over `dirFd` and closes it on every path, through closedir once fdopendir has succeeded.
// Entries are appended, and those read before a failure stay in the list.
int readEntries(int dirFd, std::vector<NamedEntry>& entries) {
  DIR* dir = ::fdopendir(dirFd);
  if (dir == nullptr) {
    const int error = errno;
    ::close(dirFd);
    return error;
  }
  const int error = forEachName(dir, [&](const dirent& item) {
    // The type from the directory itself where the file system gives it.
    EntryType type = EntryType::file;
    if (item.d_type == DT_DIR) {
      type = EntryType::directory;
    } else if (item.d_type == DT_LNK) {
      type = EntryType::link;
    } else if (item.d_type == DT_UNKNOWN) {
      // Some file systems give no type, so the entry is looked up by itself, without following
      // links.
      struct stat own {};
      if (retryOnInterrupt(
              [&] { return ::fstatat(dirFd, item.d_name, &own, AT_SYMLINK_NOFOLLOW); }) != 0) {
        return;  // gone
      }
      type = typeOf(own.st_mode);
    }
    entries.push_back({std::string(item.d_name), type});
  });
  ::closedir(dir);
  return error;
}

int namesIn(const char* path, std::vector<std::string>& names) {
  DIR* dir = ::opendir(path);
  if (dir == nullptr) return errno;
  const int error = forEachName(dir, [&](const dirent& item) { names.emplace_back(item.d_name); });
  ::closedir(dir);
  return error;
}

int currentDirectoryPath(std::string& path) {
  char own[PATH_MAX];
  if (::getcwd(own, sizeof own) == nullptr) return errno;
  path = own;
  return 0;
}

int freeBytesHere(std::uint64_t& freeBytes) {
  struct statvfs space {};
  if (retryOnInterrupt([&] { return ::statvfs(".", &space); }) != 0) return errno;
  // f_bavail leaves out the blocks reserved for privileged users and is counted in units of
  // f_frsize: 1000 blocks of 4096 bytes give 4096000. The cast comes first so that the product is
  // computed in 64 bits.
  freeBytes = static_cast<std::uint64_t>(space.f_bavail) * space.f_frsize;
  return 0;
}

std::int64_t realTimeNs() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return sys::fromTimespec(now);
}

int removeFile(const std::string& name) {
  return retryOnInterrupt([&] { return ::unlink(name.c_str()); }) == 0 ? 0 : errno;
}

int renameWithoutReplacing(const std::string& from, const std::string& to) {
  if (retryOnInterrupt([&] {
        return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
      }) == 0) {
    return 0;
  }
  // EINVAL and ENOSYS mean that the file system or the kernel lacks the flag; other errors, EEXIST
  // among them, are final.
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // This file system cannot rename without replacing; a hard link refuses an existing name too.
  if (retryOnInterrupt([&] { return ::link(from.c_str(), to.c_str()); }) != 0) return errno;
  // For a moment the file has both names. If the old one cannot be removed, the new one is taken
  // away again, and the caller gets the error of the first removal.
  if (const int error = removeFile(from); error != 0) {
    removeFile(to);
    return error;
  }
  return 0;
}

int readWholeFile(const std::string& name, std::string& content) {
  const int fd = retryOnInterrupt([&] { return ::open(name.c_str(), O_RDONLY | O_CLOEXEC); });
  // A missing file reads as an empty one: 0 is returned and `content` stays as it was. Bytes are
  // otherwise appended to what it already holds.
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

// Writes the content under a hidden name and renames it over `name` at the end, so a reader finds
// either the old file or the complete new one, and a failure leaves the old one untouched.
int replaceFile(const std::string& name, std::string_view content) {
  int fd = -1;
  int slot = -1;
  if (const int error = makeFreshName(
          kRedirectPrefix,
          [&](const char* fresh) {
            fd = retryOnInterrupt([&] {
              return ::open(fresh, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                            0666);
            });
            return fd < 0 ? errno : 0;
          },
          slot);
      error != 0) {
    return error;
  }
  // The mask can be read with umask only by setting it, so it is put back at once. A mask of 022
  // makes the mode below 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  int error = sys::writeAll(fd, content);
  if (error == 0 && ::fchmod(fd, 0666 & ~mask) != 0) error = errno;
  // Closing can report a write error that came late, so it is checked before the rename makes the
  // file visible.
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && retryOnInterrupt([&] { return ::rename(nameIn(slot), name.c_str()); }) != 0) {
    error = errno;
  }
  if (error == 0) {
    // The rename has used up the hidden name, so the slot is freed with nothing to unlink.
    nameSlots[static_cast<std::size_t>(slot)].used = false;
  } else {
    releaseName(slot);
  }
  return error;
}

int startWatch(int& fd, int& watchId) {
  const int notifyFd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (notifyFd < 0) return errno;
  const int id = ::inotify_add_watch(notifyFd, ".", kWatchedEvents);
  if (id < 0) {
    const int error = errno;
    ::close(notifyFd);
    return error;
  }
  fd = notifyFd;
  watchId = id;
  return 0;
}

int readWatch(int fd, void* buffer, std::size_t size, std::size_t& got) {
  got = 0;
  const ssize_t count = retryOnInterrupt([&] { return ::read(fd, buffer, size); });
  // The watch does not block: EAGAIN means no events are waiting, reported as success with `got`
  // at 0.
  if (count < 0) return errno == EAGAIN ? 0 : errno;
  got = static_cast<std::size_t>(count);
  return 0;
}

int runningProgramPath(std::string& path) {
  char own[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", own, sizeof own - 1);
  if (length < 0) return errno;
  // readlink adds no terminating zero, so the length it returns bounds the copy.
  path.assign(own, static_cast<std::size_t>(length));
  return 0;
}

bool isExecutable(const std::string& path) {
  struct stat status {};
  // The execute permission on a directory means search, so access alone would accept one; the type
  // is checked too.
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

// O_NONBLOCK keeps the open from waiting for a writer when the name is a pipe. Whatever is not a
// regular file is then reported as ENOENT, as if it were absent.
int openArchive(const std::string& name, OpenedArchive& archive) {
  const int fd = retryOnInterrupt(
      [&] { return ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK); });
  if (fd < 0) return errno == ENOTDIR ? ENOENT : errno;
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    closeFile(fd);
    return ENOENT;
  }
  archive.fd = fd;
  archive.size = static_cast<std::uint64_t>(status.st_size);
  return 0;
}

void closeFile(int fd) {
  if (fd >= 0) ::close(fd);
}

int createOutput(Output& output) {
  output = Output{};
  if (!refuseUnnamed) {
    // An unnamed file needs no slot: the kernel frees it when its last descriptor closes, however
    // the program ends.
    output.fd =
        retryOnInterrupt([] { return ::open(".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666); });
    if (output.fd >= 0) return 0;
    // Refused by a file system without unnamed files: a named one instead.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return errno;
  }
  return makeFreshName(
      kMemberPrefix,
      [&](const char* name) {
        output.fd = retryOnInterrupt([&] {
          return ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                        0666);
        });
        return output.fd < 0 ? errno : 0;
      },
      output.slot);
}

int nameOutput(Output& output, const std::string& target) {
  // rename replaces whatever has the target name, a symbolic link included, and never writes
  // through it.
  if (output.slot >= 0) {
    if (const int error = renameInPlace(nameIn(output.slot), target); error != 0) return error;
    nameSlots[static_cast<std::size_t>(output.slot)].used = false;
    output.slot = -1;
    return 0;
  }
  const int error = linkOpenFile(output.fd, target.c_str());
  // Success and every error but EEXIST end here. The output keeps slot -1, so a later
  // discardOutput closes the descriptor and leaves the target in place.
  if (error != EEXIST) return error;
  // The name is taken: linked under a fresh name first, then renamed over it in one step.
  int fresh = -1;
  if (const int linkError = makeFreshName(
          kMemberPrefix, [&](const char* name) { return linkOpenFile(output.fd, name); }, fresh);
      linkError != 0) {
    return linkError;
  }
  if (const int renameError = renameInPlace(nameIn(fresh), target); renameError != 0) {
    releaseName(fresh);
    return renameError;
  }
  nameSlots[static_cast<std::size_t>(fresh)].used = false;
  return 0;
}

int nameOutputWithoutReplacing(Output& output, const std::string& target) {
  // linkat refuses an existing name by itself, so an unnamed output needs no further check.
  if (output.slot < 0) return linkOpenFile(output.fd, target.c_str());
  if (const int error = renameWithoutReplacing(nameIn(output.slot), target); error != 0) {
    return error;
  }
  nameSlots[static_cast<std::size_t>(output.slot)].used = false;
  output.slot = -1;
  return 0;
}

std::optional<std::string> hiddenNameOf(const Output& output) {
  if (output.slot < 0) return std::nullopt;
  return std::string(nameIn(output.slot));
}

// Leaves the file on disk under its hidden name, which neither discardOutput nor removeOutputsNow
// will then remove.
void disownHiddenName(Output& output) {
  if (output.slot < 0) return;
  nameSlots[static_cast<std::size_t>(output.slot)].used = false;
  output.slot = -1;
}

// Both fields are reset to -1, so a second call does nothing.
void discardOutput(Output& output) {
  closeFile(output.fd);
  output.fd = -1;
  releaseName(output.slot);
  output.slot = -1;
}

void removeOutputsNow() {
  // Flags are left set and errors ignored; unlink is among the calls allowed in a signal handler.
  for (NameSlot& slot : nameSlots) {
    if (slot.used) ::unlink(slot.name);
  }
}

int markForRemovalNow(const std::string& name, int& mark) {
  mark = -1;
  // The slot also holds the terminating zero: 47 bytes fit, 48 do not.
  if (name.size() >= kNameBytes) return ENAMETOOLONG;
  for (std::size_t slot = 0; slot < kNameSlots; ++slot) {
    if (nameSlots[slot].used) continue;
    std::memcpy(nameSlots[slot].name, name.c_str(), name.size() + 1);
    nameSlots[slot].used = true;
    mark = static_cast<int>(slot);
    return 0;
  }
  return EMFILE;
}

void unmarkForRemovalNow(int mark) {
  // Only the mark goes; the file stays. A mark of -1, left by a failed markForRemovalNow, is
  // ignored.
  if (mark >= 0) nameSlots[static_cast<std::size_t>(mark)].used = false;
}

void refuseUnnamedFilesForTesting(bool refuse) {
  refuseUnnamed = refuse;
}

void refuseDescriptorLinksForTesting(bool refuse) {
  // Sets the flag that linkOpenFile sets on a refusal, so false makes the next link try the
  // descriptor again.
  descriptorLinkRefused = refuse;
}

}  // namespace dos::host
