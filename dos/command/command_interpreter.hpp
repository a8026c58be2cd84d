#pragma once
// The command interpreter: parses each command line itself, with the PC's file-name
// rules (names matched without regard to case, every file known by a short 8.3 name too).
// Nothing ever reaches a host shell.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

// Runs one command line in the current directory and returns everything it printed, each line
// ended by "\r\n". Built-ins: del/erase, ren/rename, dir (with "> file"), lha x.
std::string interpretCommand(std::string_view commandLine);

// The host name of the current directory's entry that `name` names, as the commands find it:
// by its host or short name without regard to case, an exact host name first. Nothing when no
// entry has that name or the directory cannot be read.
std::optional<std::string> findHostName(std::string_view name);

// ---- Claiming the current directory for a run, before any command touches it ----

// Takes the lock that makes this the only run in the current directory, held until the program
// ends: 0, EWOULDBLOCK when another run holds it, or an error number.
int lockCurrentDirectory();
// Whether the archiver's helper is there and can be run; `lookedAt` gets every place it was
// looked for, in order.
bool findArchiverHelper(std::vector<std::string>& lookedAt);
// Removes the hidden work files that runs ended by force left in the current directory. Only
// for the lock's holder, which knows their makers gone.
void removeLeftoverWorkFiles();

// From now on `notice` is called when a command has waited a while (a tenth of a second) for the
// archiver's helper, once in each wait, and the command waits on after it.
void setLongCommandWaitNotice(void (*notice)());

// Ends at once what commands left running: the archiver's helper process and its output files
// not yet in place. Safe in a signal handler, for a program ending abruptly.
void endCommandsNow();

// What an archive's lines achieved: "lha x ARCHIVE MEMBER" and the rename of what it made.
struct ArchiveOutcome {
  std::string archiveName;           // as the archiver names it
  bool described = false;            // the rename gave the extracted file its name
  std::vector<std::string> reasons;  // why not, as the archiver or the rename printed it
};

// The outcome of every "lha" line since the last call, in order.
std::vector<ArchiveOutcome> takeArchiveOutcomes();

}  // namespace dos
