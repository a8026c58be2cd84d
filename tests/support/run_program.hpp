#pragma once
// Runs a built program as a script would: its arguments passed as words (no shell between),
// standard input from /dev/null, standard output and standard error caught apart.

#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

struct ProgramRun {
  int exitStatus = -1;  // the program's status, or 128 + the signal that ended it
  std::string standardOutput;
  std::string standardError;
};

// Runs the program in `directory` (the test's own when empty) and waits for its end. A program
// that cannot be started throws SupportError.
ProgramRun runProgram(const std::filesystem::path& program,
                      const std::vector<std::string>& arguments,
                      const std::filesystem::path& directory = {});

}  // namespace test_support
