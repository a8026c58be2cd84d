// The archiver helper's decoding, in this process (where libFuzzer sees its coverage and the
// sanitizers watch it), on any bytes as an archive: the events end with kDone, name only asked
// members, and a member reported whole holds exactly its stated length, never more than the
// bound; a refused member has nothing written.

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dos/archiver/helper/member_decoder.hpp"
#include "dos/archiver/helper_protocol.hpp"
#include "fuzz/fuzz_support.hpp"
#include "system/system_call.hpp"

namespace {

using dos::archiver::protocol::Event;
using dos::archiver::protocol::EventKind;
using dos::archiver::protocol::Outcome;

int memoryFile(const char* name) {
  const int fd = ::memfd_create(name, MFD_CLOEXEC);
  if (fd < 0) fuzz::fail("memfd_create");
  return fd;
}

std::uint64_t sizeOf(int fd) {
  struct stat status {};
  ::fstat(fd, &status);
  return static_cast<std::uint64_t>(status.st_size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int archiveFd = memoryFile("archive");
  if (sys::writeAll(archiveFd, fuzz::textOf(data, size)) != 0) fuzz::fail("write");
  dos::archiver::helper::DecodeJob job{archiveFd, size, {"FILE_ID.DIZ", "readme.txt"}, {}};
  for (std::size_t index = 0; index < job.askedNames.size(); ++index) {
    job.outputFds.push_back(memoryFile("member"));
  }

  std::vector<Event> events;
  dos::archiver::helper::decodeMembers(job, [&](const Event& event) { events.push_back(event); });

  fuzz::check(!events.empty() && events.back().kind == EventKind::done, "no kDone at the end");
  std::vector<std::uint64_t> stated(job.askedNames.size(), 0);
  for (std::size_t index = 0; index + 1 < events.size(); ++index) {
    const Event& event = events[index];
    fuzz::check(event.kind != EventKind::done, "kDone before the end");
    fuzz::check(event.member < job.askedNames.size(), "an event for a member never asked");
    const int output = job.outputFds[event.member];
    switch (event.kind) {
      case EventKind::decoding:
        stated[event.member] = event.value;
        fuzz::check(event.value <= dos::archiver::protocol::kMaxMemberBytes,
                    "decoding a member over the bound");
        break;
      case EventKind::result:
        if (event.value == static_cast<std::uint64_t>(Outcome::ok)) {
          fuzz::check(sizeOf(output) == stated[event.member],
                      "a whole member that is not its stated length");
        }
        break;
      case EventKind::tooLarge:
        fuzz::check(sizeOf(output) == 0, "a refused member has bytes written");
        break;
      default:
        break;
    }
    fuzz::check(sizeOf(output) <= dos::archiver::protocol::kMaxMemberBytes,
                "more than the bound written");
  }
  ::close(archiveFd);
  for (const int fd : job.outputFds) ::close(fd);
  return 0;
}
