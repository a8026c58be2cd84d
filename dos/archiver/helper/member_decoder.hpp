#pragma once
// The helper's work on one request: reads the archive with liblhasa, decodes each asked member
// found at the archive's root into its output file and checks its length and CRC. It only reads
// the archive's descriptor and writes the output descriptors; naming the files is the archiver's.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "dos/archiver/helper_protocol.hpp"

namespace dos::archiver::helper {

struct DecodeJob {
  int archiveFd = -1;
  std::uint64_t archiveSize = 0;
  std::vector<std::string> askedNames;
  std::vector<int> outputFds;  // one per asked name
};

// Reports every event of the request through `emit`, ending with EventKind::done.
void decodeMembers(const DecodeJob& job, const std::function<void(const protocol::Event&)>& emit);

}  // namespace dos::archiver::helper
