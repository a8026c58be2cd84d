#pragma once

#include <string>
#include <string_view>

namespace renamer {

// Hands the line to the command interpreter and waits until it ends. What the command prints goes
// onto the screen from the cursor on; its success or failure is not reported back.
void runCommand(std::string_view commandLine);

// Ends what a command left running (the archiver's helper, its unfinished files) at once, for a
// program that a signal ends; safe in a signal handler.
void endCommandsNow();

// What the run's archive commands achieved, for standard error once the terminal is handed
// back: a line per archive that got no description, with the archiver's reason, then the
// count ("tovake: 5 of 7 archives described"). Empty when every archive processed got one, or
// none was processed.
std::string archiveSummary();

}  // namespace renamer
