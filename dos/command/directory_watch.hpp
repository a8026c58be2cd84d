#pragma once
// Names of the current directory's entries that were made, removed or renamed since the last
// look, from the system's change notification. The directory's times alone cannot tell a change
// made in the same clock tick as the last look; the notification is queued by the change itself,
// so it misses nothing that happens on this machine.

#include <optional>
#include <string>
#include <vector>

namespace dos::command {

class DirectoryWatch {
 public:
  DirectoryWatch() = default;
  DirectoryWatch(const DirectoryWatch&) = delete;
  DirectoryWatch& operator=(const DirectoryWatch&) = delete;
  ~DirectoryWatch() { stop(); }

  // Watches the current directory from now on; what was noted before is dropped. Returns false
  // when the system offers no watch here.
  bool restart();
  void stop();
  bool active() const { return notifyFd_ >= 0; }

  // What happened to a name: made (created, linked or moved in) or gone (removed or moved out).
  struct Change {
    std::string name;
    bool made = false;
    bool operator==(const Change&) const = default;
  };

  // The changes noted since the last call, in the order they happened, or nullopt when some
  // may have been lost or the watch has ended; then only reading the whole directory is sure.
  std::optional<std::vector<Change>> takeChanges();

 private:
  int notifyFd_ = -1;
  int watchId_ = -1;
};

}  // namespace dos::command
