/*
 * Keeps the one open program file and turns the results of system calls into error numbers.
 * programPath names the file, openProgramFile stores its descriptor in programFile, and the size,
 * seek and read functions then work on that descriptor, reads going on from the position the last
 * seek or read left. With no file open they return 6 without a system call. closeFile reports how
 * the close went, while closeFilesAtExit reports nothing.
 */
#include "player/platform/program_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "system/system_call.hpp"

namespace player {
namespace {

constexpr ErrorNumber kFileNotFound = 2;
constexpr ErrorNumber kPathNotFound = 3;
constexpr ErrorNumber kTooManyOpenFiles = 4;
constexpr ErrorNumber kAccessDenied = 5;
constexpr ErrorNumber kInvalidHandle = 6;

// Linux keeps this link to the running executable, so the file is found whatever the current
// directory or the name it was started by.
constexpr const char* kOwnProgramPath = "/proc/self/exe";

// Empty while the player plays its own program file.
std::string chosenProgramPath;

// The one open program file; closed by closeFile, a new open, or the program end.
struct ProgramFile {
  int descriptor = -1;
  ~ProgramFile() { release(); }
  void release() {
    if (descriptor >= 0) ::close(descriptor);
    // Marks the file as closed, so a later release, the destructor's included, does not close the
    // same number twice.
    descriptor = -1;
  }
} programFile;

ErrorNumber openErrorNumber(int systemError) {
  switch (systemError) {
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    default:
      // EACCES, EPERM and whatever else the system refuses an open for.
      return kAccessDenied;
  }
}

}  // namespace

std::string programPath() {
  return chosenProgramPath.empty() ? kOwnProgramPath : chosenProgramPath;
}

ProgramFileChoice::ProgramFileChoice(const std::filesystem::path& path)
    : previousPath_(chosenProgramPath) {
  chosenProgramPath = std::filesystem::absolute(path).string();
}

ProgramFileChoice::~ProgramFileChoice() {
  chosenProgramPath = previousPath_;
}

ErrorNumber openProgramFile(const std::string& path) {
  // The old file goes first, so a failed open leaves no file open.
  programFile.release();
  const int descriptor =
      sys::retryOnInterrupt([&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); });
  if (descriptor < 0) return openErrorNumber(errno);
  struct stat status {};
  // The system lets a directory be opened for reading, so it takes fstat to notice one.
  if (::fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode)) {
    // A directory is no file to read; the PC refuses to open one.
    ::close(descriptor);
    return kAccessDenied;
  }
  programFile.descriptor = descriptor;
  return kNoError;
}

ErrorNumber fileSize(std::uint32_t& sizeBytes) {
  if (programFile.descriptor < 0) return kInvalidHandle;
  struct stat status {};
  if (sys::retryOnInterrupt([&] { return ::fstat(programFile.descriptor, &status); }) != 0) {
    return errno;
  }
  sizeBytes = static_cast<std::uint32_t>(status.st_size);
  return kNoError;
}

ErrorNumber seekTo(std::uint32_t offset) {
  if (programFile.descriptor < 0) return kInvalidHandle;
  if (sys::retryOnInterrupt([&] {
        return ::lseek(programFile.descriptor, static_cast<off_t>(offset), SEEK_SET);
      }) < 0) {
    return errno;
  }
  return kNoError;
}

ErrorNumber readExact(std::uint8_t* destination, std::size_t count) {
  if (programFile.descriptor < 0) return kInvalidHandle;
  std::size_t done = 0;
  // One read may give fewer bytes than asked before the file ends. If 1 of 2 bytes comes, the next
  // pass asks for 1 byte at destination + 1.
  while (done < count) {
    const ssize_t got = sys::retryOnInterrupt(
        [&] { return ::read(programFile.descriptor, destination + done, count - done); });
    if (got < 0) return errno;
    if (got == 0) return kShortRead;
    done += static_cast<std::size_t>(got);
  }
  return kNoError;
}

ErrorNumber closeFile() {
  if (programFile.descriptor < 0) return kInvalidHandle;
  const int descriptor = programFile.descriptor;
  // Forgotten before the close, so that the program end does not close it again even when this
  // close reports an error.
  programFile.descriptor = -1;
  return sys::closeDescriptor(descriptor);
}

void closeFilesAtExit() {
  programFile.release();
}

}  // namespace player
