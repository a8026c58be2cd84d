#include "renamer/platform/text_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "dos/command/command_interpreter.hpp"
#include "renamer/platform/error_report.hpp"
#include "renamer/platform/text.hpp"
#include "system/system_call.hpp"

namespace renamer {
namespace {

struct OpenFile {
  std::FILE* stream = nullptr;
  bool reading = false;
};

std::map<FileNumber, OpenFile> openFiles;
FileNumber nextFileNumber = 1;
// The files this run made for writing, by device and inode: opening one of them again adds to
// what the run wrote; any other file of the name (a copy left by an earlier run, another
// program's) is replaced by a new one, never added to.
std::set<std::pair<dev_t, ino_t>> madeThisRun;

bool madeByThisRun(const std::string& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 &&
         madeThisRun.contains({status.st_dev, status.st_ino});
}

// The message that names a host error on writing or closing a file.
std::string_view writeErrorMessage(int errorNumber) {
  switch (errorNumber) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDiskFull;
    default:
      return kDeviceIoError;
  }
}

bool validName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

FileNumber open(std::string_view name, bool reading) {
  if (!validName(name)) reportError(kFileNotFound);
  // Found as the commands find it, so that a name the listing shows opens that file.
  const std::optional<std::string> hostName = dos::findHostName(name);
  if (reading && !hostName) reportError(kFileNotFound);
  const std::string path = hostName.value_or(std::string(name));
  // Never through a symbolic link: the work files belong to this directory.
  const bool fresh = !reading && !madeByThisRun(path);
  int flags = reading ? O_RDONLY : (O_WRONLY | O_APPEND | O_CREAT);
  if (fresh) {
    flags |= O_EXCL;
    // What has the name is not this run's: it goes, and a new file takes its name.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) reportError(kPathFileAccessError);
  }
  const int descriptor = sys::retryOnInterrupt(
      [&] { return ::open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, 0644); });
  if (descriptor < 0) {
    if (errno == ENOENT) reportError(kFileNotFound);
    reportError(errno == ENOSPC || errno == EDQUOT ? kDiskFull : kPathFileAccessError);
  }
  struct stat status {};
  if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(descriptor);
    reportError(kPathFileAccessError);
  }
  std::FILE* stream = fdopen(descriptor, reading ? "rb" : "ab");
  if (stream == nullptr) {
    ::close(descriptor);
    reportError(kPathFileAccessError);
  }
  if (fresh) madeThisRun.insert({status.st_dev, status.st_ino});
  const FileNumber number = nextFileNumber++;
  openFiles[number] = OpenFile{stream, reading};
  return number;
}

OpenFile& fileFor(FileNumber file, bool reading) {
  const auto found = openFiles.find(file);
  if (found == openFiles.end() || found->second.reading != reading) {
    reportError(kPathFileAccessError);
  }
  return found->second;
}

}  // namespace

FileNumber openForReading(std::string_view name) {
  return open(name, true);
}

FileNumber openForAppending(std::string_view name) {
  return open(name, false);
}

std::string readLine(FileNumber file) {
  std::FILE* stream = fileFor(file, true).stream;
  if (atEndOfFile(file)) reportError(kInputPastEnd);
  std::string line;
  int character = 0;
  while ((character = std::getc(stream)) != EOF && character != '\r') {
    if (character != 0) line += static_cast<char>(character);
  }
  if (character == '\r') {
    const int next = std::getc(stream);
    if (next != '\n' && next != EOF) std::ungetc(next, stream);
  }
  return line;
}

void writeLine(FileNumber file, std::string_view text) {
  std::FILE* stream = fileFor(file, false).stream;
  // A line that cannot be written (a full disk, a file-size limit) ends the program with the
  // error rather than leaving a shorter file to be taken as the whole one.
  if (std::fwrite(text.data(), 1, text.size(), stream) != text.size() ||
      std::fputs("\r\n", stream) == EOF) {
    reportError(writeErrorMessage(errno));
  }
}

bool atEndOfFile(FileNumber file) {
  std::FILE* stream = fileFor(file, true).stream;
  const int next = std::getc(stream);
  if (next == EOF) return true;
  std::ungetc(next, stream);
  return false;
}

int closeAllFilesForExit() {
  // Taken out of the table first, so an error report on the way out finds nothing left to close.
  const std::map<FileNumber, OpenFile> closing = std::move(openFiles);
  openFiles.clear();
  int firstError = 0;
  for (const auto& [number, file] : closing) {
    if (std::fclose(file.stream) != 0 && firstError == 0) firstError = errno;
  }
  return firstError;
}

void closeAllFiles() {
  if (const int error = closeAllFilesForExit(); error != 0) reportError(writeErrorMessage(error));
}

}  // namespace renamer
