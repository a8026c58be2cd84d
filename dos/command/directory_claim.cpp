// What a run does to make the current directory its own before its first command.

#include "dos/host/directory_claim.hpp"

#include "dos/archive_extraction.hpp"
#include "dos/command/command_interpreter.hpp"

namespace dos {

int lockCurrentDirectory() {
  return host::lockCurrentDirectory();
}

bool findArchiverHelper(std::vector<std::string>& lookedAt) {
  return dos::findArchiverHelperProgram(lookedAt);
}

void removeLeftoverWorkFiles() {
  // A file that cannot be removed stays; the run goes on, since it never takes those names.
  std::vector<std::string> removed;
  host::removeLeftoverWorkFiles(removed);
}

}  // namespace dos
