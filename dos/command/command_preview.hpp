#pragma once
// What the interpreter's commands would do in the current directory, worked out on a copy of its
// view of the directory: each step takes in the changes the steps before it would have made, and
// nothing on the disk changes. An extraction is tested, member by member, through the archiver's
// helper without any output getting a name.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dos/command/directory_view.hpp"

namespace dos {

struct PreviewRename {
  std::string from;  // host names
  std::string to;
};

// A tested "lha x ARCHIVE MEMBER": the archive's name as the archiver gives it, and whether the
// member came out whole; else why not, as the archiver says it without the archive's name.
struct PreviewExtraction {
  std::string archiveName;
  bool whole = false;
  std::vector<std::string> reasons;
};

class CommandPreview {
 public:
  // Starts from the current directory as the interpreter sees it; false when it cannot be read.
  bool start();

  // "del PATTERN": the files it would delete, in host-name order.
  std::vector<std::string> deletions(std::string_view pattern);
  // "ren SOURCE TARGET" with wildcards: the renames it would make (never over another file).
  std::vector<PreviewRename> renames(std::string_view source, std::string_view target);
  // "dir PATTERN": the short names it would list, in the listing's order.
  std::vector<std::string> listing(std::string_view pattern) const;
  // "lha x ARCHIVE MEMBER", tested.
  PreviewExtraction testExtraction(const std::string& archive, const std::string& member) const;

 private:
  command::DirectoryView view_;
  std::map<std::string, std::string> diskNameOf_;  // a previewed rename's new name: the file's own
};

}  // namespace dos
