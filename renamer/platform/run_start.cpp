/*
 * Prepares the current directory for a run in a fixed order: the lock, the helper check, then the
 * optional clean-up. A failure in either of the first two is reported on standard error and
 * returned as false.
 */
#include "renamer/platform/run_start.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dos/command/command_interpreter.hpp"

namespace renamer {

bool claimDirectory(Leftovers leftovers) {
  if (const int error = dos::lockCurrentDirectory(); error != 0) {
    if (error == EWOULDBLOCK) {
      std::fputs("tovake: another tovake is working in this directory\n", stderr);
    } else {
      std::fprintf(stderr, "tovake: cannot lock this directory: %s\n", std::strerror(error));
    }
    return false;
  }
  std::vector<std::string> lookedAt;
  if (!dos::findArchiverHelper(lookedAt)) {
    std::string places;
    for (const std::string& place : lookedAt) places += (places.empty() ? "" : ", ") + place;
    std::fprintf(stderr, "tovake: no archiver helper to run: looked for %s\n", places.c_str());
    return false;
  }
  // Removal waits for the lock, since it could otherwise take the work files of a tovake still
  // running here.
  if (leftovers == Leftovers::remove) dos::removeLeftoverWorkFiles();
  return true;
}

}  // namespace renamer
