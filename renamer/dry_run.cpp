#include <string>

#include "renamer/platform/commands.hpp"
#include "renamer/platform/error_report.hpp"
#include "renamer/platform/screen.hpp"
#include "renamer/platform/text.hpp"
#include "renamer/stages.hpp"
#include "renamer/work_files.hpp"

namespace renamer {
namespace {

void showDeletions(std::string_view pattern) {
  for (const std::string& name : previewDeletions(pattern)) printLine("would delete " + name);
}

}  // namespace

// The run's commands in the run's order, each shown as what it would do: the deletions and
// renames of the preparation, every archive's description tested, the work files' end.
void previewRun() {
  if (!startPreview()) reportError(kPathFileAccessError);
  showDeletions(kListingFileName);
  showDeletions(kNameListWriteName);
  showDeletions("*.diz");
  for (const Renaming& renaming : previewRenames("*.lha", "*.lzh")) {
    printLine("would rename " + renaming.from + " to " + renaming.to);
  }
  for (const std::string& shortName : previewListing("*.lzh")) {
    const std::string name = textBefore(shortName, '.');
    const std::string problem = testDescription(name, "FILE_ID.DIZ");
    if (problem.empty()) {
      printLine(shortName + ": would write " + name + ".DIZ");
    } else {
      printLine(shortName + ": no description (" + problem + ")");
    }
  }
  // The run ends with "del *.seq": its own work files, and any other .seq file.
  showDeletions("*.seq");
  endProgram();
}

}  // namespace renamer
