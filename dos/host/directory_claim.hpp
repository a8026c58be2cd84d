#pragma once
// One run per directory: the lock on the current directory that a run holds from before its
// first change to its end, and the sweep of the hidden work files that runs ended by force left
// behind, which only the lock's holder may make, since it proves their maker gone. Each call
// returns 0 or an error number, as the system-call module's calls do.

#include <string>
#include <vector>

namespace dos::host {

// Takes the exclusive lock on the current directory itself (the directory, not a file in it,
// so nothing is made), without waiting, and holds it until the program ends. EWOULDBLOCK when
// another process holds it.
int lockCurrentDirectory();

// Removes every regular file of the current directory whose name is a work file's; the names
// removed are appended to `removed`.
int removeLeftoverWorkFiles(std::vector<std::string>& removed);

}  // namespace dos::host
