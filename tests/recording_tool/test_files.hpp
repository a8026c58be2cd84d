#pragma once
// Files for the tests: a fresh temporary directory per test, whole-file reads and writes, and
// running the keyrec program.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace recording_tool_test {

// A new empty directory, removed with everything in it when the object goes.
class TemporaryDirectory {
 public:
  TemporaryDirectory();
  ~TemporaryDirectory();
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

std::vector<std::uint8_t> readBytes(const std::filesystem::path& path);
std::string readText(const std::filesystem::path& path);
void writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
void writeText(const std::filesystem::path& path, std::string_view text);

struct CommandResult {
  int exitStatus = -1;
  std::string standardOutput;
  std::string standardError;
};

// Runs the built keyrec with these arguments (each passed as one word) inside `directory`.
CommandResult runKeyrec(const std::filesystem::path& directory,
                        const std::vector<std::string>& arguments);

}  // namespace recording_tool_test
