// tovake: gives every LZH archive in the current directory a description file named after it.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string_view>
#include <variant>

#include "pc/host/answering_host.hpp"
#include "pc/host/line_log/line_log_host.hpp"
#include "pc/host/terminal/terminal_host.hpp"
#include "pc/machine.hpp"
#include "pc/pc.hpp"
#include "renamer/command_line.hpp"
#include "renamer/platform/closing_note.hpp"
#include "renamer/platform/commands.hpp"
#include "renamer/platform/run_start.hpp"
#include "renamer/stages.hpp"

namespace {

// The run finished, but at least one archive could not be read.
constexpr int kUnreadArchiveStatus = 3;

// With --yes both questions (and an error report's key wait) get this key.
constexpr std::uint8_t kAnswerKey = 'Y';

// The program, or its dry run, on the host; the status it ended with.
int runProgram(pc::Machine& machine, pc::Host& host, const renamer::RunOptions& options) {
  pc::AnsweringHost answering(machine, host, kAnswerKey);
  pc::Attachment attachment(machine, options.yes ? answering : host);
  renamer::sendLogWhenCommandsWait();
  int status = 0;
  try {
    if (options.dryRun) renamer::previewRun();
    renamer::runRenamer();
  } catch (const pc::ProgramExit& exit) {
    status = exit.status;
  }
  return status;
}

// On the terminal's screen, as always; with --yes no key is waited for.
int runOnScreen(const renamer::RunOptions& options) {
  if (!pc::checkTerminal("without one, give --yes or --dry-run")) return 1;
  if (!renamer::claimDirectory(renamer::Leftovers::remove)) return 1;
  pc::onAbruptEnd(renamer::endCommandsNow);
  pc::Machine machine;
  // Ctrl+C is the key code 3 for the renamer: its title wait stops on it, its confirmation
  // page ignores it.
  const std::unique_ptr<pc::Host> host = pc::makeTerminalHost(machine, pc::CtrlC::asKey);
  return runProgram(machine, *host, options);  // the host hands the terminal back on return
}

// Without a screen: the lines the program prints, as a plain log on standard output.
int runPlain(const renamer::RunOptions& options) {
  // A dry run changes nothing, not even an earlier run's leftovers.
  const auto leftovers = options.dryRun ? renamer::Leftovers::keep : renamer::Leftovers::remove;
  if (!renamer::claimDirectory(leftovers)) return 1;
  pc::Machine machine;
  const std::unique_ptr<pc::Host> host = pc::makeLineLogHost(renamer::endCommandsNow);
  renamer::RunOptions answered = options;
  answered.yes = true;  // a dry run asks nothing, and nobody is there to answer
  return runProgram(machine, *host, answered);
}

// What stays readable once the screen is gone: the note of a stop, which archives got no
// description and why; and the status that says whether every archive was read.
int finish(int status) {
  const renamer::RunSummary summary = renamer::takeRunSummary();
  std::fputs(renamer::takeClosingNote().c_str(), stderr);
  std::fputs(summary.text.c_str(), stderr);
  if (status == 0 && !summary.everyArchiveRead) return kUnreadArchiveStatus;
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const auto line = renamer::readCommandLine(std::span(argv + 1, argc - 1));
  if (const int* status = std::get_if<int>(&line)) return *status;
  const renamer::RunOptions& options = std::get<renamer::RunOptions>(line);
  // Before any other work: the directory the run works in.
  if (options.directory && !renamer::enterDirectory(*options.directory)) return 1;
  const bool plain = options.dryRun || (options.yes && !pc::hasTerminal());
  return finish(plain ? runPlain(options) : runOnScreen(options));
}
