// Preloaded into tovake by the kill tests, to hold it still in a chosen window: a rename whose
// source name starts with STALL_RENAME_FROM, or a link whose new name starts with STALL_LINK_TO,
// stops the process (SIGSTOP) just before it is made, so the test can kill it there; with
// STALL_HELPER_AT_REQUEST=N the archiver helper the process started is stopped just before the
// Nth message to it, so that the process waits for an answer that does not come; with
// REFUSE_UNNAMED_FILES set, a file system without unnamed files is played (O_TMPFILE fails with
// EOPNOTSUPP).

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>

namespace {

// Stops when the base of `name` starts with the environment's `variable`.
void stallBefore(const char* name, const char* variable = "STALL_RENAME_FROM") {
  const char* prefix = getenv(variable);
  if (prefix == nullptr || *prefix == '\0') return;
  const char* base = strrchr(name, '/');
  base = base == nullptr ? name : base + 1;
  if (strncmp(base, prefix, strlen(prefix)) == 0) raise(SIGSTOP);
}

template <typename Function>
Function next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

pid_t startedPid = -1;
int messagesSent = 0;

int openWith(const char* name, const char* path, int flags, va_list arguments) {
  const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg(arguments, mode_t) : 0;
  if ((flags & O_TMPFILE) == O_TMPFILE && getenv("REFUSE_UNNAMED_FILES") != nullptr) {
    errno = EOPNOTSUPP;
    return -1;
  }
  using Open = int (*)(const char*, int, ...);
  return next<Open>(name)(path, flags, mode);
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const int fd = openWith("open", path, flags, arguments);
  va_end(arguments);
  return fd;
}

int open64(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const int fd = openWith("open64", path, flags, arguments);
  va_end(arguments);
  return fd;
}

int rename(const char* from, const char* to) {
  stallBefore(from);
  using Rename = int (*)(const char*, const char*);
  return next<Rename>("rename")(from, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
  stallBefore(from);
  using Rename = int (*)(int, const char*, int, const char*, unsigned);
  return next<Rename>("renameat2")(fromDir, from, toDir, to, flags);
}

int posix_spawn(pid_t* pid, const char* path, const posix_spawn_file_actions_t* actions,
                const posix_spawnattr_t* attributes, char* const argv[], char* const envp[]) {
  using Spawn = int (*)(pid_t*, const char*, const posix_spawn_file_actions_t*,
                        const posix_spawnattr_t*, char* const[], char* const[]);
  const int error = next<Spawn>("posix_spawn")(pid, path, actions, attributes, argv, envp);
  if (error == 0 && pid != nullptr) startedPid = *pid;
  return error;
}

ssize_t sendmsg(int fd, const struct msghdr* message, int flags) {
  const char* stallAt = getenv("STALL_HELPER_AT_REQUEST");
  if (stallAt != nullptr && ++messagesSent == atoi(stallAt) && startedPid > 0) {
    kill(startedPid, SIGSTOP);
  }
  using Send = ssize_t (*)(int, const struct msghdr*, int);
  return next<Send>("sendmsg")(fd, message, flags);
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
  stallBefore(to, "STALL_LINK_TO");
  using Link = int (*)(int, const char*, int, const char*, int);
  return next<Link>("linkat")(fromDir, from, toDir, to, flags);
}

}  // extern "C"
