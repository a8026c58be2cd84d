// The archiver's helper process: started once by the program, it decodes one archive per request
// that arrives on descriptor 3 and answers there, until the program closes its end or ends.
//
// Usage: tovake-archiver PARENT_PID. The program starts it with no terminal, no descriptors but
// its own and every signal at its default.

#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "dos/archiver/helper/helper_calls.hpp"
#include "dos/archiver/helper/member_decoder.hpp"
#include "dos/archiver/helper/sandbox.hpp"
#include "dos/archiver/helper_protocol.hpp"

#ifdef TOVAKE_ARCHIVER_STAND_INS
#include "dos/archiver/helper/stand_ins.hpp"
#endif

namespace {

using namespace dos::archiver;

constexpr std::size_t kMaxRequestBytes = 64 * 1024;

struct Received {
  std::vector<char> bytes;
  std::vector<int> fds;
  bool ended = false;  // the program closed its end
};

Received receive() {
  Received received;
  // Received into a buffer kept for it, not one of the largest size cleared for each request.
  static std::vector<char> buffer(kMaxRequestBytes);
  iovec part{buffer.data(), buffer.size()};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * (protocol::kMaxMembers + 1))];
  msghdr message{};
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  const ssize_t got =
      helper::retryOnInterrupt([&] { return ::recvmsg(protocol::kSocketFd, &message, 0); });
  if (got <= 0) {
    received.ended = true;
    return received;
  }
  received.bytes.assign(buffer.data(), buffer.data() + got);
  for (cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
    if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
    const std::size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
    const auto* fds = reinterpret_cast<const int*>(CMSG_DATA(c));
    received.fds.assign(fds, fds + count);
  }
  // A request cut short (MSG_TRUNC, MSG_CTRUNC) is malformed: it gets no descriptors.
  if (message.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) received.bytes.clear();
  return received;
}

// Events wait here until a message is due: before a long decoding starts, and at the end.
std::string pendingEvents;

bool sendPending() {
  const std::string bytes = std::move(pendingEvents);
  pendingEvents.clear();
  const ssize_t sent = helper::retryOnInterrupt(
      [&] { return ::send(protocol::kSocketFd, bytes.data(), bytes.size(), MSG_NOSIGNAL); });
  return sent == static_cast<ssize_t>(bytes.size());
}

// The time limit grows by the MiB stated: a shorter member decodes within the base, and its
// start goes out with the answer. A report of progress extends the limit, so it goes out at once.
constexpr std::uint64_t kTimeLimitStep = 1024 * 1024;

bool send(const protocol::Event& event) {
  protocol::appendEvent(pendingEvents, event);
  const bool due = event.kind == protocol::EventKind::done ||
                   event.kind == protocol::EventKind::progress ||
                   (event.kind == protocol::EventKind::decoding && event.value >= kTimeLimitStep);
  return !due || sendPending();
}

// The descriptors arrive in the lowest free slots, which are the ones the filter allows; any
// other arrangement is not served.
bool inExpectedSlots(const std::vector<int>& fds, std::size_t members) {
  if (fds.size() != members + 1) return false;
  for (std::size_t i = 0; i < fds.size(); ++i) {
    if (fds[i] != protocol::kArchiveFd + static_cast<int>(i)) return false;
  }
  return true;
}

int serve() {
  while (true) {
    Received received = receive();
    if (received.ended) return 0;
    const auto request = protocol::decodeRequest(received.bytes.data(), received.bytes.size());
    if (request && inExpectedSlots(received.fds, request->askedNames.size())) {
      helper::DecodeJob job{received.fds[0],
                            request->archiveSize,
                            request->askedNames,
                            {received.fds.begin() + 1, received.fds.end()}};
#ifdef TOVAKE_ARCHIVER_STAND_INS
      helper::actAsStandIn(job, send);
#endif
      helper::decodeMembers(job, [](const protocol::Event& event) { send(event); });
    } else {
      send({protocol::EventKind::damaged, 0, 0});
      send({protocol::EventKind::done, 0, 0});
    }
    // Every descriptor a request brought, in one call: they lie above the socket.
    if (::close_range(protocol::kArchiveFd, ~0U, 0) != 0) {
      for (const int fd : received.fds) ::close(fd);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  // Ends with the program, even one that is killed; a program gone already is not waited for.
  const long parent = std::strtol(argv[1], nullptr, 10);
  if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) return 1;
  if (!helper::enterSandbox()) return 1;
  return serve();
}
