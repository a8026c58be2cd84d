#pragma once
// Turns the words of "lha x ARCHIVE MEMBER..." into the archiver's request, resolving names by
// the PC's rules against the current directory.

#include <string>
#include <vector>

#include "dos/archive_extraction.hpp"
#include "dos/command/directory_view.hpp"

namespace dos::command {

struct LhaRequest {
  std::string archiveFileName;  // a host name, or the name as built when no such file exists
  std::vector<MemberRequest> members;
  std::string errorLine;  // set, without line end, when the words are not a request to run
};

// An archive name without an extension gets ".LZH"; an archive or member that names an existing
// file by its host or short name, in any case, becomes that file's host name. A missing archive
// is passed on so that the archiver can say so.
LhaRequest resolveLhaRequest(const std::vector<std::string>& arguments, const DirectoryView& view);

}  // namespace dos::command
