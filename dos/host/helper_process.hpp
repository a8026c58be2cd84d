#pragma once
// A helper program run beside this one and spoken to over a sequenced-packet socket pair: it is
// started with posix_spawn, with /dev/null for its standard descriptors, the socket as
// descriptor 3, no other descriptor, every signal at its default, in a session of its own (so
// with no terminal), and it is ended with SIGKILL. While it lives, both keep to one processor.

#include <sched.h>
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace dos::host {

class HelperProcess {
 public:
  using Clock = std::chrono::steady_clock;

  // Starts `program` with the given arguments after its name; nullopt with errno set when it
  // cannot be started.
  static std::optional<HelperProcess> start(const std::string& program,
                                            const std::vector<std::string>& arguments);

  HelperProcess(HelperProcess&& other) noexcept;
  HelperProcess& operator=(HelperProcess&& other) noexcept;
  ~HelperProcess();  // ends it

  pid_t pid() const { return pid_; }

  // Sends one message with the descriptors; false when the helper is gone.
  bool send(const std::string& bytes, const std::vector<int>& fds);

  enum class Received { kMessage, kTimedOut, kEnded };
  // Waits for one message until the deadline (or up to a tenth of a second after it).
  Received receive(std::string& bytes, Clock::time_point deadline);

  // Kills it and waits for its end; returns its wait status. Idempotent.
  int end();

  // Kills the process with this id at once, without waiting; safe in a signal handler.
  static void killNow(pid_t pid);
  // This program's own process id, which a helper is given to know its parent by.
  static pid_t ownId();

 private:
  HelperProcess(pid_t pid, int socketFd, std::optional<cpu_set_t> processors)
      : pid_(pid), socketFd_(socketFd), processors_(processors) {}

  pid_t pid_ = -1;
  int socketFd_ = -1;
  int endStatus_ = 0;
  std::optional<cpu_set_t> processors_;  // this program's own set, while it keeps to one
  std::vector<char> receiveBuffer_;
  std::chrono::microseconds receiveTimeout_{0};  // the socket's; none (0) until set
};

}  // namespace dos::host
