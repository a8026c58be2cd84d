/*
 * Walks the asked names in request order and carries out the failure of the first one it
 * recognises.
 */
#include "dos/archiver/helper/stand_ins.hpp"

#include <fcntl.h>
#include <unistd.h>

namespace dos::archiver::helper {

void actAsStandIn(const DecodeJob& job, bool (*send)(const protocol::Event&)) {
  for (const std::string& name : job.askedNames) {
    if (name == "STAND-IN.LOOP") {
      send({protocol::EventKind::decoding, 0, 1024 * 1024});  // long enough to go out at once
      // The volatile flag is read on each pass, so the compiler may not drop the empty loop.
      for (volatile bool forever = true; forever;) {
      }
    }
    if (name == "STAND-IN.CRASH") __builtin_trap();
    if (name == "STAND-IN.OPEN") {
      const int fd = ::open("/dev/null", O_RDONLY);
      ::close(fd);
    }
  }
}

}  // namespace dos::archiver::helper
