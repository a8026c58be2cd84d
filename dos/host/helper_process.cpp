#include "dos/host/helper_process.hpp"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "system/system_call.hpp"

namespace dos::host {
namespace {

constexpr int kHelperSocketFd = 3;
constexpr std::size_t kMaxMessageBytes = 64 * 1024;
// How far past its deadline a receive may wait, to spare setting the time-out for each message.
constexpr std::int64_t kTimeoutSlackNs = 100 * sys::kNsPerMs;

// Moves the descriptor to a number above the standard ones and the helper's socket slot, so
// that the spawn's dup2 onto that slot always makes a new, inheritable descriptor. The
// descriptor is closed when it cannot be moved.
int moveAboveHelperSlots(int& fd) {
  if (fd > kHelperSocketFd) return 0;
  const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, kHelperSocketFd + 1);
  const int error = moved < 0 ? errno : 0;
  ::close(fd);
  fd = moved;
  return error;
}

struct SpawnSetup {
  posix_spawn_file_actions_t actions{};
  posix_spawnattr_t attributes{};
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
};

// The helper and this program take turns: one waits while the other works, never both at once.
// On one processor each hands over to the other at once; on two, every hand-over wakes a
// sleeping processor, which costs more than the helper's work on a small archive. So this
// program keeps to the processor it is on while the helper lives (the helper inherits that),
// and gets its own set back when the helper ends. Returns the set to restore, if it changed it.
std::optional<cpu_set_t> keepToThisProcessor() {
  cpu_set_t previous;
  CPU_ZERO(&previous);
  const int processor = ::sched_getcpu();
  if (processor < 0 || ::sched_getaffinity(0, sizeof previous, &previous) != 0) return std::nullopt;
  if (CPU_COUNT(&previous) <= 1) return std::nullopt;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(processor, &one);
  if (::sched_setaffinity(0, sizeof one, &one) != 0) return std::nullopt;
  return previous;
}

void restoreProcessors(std::optional<cpu_set_t>& previous) {
  if (previous) ::sched_setaffinity(0, sizeof *previous, &*previous);
  previous.reset();
}

}  // namespace

int HelperProcess::start(const std::string& program, const std::vector<std::string>& arguments,
                         std::optional<HelperProcess>& process) {
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) return errno;
  const int ours = pair[0];
  int theirs = pair[1];
  if (const int error = moveAboveHelperSlots(theirs); error != 0) {
    ::close(ours);
    return error;
  }

  SpawnSetup setup;
  posix_spawn_file_actions_addopen(&setup.actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&setup.actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&setup.actions, 1, 2);
  posix_spawn_file_actions_adddup2(&setup.actions, theirs, kHelperSocketFd);
  posix_spawn_file_actions_addclosefrom_np(&setup.actions, kHelperSocketFd + 1);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&setup.attributes, &none);
  posix_spawnattr_setsigdefault(&setup.attributes, &all);
  posix_spawnattr_setflags(&setup.attributes,
                           POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  // The only variable passed on is the time zone, by which the helper reads the local times that
  // old archive headers store.
  const char* zone = std::getenv("TZ");
  std::string zoneVariable = zone != nullptr ? std::string("TZ=") + zone : std::string();
  char* environment[] = {zone != nullptr ? zoneVariable.data() : nullptr, nullptr};

  std::optional<cpu_set_t> processors = keepToThisProcessor();
  pid_t pid = -1;
  const int error = ::posix_spawn(&pid, program.c_str(), &setup.actions, &setup.attributes,
                                  argv.data(), environment);
  ::close(theirs);
  if (error != 0) {
    restoreProcessors(processors);
    ::close(ours);
    return error;
  }
  process.emplace(HelperProcess(pid, ours, processors));
  return 0;
}

HelperProcess::HelperProcess(HelperProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      socketFd_(std::exchange(other.socketFd_, -1)),
      endStatus_(other.endStatus_),
      processors_(std::exchange(other.processors_, std::nullopt)),
      receiveBuffer_(std::move(other.receiveBuffer_)),
      receiveTimeoutNs_(other.receiveTimeoutNs_) {}

HelperProcess& HelperProcess::operator=(HelperProcess&& other) noexcept {
  if (this != &other) {
    end();
    pid_ = std::exchange(other.pid_, -1);
    socketFd_ = std::exchange(other.socketFd_, -1);
    endStatus_ = other.endStatus_;
    processors_ = std::exchange(other.processors_, std::nullopt);
    receiveBuffer_ = std::move(other.receiveBuffer_);
    receiveTimeoutNs_ = other.receiveTimeoutNs_;
  }
  return *this;
}

HelperProcess::~HelperProcess() {
  end();
}

int HelperProcess::send(const std::string& bytes, const std::vector<int>& fds) {
  iovec part{const_cast<char*>(bytes.data()), bytes.size()};
  msghdr message{};
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  std::vector<char> control(CMSG_SPACE(sizeof(int) * fds.size()));
  if (!fds.empty()) {
    message.msg_control = control.data();
    message.msg_controllen = control.size();
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof(int) * fds.size());
    std::memcpy(CMSG_DATA(header), fds.data(), sizeof(int) * fds.size());
  }
  const ssize_t sent =
      sys::retryOnInterrupt([&] { return ::sendmsg(socketFd_, &message, MSG_NOSIGNAL); });
  if (sent < 0) return errno;
  return sent == static_cast<ssize_t>(bytes.size()) ? 0 : EMSGSIZE;
}

int HelperProcess::armReceiveTimeout(std::int64_t deadlineNs) {
  // The socket counts its time-out in microseconds: less than one left is none.
  const std::int64_t leftNs = deadlineNs - sys::monotonicNs();
  if (leftNs < sys::kNsPerUs) return ETIMEDOUT;
  // The wait is the socket's own receive time-out: one call where a poll and a receive would be
  // two. It is set again only when the time left is off by more than a little, which for most
  // archives it never is (each gets the same time).
  if (receiveTimeoutNs_ != 0 && std::abs(leftNs - receiveTimeoutNs_) <= kTimeoutSlackNs) return 0;
  const timeval timeout = sys::toTimeval(leftNs);
  if (::setsockopt(socketFd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout) != 0) {
    return errno;
  }
  receiveTimeoutNs_ = leftNs;
  return 0;
}

int HelperProcess::receive(std::string& bytes, std::int64_t deadlineNs) {
  // Received into a buffer kept for it, not a string of the largest size made afresh.
  if (receiveBuffer_.empty()) receiveBuffer_.resize(kMaxMessageBytes);
  // A wait cut short by a signal or by the socket's time-out looks at the deadline again.
  ssize_t got;
  do {
    got = sys::retryOnInterrupt([&]() -> ssize_t {
      if (const int error = armReceiveTimeout(deadlineNs); error != 0) {
        errno = error;
        return -1;
      }
      return ::recv(socketFd_, receiveBuffer_.data(), receiveBuffer_.size(), 0);
    });
  } while (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
  if (got < 0) return errno;
  if (got == 0) return EPIPE;
  bytes.assign(receiveBuffer_.data(), static_cast<std::size_t>(got));
  return 0;
}

void HelperProcess::end() {
  if (socketFd_ >= 0) ::close(socketFd_);
  socketFd_ = -1;
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    int status = 0;
    if (sys::retryOnInterrupt([&] { return ::waitpid(pid_, &status, 0); }) == pid_) {
      endStatus_ = status;
    }
    pid_ = -1;
  }
  restoreProcessors(processors_);
}

void HelperProcess::killNow(pid_t pid) {
  if (pid > 0) ::kill(pid, SIGKILL);
}

pid_t HelperProcess::ownId() {
  return ::getpid();
}

}  // namespace dos::host
