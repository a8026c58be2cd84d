/*
 * Checks the words of an lha line and turns them into host file names for the archiver. Every word
 * is checked before the first lookup, so a request with an error line carries no archive name or
 * members. A lookup takes the first match that is not a directory and otherwise keeps the name it
 * was given.
 */
#include "dos/command/lha_request.hpp"

#include "dos/command/wildcards.hpp"
#include "dos/messages.hpp"

namespace dos::command {
namespace {

std::string hostNameOfFile(const DirectoryView& view, const std::string& name) {
  for (const DirectoryEntry& entry : view.findByName(name)) {
    if (entry.kind != EntryKind::directory) return entry.hostName;
  }
  return name;
}

}  // namespace

LhaRequest resolveLhaRequest(const std::vector<std::string>& arguments, const DirectoryView& view) {
  LhaRequest request;
  if (arguments.size() < 3 || !equalsIgnoringCase(arguments[0], "x")) {
    request.errorLine = kLhaUsage;
    return request;
  }
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    if (holdsPath(arguments[i])) {
      request.errorLine = kInvalidPath;
      return request;
    }
    if (hasWildcards(arguments[i]) || arguments[i].empty()) {
      request.errorLine = kInvalidFileName;
      return request;
    }
  }
  std::string archive = arguments[1];
  // GAMES becomes GAMES.LZH, but a dot anywhere, even in GAMES. with nothing after it, leaves the
  // word alone.
  if (archive.find('.') == std::string::npos) archive += ".LZH";
  request.archiveFileName = hostNameOfFile(view, archive);
  for (std::size_t i = 2; i < arguments.size(); ++i) {
    request.members.push_back({arguments[i], hostNameOfFile(view, arguments[i])});
  }
  return request;
}

}  // namespace dos::command
