#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace renamer {

// Hands the line to the command interpreter and waits until it ends. What the command prints goes
// onto the screen from the cursor on; its success or failure is not reported back.
void runCommand(std::string_view commandLine);

// From now on a command that waits long for the archiver has the host send the lines it holds
// for its log, so that the log names the command at work however long it takes.
void sendLogWhenCommandsWait();

// Ends what a command left running (the archiver's helper, its unfinished files) at once, for a
// program that a signal ends; safe in a signal handler.
void endCommandsNow();

// What the run's archive commands achieved, for standard error once the terminal is handed
// back: `text` holds a line per archive that got no description, with the archiver's reason,
// then the count ("tovake: 5 of 7 archives described"), and is empty when every archive
// processed got one, or none was processed. An archive that holds no description was still
// read; one that is damaged, fails its CRC, is too large or was stopped was not. Tested
// archives (testDescription) count as read or not, and add no text.
struct RunSummary {
  std::string text;
  bool everyArchiveRead = true;
};
RunSummary takeRunSummary();

// ---- What the commands would do, worked out without changing anything ----

struct Renaming {
  std::string from;
  std::string to;
};

// Starts from the current directory as the commands see it; false when it cannot be read.
bool startPreview();
// The files "del PATTERN" would delete, then "ren SOURCE TARGET" would rename, each step as the
// steps before would have left the directory.
std::vector<std::string> previewDeletions(std::string_view pattern);
std::vector<Renaming> previewRenames(std::string_view source, std::string_view target);
// The short names "dir PATTERN" would list, in its order.
std::vector<std::string> previewListing(std::string_view pattern);
// Tests "lha x ARCHIVE MEMBER" through the archiver without writing a file: the empty text when
// the member came out whole, otherwise why not, as the archiver said it.
std::string testDescription(const std::string& archive, const std::string& member);

}  // namespace renamer
