/*
 * Turns the system's queued inotify events into a list of made and gone names. restart opens a
 * fresh watch, and takeChanges empties its queue. Once events may be lost the watch is stopped, so
 * the caller needs a restart as well as a full read. Without an active watch takeChanges gives an
 * empty list, not nullopt, so active() has to be asked separately.
 */
#include "dos/command/directory_watch.hpp"

#include <sys/inotify.h>

#include <cerrno>
#include <climits>

#include "dos/host/host_files.hpp"

namespace dos::command {

bool DirectoryWatch::restart() {
  stop();
  return host::startWatch(notifyFd_, watchId_) == 0;
}

void DirectoryWatch::stop() {
  host::closeFile(notifyFd_);
  notifyFd_ = -1;
  watchId_ = -1;
}

std::optional<std::vector<DirectoryWatch::Change>> DirectoryWatch::takeChanges() {
  std::vector<Change> changes;
  if (!active()) return changes;
  bool lost = false;
  // Aligned because events are read in place through a cast pointer.
  alignas(inotify_event) char buffer[64 * 1024];
  // A read that leaves room for another event took everything queued.
  constexpr std::size_t kRoomForOneMore = sizeof(inotify_event) + NAME_MAX + 1;
  while (true) {
    std::size_t got = 0;
    if (host::readWatch(notifyFd_, buffer, sizeof buffer, got) != 0) {
      lost = true;
      break;
    }
    if (got == 0) break;
    for (std::size_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      at += sizeof(inotify_event) + event->len;
      if (event->mask & (IN_Q_OVERFLOW | IN_IGNORED | IN_DELETE_SELF)) {
        lost = true;
      } else if (event->wd == watchId_ && event->len > 0) {
        // The name is padded with NULs.
        changes.push_back({event->name, (event->mask & (IN_CREATE | IN_MOVED_TO)) != 0});
      }
    }
    // With a 16-byte event header and NAME_MAX 255, a read of at most 65536 - 272 = 65264 bytes
    // ends the loop.
    if (got <= sizeof buffer - kRoomForOneMore) break;
  }
  if (lost) {
    stop();
    return std::nullopt;
  }
  return changes;
}

}  // namespace dos::command
