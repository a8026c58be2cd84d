#pragma once
// The built-in LZH archiver behind the command line "lha x ARCHIVE MEMBER...".

#include <string>
#include <vector>

namespace dos::archiver {

struct MemberRequest {
  std::string asked;  // member name as typed; matched without regard to case at the archive root
  std::string targetName;  // file name to write in the current directory
};

// Extracts the requested members of the archive (a file name in the current directory) in a
// child process, so that a damaged archive can end only that child. Each member is decoded into
// a temporary file, checked against its CRC and only then renamed into place. Returns the text
// the archiver printed, each line ended by "\r\n": one line per member extracted and one clear
// line for a missing archive, a damaged archive or a missing member.
std::string extractMembers(const std::string& archiveFileName,
                           const std::vector<MemberRequest>& members);

}  // namespace dos::archiver
