/*
 * Starts a program with posix_spawn, collects its two output streams through pipes and folds its
 * wait status into one number. The order matters: the parent first closes its copies of the write
 * ends, then drains both pipes to their ends, and only then waits for the process. Waiting first
 * could hang, because a program blocked on a full pipe does not exit.
 */
#include "tests/support/run_program.hpp"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "system/system_call.hpp"
#include "tests/support/support_error.hpp"

extern char** environ;

namespace test_support {
namespace {

// Both ends of a pipe, closed when it goes.
struct Pipe {
  Pipe() {
    // O_CLOEXEC keeps these descriptors out of the started program; the copies that dup2 makes on
    // 1 and 2 do not inherit the flag.
    if (::pipe2(ends, O_CLOEXEC) != 0) failOnErrno("make a pipe for", "the program's output");
  }
  ~Pipe() {
    for (const int end : ends) {
      if (end >= 0) ::close(end);
    }
  }
  void closeEnd(int which) {
    ::close(ends[which]);
    // Tells the destructor that this end is already closed, so it cannot close a reused number.
    ends[which] = -1;
  }
  int ends[2] = {-1, -1};
};

// Reads both pipes to their ends, as the program writes them, so that neither fills and stalls it.
void drain(int outputFd, int errorFd, ProgramRun& run) {
  std::array<pollfd, 2> readable{{{outputFd, POLLIN, 0}, {errorFd, POLLIN, 0}}};
  std::array<std::string*, 2> into{&run.standardOutput, &run.standardError};
  std::array<char, 4096> bytes;
  int open = 2;
  while (open > 0) {
    if (sys::retryOnInterrupt([&] { return ::poll(readable.data(), readable.size(), -1); }) < 0) {
      failOnErrno("wait for the output of", "the program");
    }
    for (std::size_t i = 0; i < readable.size(); ++i) {
      // Any event leads to a read, not just POLLIN, because a pipe whose writers are gone may
      // report POLLHUP alone.
      if (readable[i].fd < 0 || readable[i].revents == 0) continue;
      const ssize_t count =
          sys::retryOnInterrupt([&] { return ::read(readable[i].fd, bytes.data(), bytes.size()); });
      if (count > 0) {
        into[i]->append(bytes.data(), static_cast<std::size_t>(count));
      } else {
        // poll ignores entries with a negative descriptor, so the other pipe can go on alone.
        readable[i].fd = -1;
        --open;
      }
    }
  }
}

}  // namespace

ProgramRun runProgram(const std::filesystem::path& program,
                      const std::vector<std::string>& arguments,
                      const std::filesystem::path& directory) {
  Pipe output, error;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, output.ends[1], 1);
  posix_spawn_file_actions_adddup2(&actions, error.ends[1], 2);
  // The child changes directory before it executes, so a relative program path is looked up from
  // `directory`.
  if (!directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());

  std::vector<std::string> words{program.string()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // argv points into the strings of words, so words must not change until the spawn is done.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns its error number instead of setting errno.
  if (spawned != 0) failOn("start", program, std::error_code(spawned, std::generic_category()));
  // While the parent holds a write end open, the read end never reports its end and drain would
  // not return.
  output.closeEnd(1);
  error.closeEnd(1);

  ProgramRun run;
  drain(output.ends[0], error.ends[0], run);
  int waitStatus = 0;
  if (sys::retryOnInterrupt([&] { return ::waitpid(pid, &waitStatus, 0); }) != pid) {
    failOnErrno("wait for", program);
  }
  // A program ended by signal 9 gives 128 + 9 = 137.
  run.exitStatus = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
  return run;
}

}  // namespace test_support
