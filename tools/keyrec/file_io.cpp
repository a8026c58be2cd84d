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

namespace keyrec {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void failOn(const fs::path& path, const char* action, int error) {
  throw RecordingError(std::string("cannot ") + action + " " + path.string() + ": " +
                       std::strerror(error));
}

[[noreturn]] void failOn(const fs::path& path, const char* action) {
  failOn(path, action, errno);
}

mode_t newFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Leaves room in a file name for the dot and the random suffix.
constexpr std::size_t kNameBytesKept = 200;

// A new file beside the output, under a hidden name of its own; removed when it goes unless it
// was renamed over the output.
class FileBeside {
 public:
  explicit FileBeside(const fs::path& output)
      : name_((output.parent_path() /
               ("." + output.filename().string().substr(0, kNameBytesKept) + ".XXXXXX"))
                  .string()) {
    descriptor_ = ::mkostemp(name_.data(), O_CLOEXEC);
    if (descriptor_ < 0) failOn(output, "create");
  }
  ~FileBeside() {
    if (descriptor_ >= 0) sys::closeDescriptor(descriptor_);
    if (!renamed_) ::unlink(name_.c_str());
  }
  FileBeside(const FileBeside&) = delete;
  FileBeside& operator=(const FileBeside&) = delete;

  // Every byte on the disk, or the error number of the step that failed: a full disk can show
  // first at the write, the flush or the close.
  int write(std::span<const std::uint8_t> bytes, mode_t mode) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (const int error = sys::writeAll(descriptor_, text); error != 0) return error;
    if (::fchmod(descriptor_, mode) != 0) return errno;
    if (sys::retryOnInterrupt([&] { return ::fsync(descriptor_); }) != 0) return errno;
    const int error = sys::closeDescriptor(descriptor_);
    descriptor_ = -1;
    return error;
  }

  int renameOver(const fs::path& output) {
    if (::rename(name_.c_str(), output.c_str()) != 0) return errno;
    renamed_ = true;
    return 0;
  }

 private:
  std::string name_;
  int descriptor_ = -1;
  bool renamed_ = false;
};

// Makes the rename itself last through a crash. The new file is in place whatever this says,
// so a failure here is no failure of the write.
void flushFolderOf(const fs::path& output) {
  const fs::path folder = output.has_parent_path() ? output.parent_path() : fs::path(".");
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  sys::retryOnInterrupt([&] { return ::fsync(descriptor); });
  sys::closeDescriptor(descriptor);
}

}  // namespace

std::vector<std::uint8_t> readWholeFile(const fs::path& path) {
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
  FileBeside file(path);
  if (const int error = file.write(bytes, mode); error != 0) failOn(path, "write", error);
  if (const int error = file.renameOver(path); error != 0) failOn(path, "replace", error);
  flushFolderOf(path);
}

void refuseOutputOverInput(const fs::path& output, std::initializer_list<fs::path> inputs) {
  struct stat outputStatus {};
  if (::stat(output.c_str(), &outputStatus) != 0) return;  // a new file
  for (const fs::path& input : inputs) {
    struct stat inputStatus {};
    if (::stat(input.c_str(), &inputStatus) != 0) continue;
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
  writeWholeFile(outputPath, appendRecording(player, recording), playerStatus.st_mode & 07777);
}

}  // namespace keyrec
