#include "dos/command/current_directory.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <optional>

#include "dos/command/directory_watch.hpp"
#include "dos/command/messages.hpp"
#include "dos/host/host_calls.hpp"

namespace dos::command {

using host::hostErrorLine;
using host::retryOnInterrupt;
namespace {

// The coarsest time stamps a file system in use keeps (two seconds on a FAT volume). A change in
// the same stamp as a reading of the directory cannot be told from it by the times alone.
constexpr std::int64_t kTimestampGranularityNs = 2'000'000'000;

std::int64_t nanoseconds(const timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

struct DirectoryStamp {
  dev_t device = 0;
  ino_t inode = 0;
  std::int64_t modifiedNs = 0;
  std::int64_t changedNs = 0;
  bool operator==(const DirectoryStamp&) const = default;
};

DirectoryStamp stampOf(const struct stat& status) {
  return {status.st_dev, status.st_ino, nanoseconds(status.st_mtim), nanoseconds(status.st_ctim)};
}

EntryKind kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return EntryKind::directory;
  if (S_ISLNK(mode)) return EntryKind::link;
  return EntryKind::file;
}

// Stats "."; a directory removed while it is current still stats, with no links, and reads as
// empty: it counts as gone.
int statCurrent(struct stat& status) {
  if (::fstatat(AT_FDCWD, ".", &status, 0) != 0) return errno;
  return status.st_nlink == 0 ? ENOENT : 0;
}

// Every entry's name and kind, the kind from the directory itself where the file system gives it.
int readEntries(int dirFd, std::vector<NamedKind>& entries) {
  DIR* dir = ::fdopendir(dirFd);
  if (dir == nullptr) {
    const int error = errno;
    ::close(dirFd);
    return error;
  }
  int error = 0;
  while (true) {
    errno = 0;
    const dirent* item = ::readdir(dir);
    if (item == nullptr) {
      error = errno;
      break;
    }
    const std::string_view name = item->d_name;
    if (name == "." || name == "..") continue;
    EntryKind kind = EntryKind::file;
    if (item->d_type == DT_DIR) {
      kind = EntryKind::directory;
    } else if (item->d_type == DT_LNK) {
      kind = EntryKind::link;
    } else if (item->d_type == DT_UNKNOWN) {
      struct stat own {};
      if (::fstatat(dirFd, item->d_name, &own, AT_SYMLINK_NOFOLLOW) != 0) continue;  // gone
      kind = kindOf(own.st_mode);
    }
    entries.push_back({std::string(name), kind});
  }
  ::closedir(dir);
  return error;
}

struct KeptView {
  DirectoryView view;
  std::optional<DirectoryStamp> stamp;  // none: read the directory whole before the next use
  bool unsure = false;  // read within a time stamp of the last change, with nothing watching
  DirectoryWatch watch;
  // The interpreter's own changes, already in the view, that the watch is still to report.
  std::vector<DirectoryWatch::Change> expected;
  std::size_t wholeReads = 0;
};

KeptView& kept() {
  static KeptView view;
  return view;
}

// The entry as it is now: added, given its kind, or removed. False when that cannot be known.
bool rereadEntry(KeptView& state, const std::string& hostName) {
  if (hostName.empty() || hostName == "." || hostName == ".." ||
      hostName.find('/') != std::string::npos) {
    return true;
  }
  struct stat own {};
  if (::fstatat(AT_FDCWD, hostName.c_str(), &own, AT_SYMLINK_NOFOLLOW) == 0) {
    state.view.put(hostName, kindOf(own.st_mode));
  } else if (errno == ENOENT) {
    state.view.remove(hostName);
  } else {
    return false;
  }
  return true;
}

// Within one command the view serves on even when it is to be read whole next time, so the
// entries are read again in either case.
void rereadEntries(KeptView& state, const std::vector<std::string>& hostNames) {
  for (const std::string& hostName : hostNames) {
    if (!rereadEntry(state, hostName)) state.stamp.reset();
  }
}

int readWhole(KeptView& state) {
  ++state.wholeReads;
  state.stamp.reset();
  state.unsure = false;
  const int dirFd =
      retryOnInterrupt([] { return ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  if (dirFd < 0) return errno;
  struct stat status {};
  const int error = ::fstat(dirFd, &status) != 0 ? errno : status.st_nlink == 0 ? ENOENT : 0;
  if (error != 0) {
    ::close(dirFd);
    return error;
  }
  // Watching starts before the reading, so that a change made while it reads is noted.
  state.watch.restart();
  std::vector<NamedKind> entries;
  if (const int readError = readEntries(dirFd, entries); readError != 0) return readError;
  state.view.assign(entries);
  if (!state.watch.active()) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const std::int64_t lastChangeNs =
        std::max(nanoseconds(status.st_mtim), nanoseconds(status.st_ctim));
    state.unsure = nanoseconds(now) - lastChangeNs < kTimestampGranularityNs;
  }
  state.stamp = stampOf(status);
  return 0;
}

// With a watch, the same directory; without one, also the same times, and not read in the
// same time stamp as a change.
bool standsFor(const KeptView& state, const struct stat& status) {
  if (!state.stamp) return false;
  const DirectoryStamp now = stampOf(status);
  if (state.watch.active())
    return now.device == state.stamp->device && now.inode == state.stamp->inode;
  return *state.stamp == now && !state.unsure;
}

// True when the view still stands for the directory, with what the watch noted read again,
// except the changes the interpreter made itself and has put into the view already.
bool bringUpToDate(KeptView& state, const struct stat& status) {
  const std::vector<DirectoryWatch::Change> expected = std::move(state.expected);
  state.expected.clear();
  if (!standsFor(state, status)) return false;
  const std::optional<std::vector<DirectoryWatch::Change>> changes = state.watch.takeChanges();
  if (!changes) return false;
  std::size_t nextExpected = 0;
  for (const DirectoryWatch::Change& change : *changes) {
    if (nextExpected < expected.size() && change == expected[nextExpected]) {
      ++nextExpected;
    } else if (!rereadEntry(state, change.name)) {
      return false;
    }
  }
  state.stamp = stampOf(status);
  return true;
}

// The directory's times after the interpreter's own changes become the ones the view stands for;
// with a watch, the next use takes them.
void takeOwnTimes(KeptView& state) {
  if (state.watch.active()) return;
  struct stat status {};
  if (!state.stamp || statCurrent(status) != 0 || status.st_dev != state.stamp->device ||
      status.st_ino != state.stamp->inode) {
    state.stamp.reset();
    return;
  }
  state.stamp = stampOf(status);
}

}  // namespace

CurrentDirectory currentDirectory() {
  KeptView& state = kept();
  struct stat status {};
  int error = statCurrent(status);
  if (error == 0 && !bringUpToDate(state, status)) error = readWhole(state);
  if (error != 0) {
    state.stamp.reset();
    return {nullptr, error};
  }
  return {&state.view, 0};
}

void noteOwnChanges(const std::vector<std::string>& hostNames) {
  KeptView& state = kept();
  rereadEntries(state, hostNames);
  takeOwnTimes(state);
}

void noteKnownChanges(const std::vector<KnownChange>& changes) {
  KeptView& state = kept();
  for (const KnownChange& change : changes) {
    if (change.kind) {
      state.view.put(change.hostName, *change.kind);
    } else {
      state.view.remove(change.hostName);
    }
    if (state.watch.active()) state.expected.push_back({change.hostName, change.kind.has_value()});
  }
  takeOwnTimes(state);
}

void noteChangesByOthers(const std::vector<std::string>& hostNames) {
  KeptView& state = kept();
  rereadEntries(state, hostNames);
  state.stamp.reset();
}

std::size_t wholeReadsOfCurrentDirectory() {
  return kept().wholeReads;
}

DirectoryView& keptViewForTesting() {
  return kept().view;
}

const DirectoryView* currentViewOrReport(std::string& printed) {
  const CurrentDirectory current = currentDirectory();
  if (current.view == nullptr) addLine(printed, hostErrorLine(current.errorNumber));
  return current.view;
}

}  // namespace dos::command
