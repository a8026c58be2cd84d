#pragma once
// A helper program run beside this one and spoken to over a sequenced-packet socket pair: it is
// started with posix_spawn, with /dev/null for its standard descriptors, the socket as
// descriptor 3, no other descriptor, every signal at its default, in a session of its own (so
// with no terminal), no environment but this program's TZ, and it is ended with SIGKILL. While
// it lives, both keep to one processor.
// Each call that can fail returns 0 or an error number, as the system-call module's calls do.

#include <sched.h>
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dos::host {

class HelperProcess {
 public:
  // Starts `program` with the given arguments after its name into `process`.
  static int start(const std::string& program, const std::vector<std::string>& arguments,
                   std::optional<HelperProcess>& process);

  HelperProcess(HelperProcess&& other) noexcept;
  HelperProcess& operator=(HelperProcess&& other) noexcept;
  ~HelperProcess();  // ends it

  pid_t pid() const { return pid_; }

  // Sends one message with the descriptors; an error when the helper is gone.
  int send(const std::string& bytes, const std::vector<int>& fds);

  // Waits for one message until the deadline on the monotonic clock (or up to a tenth of a
  // second after it): ETIMEDOUT when none came, EPIPE when the helper closed its end.
  int receive(std::string& bytes, std::int64_t deadlineNs);

  // Kills it and waits for its end. Idempotent.
  void end();
  // The wait status of its end; 0 until it has ended.
  int endStatus() const { return endStatus_; }

  // Kills the process with this id at once, without waiting; safe in a signal handler.
  static void killNow(pid_t pid);
  // This program's own process id, which a helper is given to know its parent by.
  static pid_t ownId();

 private:
  HelperProcess(pid_t pid, int socketFd, std::optional<cpu_set_t> processors)
      : pid_(pid), socketFd_(socketFd), processors_(processors) {}

  // Sets the socket's receive time-out to what is left until the deadline, unless it is that
  // already, give or take a little: ETIMEDOUT when nothing is left.
  int armReceiveTimeout(std::int64_t deadlineNs);

  pid_t pid_ = -1;
  int socketFd_ = -1;
  int endStatus_ = 0;
  std::optional<cpu_set_t> processors_;  // this program's own set, while it keeps to one
  std::vector<char> receiveBuffer_;
  std::int64_t receiveTimeoutNs_ = 0;  // the socket's; none (0) until set
};

}  // namespace dos::host
