#pragma once
// Errors of the recording tool: bad source text and program files without a usable recording.

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace keyrec {

class RecordingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A system call on `path` that failed with `error` (errno when not given): "cannot ACTION PATH:
// reason".
[[noreturn]] inline void failOn(const std::filesystem::path& path, const char* action,
                                int error = errno) {
  throw RecordingError(std::string("cannot ") + action + " " + path.string() + ": " +
                       std::strerror(error));
}

// A command line that does not say what to do; the program then points at its help.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A fault in a recording source, with the number of the line it is on (counting from 1).
class SourceError : public RecordingError {
 public:
  SourceError(int lineNumber, const std::string& detail)
      : RecordingError("line " + std::to_string(lineNumber) + ": " + detail),
        lineNumber_(lineNumber),
        detail_(detail) {}

  int lineNumber() const { return lineNumber_; }
  const std::string& detail() const { return detail_; }

 private:
  int lineNumber_;
  std::string detail_;
};

}  // namespace keyrec
