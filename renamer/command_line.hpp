#pragma once
// tovake's command line: its options, its help, and the directory it works in.

#include <optional>
#include <span>
#include <string>
#include <variant>

namespace renamer {

struct RunOptions {
  bool yes = false;     // both questions answered Y
  bool dryRun = false;  // what a run would do, nothing changed
  std::optional<std::string> directory;
};

// The options, or the exit status once help, the version or a usage error has been written.
std::variant<int, RunOptions> readCommandLine(std::span<char* const> arguments);

// Makes the directory the current one, as make -C does. A missing or unreadable directory, or
// one that is no directory, is one line on standard error and false.
bool enterDirectory(const std::string& directory);

}  // namespace renamer
