/*
 * Gives the tests a scratch directory, whole-file reading and writing, and a way to run the
 * command-line tool and collect its output. runKeyrec builds a shell command from quoted words,
 * sends both output streams to files, reads them back and deletes them. The file helpers throw
 * when a file cannot be opened or written, so a test does not carry on with empty data.
 */
#include "tests/recording_tool/test_files.hpp"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace recording_tool_test {
namespace {

// Quotes a word for the shell: inside single quotes only the quote itself needs care.
std::string shellWord(std::string_view word) {
  std::string quoted = "'";
  for (char c : word) {
    if (c == '\'') {
      // Closes the quoted part, adds an escaped quote and opens a new part: it's becomes
      // 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted.push_back(c);
    }
  }
  return quoted + "'";
}

}  // namespace

TemporaryDirectory::TemporaryDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "keyrec-test-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so it needs a writable buffer, and the path is
  // taken only afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
  std::error_code ignored;
  // The error_code overload reports a failed removal instead of throwing out of the destructor.
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::uint8_t> readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string readText(const std::filesystem::path& path) {
  const std::vector<std::uint8_t> bytes = readBytes(path);
  return {bytes.begin(), bytes.end()};
}

void writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

void writeText(const std::filesystem::path& path, std::string_view text) {
  writeBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

CommandResult runKeyrec(const std::filesystem::path& directory,
                        const std::vector<std::string>& arguments) {
  // The names are fixed, so two runs in the same directory must not overlap.
  const std::filesystem::path outPath = directory / ".keyrec-stdout";
  const std::filesystem::path errPath = directory / ".keyrec-stderr";
  // Relative arguments resolve against the directory, and && keeps the tool from running if the cd
  // fails.
  std::string command = "cd " + shellWord(directory.string()) + " && " + shellWord(KEYREC_PATH);
  for (const std::string& argument : arguments) command.append(" ").append(shellWord(argument));
  command += " >" + shellWord(outPath.string()) + " 2>" + shellWord(errPath.string());

  const int status = std::system(command.c_str());
  CommandResult result;
  // system returns a wait status, not the exit code itself; -1 stands for a command that did not
  // exit normally.
  result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.standardOutput = readText(outPath);
  result.standardError = readText(errPath);
  std::filesystem::remove(outPath);
  std::filesystem::remove(errPath);
  return result;
}

}  // namespace recording_tool_test
