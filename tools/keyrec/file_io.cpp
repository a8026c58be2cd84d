/*
 * Loads files into memory and replaces them as a whole. A write first asks what the path leads to:
 * a device or a pipe gets the bytes directly, and everything else goes to writeWholeFileAs. The
 * copy of a player is made of the same parts: the player is read, the recording appended, and the
 * result written with the player's mode.
 */
#include "tools/keyrec/file_io.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "system/system_call.hpp"
#include "tools/keyrec/program_file.hpp"
#include "tools/keyrec/recording_error.hpp"
#include "tools/keyrec/whole_file_writer.hpp"

namespace keyrec {
namespace {

namespace fs = std::filesystem;

// A device or a pipe takes the bytes as they come; renaming over it would replace the device
// node (/dev/null) or the link to it (/dev/stdout) for every other program.
bool isStream(const fs::path& path) {
  // stat follows links, so a link is judged by what it leads to. A path that cannot be examined,
  // such as one that does not exist yet, is no stream.
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode);
}

void writeIntoStream(const fs::path& path, std::span<const std::uint8_t> bytes) {
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) failOn(path, "open");
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // The descriptor is closed even after a failed write, and the error of closing counts only if
  // the writing had none, so the first error is the one reported.
  int error = sys::writeAll(descriptor, text);
  if (const int closeError = sys::closeDescriptor(descriptor); error == 0) error = closeError;
  if (error != 0) failOn(path, "write", error);
}

mode_t newFileMode() {
  // The umask can only be read by setting it, so it is set to 0 and put back at once. A umask of
  // 022 gives 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

std::vector<std::uint8_t> readWholeFile(const fs::path& path) {
  // Cleared so that a value left by an earlier call is not taken for the reason of a failure here.
  errno = 0;
  if (fs::is_directory(path)) failOn(path, "read", EISDIR);
  std::ifstream in(path, std::ios::binary);
  if (!in) failOn(path, "open");
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  if (in.bad()) failOn(path, "read");
  return bytes;
}

std::uint64_t sizeOfFile(const fs::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) failOn(path, "open");
  if (S_ISDIR(status.st_mode)) failOn(path, "read", EISDIR);
  return static_cast<std::uint64_t>(status.st_size);
}

void writeWholeFile(const fs::path& path, std::span<const std::uint8_t> bytes) {
  writeWholeFile(path, bytes, newFileMode());
}

void writeWholeFile(const fs::path& path, std::span<const std::uint8_t> bytes, mode_t mode) {
  if (isStream(path)) {
    writeIntoStream(path, bytes);
    return;
  }
  // Only a false return leads to the second way; an exception from the first passes straight to
  // the caller.
  if (!writeWholeFileAs(NewFile::unnamed, path, bytes, mode)) {
    writeWholeFileAs(NewFile::hiddenName, path, bytes, mode);
  }
}

void refuseOutputOverInput(const fs::path& output, std::initializer_list<fs::path> inputs) {
  struct stat outputStatus {};
  if (::stat(output.c_str(), &outputStatus) != 0) return;  // a new file
  for (const fs::path& input : inputs) {
    struct stat inputStatus {};
    if (::stat(input.c_str(), &inputStatus) != 0) continue;
    // An inode number is unique only within its device, so both have to match.
    if (inputStatus.st_dev == outputStatus.st_dev && inputStatus.st_ino == outputStatus.st_ino) {
      throw RecordingError("cannot write " + output.string() + ": it is the input " +
                           input.string() + ", which it would replace");
    }
  }
}

void writePlayerCopy(const fs::path& playerPath, std::span<const std::uint8_t> recording,
                     const fs::path& outputPath) {
  const std::uint64_t playerBytes = sizeOfFile(playerPath);
  try {
    checkProgramFileSize(playerBytes, recording.size());
  } catch (const RecordingError& error) {
    throw RecordingError("cannot write " + outputPath.string() + " from " + playerPath.string() +
                         ": " + error.what());
  }
  const std::vector<std::uint8_t> player = readWholeFile(playerPath);
  struct stat playerStatus {};
  if (::stat(playerPath.c_str(), &playerStatus) != 0) failOn(playerPath, "open");
  // The mask keeps the permission, set-id and sticky bits and drops the file type: 0100755 becomes
  // 0755.
  writeWholeFile(outputPath, appendRecording(player, recording), playerStatus.st_mode & 07777);
}

}  // namespace keyrec
