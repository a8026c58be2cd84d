// "> FILE" and ">> FILE": the output goes into a temporary file that is then renamed over the
// target, so a link of that name is replaced rather than written through, and a reader never
// sees a half-written file.

#include "dos/command/commands.hpp"
#include "dos/command/current_directory.hpp"
#include "dos/command/wildcards.hpp"
#include "dos/host/host_files.hpp"
#include "dos/messages.hpp"

namespace dos::command {

namespace {

bool isUsableOutputName(std::string_view name) {
  if (hasWildcards(name)) return false;
  for (char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f || c == '"') return false;
  }
  return true;
}

}  // namespace

std::string writeRedirectedOutput(const Redirection& redirection, std::string_view output) {
  std::string printed;
  const std::string& typed = redirection.fileName;
  if (holdsPath(typed)) {
    addLine(printed, kInvalidPath);
    return printed;
  }
  if (!isUsableOutputName(typed)) {
    addLine(printed, kInvalidFileName);
    return printed;
  }
  const DirectoryView* view = currentViewOrReport(printed);
  if (view == nullptr) return printed;

  // An existing file of that name, in whatever case, is replaced under its own host name.
  std::string hostName = typed;
  const std::vector<DirectoryEntry> existing = view->findByName(typed);
  if (!existing.empty()) {
    if (existing.front().kind == EntryKind::directory) {
      addLine(printed, kOutputIsDirectory);
      return printed;
    }
    hostName = existing.front().hostName;
  }

  std::string content;
  if (redirection.append && !existing.empty()) {
    if (const int error = host::readWholeFile(hostName, content); error != 0) {
      addLine(printed, hostErrorLine(error));
      return printed;
    }
  }
  content += output;
  const int error = host::replaceFile(hostName, content);
  noteOwnChanges({hostName});  // the temporary file is gone again either way
  if (error != 0) {
    addLine(printed, error == EISDIR ? std::string(kOutputIsDirectory) : hostErrorLine(error));
  }
  return printed;
}

}  // namespace dos::command
