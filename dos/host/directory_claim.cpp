#include "dos/host/directory_claim.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "dos/host/work_file_names.hpp"
#include "system/system_call.hpp"

namespace dos::host {

using sys::retryOnInterrupt;

int lockCurrentDirectory() {
  // Kept open for the rest of the program: the lock goes with the descriptor's last close,
  // which is the program's end, however it ends. Not inherited by the helper, which never
  // touches the directory by name.
  static int lockFd = -1;
  if (lockFd >= 0) return 0;
  const int fd = retryOnInterrupt([] { return ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  if (fd < 0) return errno;
  if (retryOnInterrupt([&] { return ::flock(fd, LOCK_EX | LOCK_NB); }) != 0) {
    const int error = errno == EAGAIN ? EWOULDBLOCK : errno;
    ::close(fd);
    return error;
  }
  lockFd = fd;
  return 0;
}

int removeLeftoverWorkFiles(std::vector<std::string>& removed) {
  const int dirFd =
      retryOnInterrupt([] { return ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  if (dirFd < 0) return errno;
  DIR* dir = ::fdopendir(dirFd);
  if (dir == nullptr) {
    const int error = errno;
    ::close(dirFd);
    return error;
  }
  std::vector<std::string> found;
  int error = 0;
  while (true) {
    errno = 0;
    const dirent* item = ::readdir(dir);
    if (item == nullptr) {
      error = errno;
      break;
    }
    if (isWorkFileName(item->d_name)) found.emplace_back(item->d_name);
  }
  for (const std::string& name : found) {
    // Only a regular file of that name: a directory or a link is nobody's work file.
    struct stat status {};
    if (retryOnInterrupt(
            [&] { return ::fstatat(dirFd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW); }) != 0 ||
        !S_ISREG(status.st_mode)) {
      continue;
    }
    if (retryOnInterrupt([&] { return ::unlinkat(dirFd, name.c_str(), 0); }) == 0) {
      removed.push_back(name);
    } else if (error == 0 && errno != ENOENT) {
      error = errno;
    }
  }
  ::closedir(dir);
  return error;
}

}  // namespace dos::host
