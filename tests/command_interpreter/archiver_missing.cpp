// Linked only while the archiver has no sources of its own (see CMakeLists.txt), so that the
// interpreter's other commands can be tested meanwhile. Extracts nothing.

#include "renamer/platform/archiver/lha_extract.hpp"

namespace renamer::archiver {

std::string extractMembers(const std::string&, const std::vector<MemberRequest>&) {
  return "The archiver is not built\r\n";
}

}  // namespace renamer::archiver
