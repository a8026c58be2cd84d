#include "dos/command/directory_watch.hpp"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "dos/host/host_calls.hpp"

namespace dos::command {

using host::retryOnInterrupt;
namespace {

// Entries coming and going; a change of an entry's contents or attributes is not a change of
// the directory's names.
constexpr std::uint32_t kWatchedEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_ONLYDIR;

}  // namespace

bool DirectoryWatch::restart() {
  stop();
  notifyFd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (notifyFd_ < 0) return false;
  watchId_ = ::inotify_add_watch(notifyFd_, ".", kWatchedEvents);
  if (watchId_ < 0) stop();
  return active();
}

void DirectoryWatch::stop() {
  if (notifyFd_ >= 0) ::close(notifyFd_);
  notifyFd_ = -1;
  watchId_ = -1;
}

std::optional<std::vector<DirectoryWatch::Change>> DirectoryWatch::takeChanges() {
  std::vector<Change> changes;
  if (!active()) return changes;
  bool lost = false;
  alignas(inotify_event) char buffer[64 * 1024];
  // A read that leaves room for another event took everything queued.
  constexpr ssize_t kRoomForOneMore = sizeof(inotify_event) + NAME_MAX + 1;
  while (true) {
    const ssize_t got = retryOnInterrupt([&] { return ::read(notifyFd_, buffer, sizeof buffer); });
    if (got <= 0) {
      if (got < 0 && errno != EAGAIN) lost = true;
      break;
    }
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      if (event->mask & (IN_Q_OVERFLOW | IN_IGNORED | IN_DELETE_SELF)) {
        lost = true;
      } else if (event->wd == watchId_ && event->len > 0) {
        // The name is padded with NULs.
        changes.push_back({event->name, (event->mask & (IN_CREATE | IN_MOVED_TO)) != 0});
      }
    }
    if (got <= static_cast<ssize_t>(sizeof buffer) - kRoomForOneMore) break;
  }
  if (lost) {
    stop();
    return std::nullopt;
  }
  return changes;
}

}  // namespace dos::command
