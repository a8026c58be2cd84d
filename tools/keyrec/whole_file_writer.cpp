#include "tools/keyrec/whole_file_writer.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <string_view>

#include "system/system_call.hpp"
#include "tools/keyrec/recording_error.hpp"

namespace keyrec {
namespace {

namespace fs = std::filesystem;

fs::path folderOf(const fs::path& output) {
  return output.has_parent_path() ? output.parent_path() : fs::path(".");
}

// Leaves room in a file name for the dot and the suffix.
constexpr std::size_t kNameBytesKept = 200;

std::string hiddenNameBeside(const fs::path& output, std::string_view suffix) {
  return (output.parent_path() /
          ("." + output.filename().string().substr(0, kNameBytesKept) + "." + std::string(suffix)))
      .string();
}

class Descriptor {
 public:
  explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
  ~Descriptor() {
    if (descriptor_ >= 0) sys::closeDescriptor(descriptor_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int get() const { return descriptor_; }
  int close() {
    const int error = sys::closeDescriptor(descriptor_);
    descriptor_ = -1;
    return error;
  }

 private:
  int descriptor_;
};

// Every byte on the disk with its mode, or the error number of the step that failed: a full
// disk can show first at the write or at the flush.
int writeAndFlush(int descriptor, std::span<const std::uint8_t> bytes, mode_t mode) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (const int error = sys::writeAll(descriptor, text); error != 0) return error;
  if (::fchmod(descriptor, mode) != 0) return errno;
  if (sys::retryOnInterrupt([&] { return ::fsync(descriptor); }) != 0) return errno;
  return 0;
}

// Makes the rename itself last through a crash. The new file is in place whatever this says,
// so a failure here is no failure of the write.
void flushFolderOf(const fs::path& output) {
  const int descriptor = ::open(folderOf(output).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  sys::retryOnInterrupt([&] { return ::fsync(descriptor); });
  sys::closeDescriptor(descriptor);
}

// Renames the complete new file over the output; the new file is removed when that fails.
void renameOver(const std::string& newName, const fs::path& output) {
  if (::rename(newName.c_str(), output.c_str()) != 0) {
    const int error = errno;
    ::unlink(newName.c_str());
    failOn(output, "replace", error);
  }
  flushFolderOf(output);
}

// A fresh hidden name beside the output for the unnamed file: 0 with `name` set, or the error
// number of the link that failed (ENOENT: no /proc).
int nameUnnamedFile(int descriptor, const fs::path& output, std::string& name) {
  const std::string self = "/proc/self/fd/" + std::to_string(descriptor);
  std::random_device random;
  constexpr int kAttempts = 100;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    name = hiddenNameBeside(output, std::to_string(random()));
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

bool writeUnnamed(const fs::path& path, std::span<const std::uint8_t> bytes, mode_t mode) {
  Descriptor file(::open(folderOf(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
  if (file.get() < 0) {
    // EISDIR: a kernel that knows no O_TMPFILE; EOPNOTSUPP: a file system without it.
    if (errno == EISDIR || errno == EOPNOTSUPP) return false;
    failOn(path, "create", errno);
  }
  if (const int error = writeAndFlush(file.get(), bytes, mode); error != 0) {
    failOn(path, "write", error);
  }
  std::string name;
  if (const int error = nameUnnamedFile(file.get(), path, name); error != 0) {
    if (error == ENOENT) return false;
    failOn(path, "create", error);
  }
  if (const int error = file.close(); error != 0) {
    ::unlink(name.c_str());
    failOn(path, "write", error);
  }
  renameOver(name, path);
  return true;
}

void writeUnderHiddenName(const fs::path& path, std::span<const std::uint8_t> bytes, mode_t mode) {
  std::string name = hiddenNameBeside(path, "XXXXXX");
  Descriptor file(::mkostemp(name.data(), O_CLOEXEC));
  if (file.get() < 0) failOn(path, "create", errno);
  int error = writeAndFlush(file.get(), bytes, mode);
  if (const int closeError = file.close(); error == 0) error = closeError;
  if (error != 0) {
    ::unlink(name.c_str());
    failOn(path, "write", error);
  }
  renameOver(name, path);
}

}  // namespace

bool writeWholeFileAs(NewFile way, const fs::path& path, std::span<const std::uint8_t> bytes,
                      mode_t mode) {
  if (way == NewFile::unnamed) return writeUnnamed(path, bytes, mode);
  writeUnderHiddenName(path, bytes, mode);
  return true;
}

}  // namespace keyrec
