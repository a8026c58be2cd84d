// A stand-in for the archiver's helper that speaks its protocol but lies about what it wrote,
// as a wrong or subverted helper could: the asked member name picks the lie. It runs without a
// sandbox, so its outputs are not held to the member bound by a file-size limit.
//   LONGER.DIZ       writes 100 bytes, says it decodes 10, calls the member whole
//   OVERSIZE.DIZ     a file one byte over the member bound, stated as that, called whole
//   UNANNOUNCED.DIZ  writes 5 bytes and calls the member whole without saying it decodes it
//   HONEST.DIZ       writes HELLO, says so, with the stored time 1000000000
//
// Usage: tovake-lying-helper PARENT_PID, started as the real helper is.

#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dos/archiver/helper_protocol.hpp"

namespace {

namespace protocol = dos::archiver::protocol;
using protocol::EventKind;

bool receiveRequest(protocol::Request& request, std::vector<int>& fds) {
  std::vector<char> bytes(64 * 1024);
  iovec part{bytes.data(), bytes.size()};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * (protocol::kMaxMembers + 1))];
  msghdr message{};
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  const ssize_t got = ::recvmsg(protocol::kSocketFd, &message, 0);
  if (got <= 0) return false;
  const cmsghdr* header = CMSG_FIRSTHDR(&message);
  if (header == nullptr) return false;
  const auto* passed = reinterpret_cast<const int*>(CMSG_DATA(header));
  fds.assign(passed, passed + (header->cmsg_len - CMSG_LEN(0)) / sizeof(int));
  const auto decoded = protocol::decodeRequest(bytes.data(), static_cast<std::size_t>(got));
  if (!decoded || fds.size() != decoded->askedNames.size() + 1) return false;
  request = *decoded;
  return true;
}

void add(std::string& answer, EventKind kind, std::size_t member, std::uint64_t value) {
  protocol::appendEvent(answer, {kind, static_cast<std::uint16_t>(member), value});
}

void lie(std::string& answer, const std::string& asked, std::size_t member, int fd) {
  const auto whole = static_cast<std::uint64_t>(protocol::Outcome::ok);
  if (asked == "LONGER.DIZ") {
    if (::write(fd, std::string(100, 'x').data(), 100) != 100) return;
    add(answer, EventKind::decoding, member, 10);
  } else if (asked == "OVERSIZE.DIZ") {
    if (::ftruncate(fd, protocol::kMaxMemberBytes + 1) != 0) return;
    add(answer, EventKind::decoding, member, protocol::kMaxMemberBytes + 1);
  } else if (asked == "UNANNOUNCED.DIZ") {
    if (::write(fd, "HELLO", 5) != 5) return;
  } else if (asked == "HONEST.DIZ") {
    if (::write(fd, "HELLO", 5) != 5) return;
    add(answer, EventKind::decoding, member, 5);
    add(answer, EventKind::storedTime, member, 1'000'000'000);
  } else {
    add(answer, EventKind::notInArchive, member, 0);
    return;
  }
  add(answer, EventKind::result, member, whole);
}

}  // namespace

int main(int argc, char**) {
  if (argc != 2) return 2;
  protocol::Request request;
  std::vector<int> fds;
  while (receiveRequest(request, fds)) {
    std::string answer;
    for (std::size_t i = 0; i < request.askedNames.size(); ++i) {
      lie(answer, request.askedNames[i], i, fds[i + 1]);
    }
    add(answer, EventKind::done, 0, 0);
    if (::send(protocol::kSocketFd, answer.data(), answer.size(), MSG_NOSIGNAL) < 0) return 1;
    for (const int fd : fds) ::close(fd);
  }
  return 0;
}
