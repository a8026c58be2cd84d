/*
 * Runs one command line from raw text to printed text. The line is parsed, its first word is
 * looked up among the built-ins, and the function found gets the remaining words and returns its
 * output, which goes back to the caller or into the redirection's file. Problems come back as
 * printed lines too, since exceptions thrown while a parsed line runs are turned into text here.
 * Host-name lookups go through the same directory view as the commands.
 */
#include "dos/command/command_interpreter.hpp"

#include <exception>

#include "dos/archive_extraction.hpp"
#include "dos/command/command_line.hpp"
#include "dos/command/commands.hpp"
#include "dos/command/current_directory.hpp"
#include "dos/command/extraction_record.hpp"
#include "dos/dos_names.hpp"
#include "dos/messages.hpp"

namespace dos {
namespace {

using BuiltIn = std::string (*)(const std::vector<std::string>&);

BuiltIn findBuiltIn(std::string_view commandWord) {
  using namespace command;
  const std::string name = upperAscii(commandWord);
  if (name == "DEL" || name == "ERASE") return deleteFiles;
  if (name == "REN" || name == "RENAME") return renameFiles;
  if (name == "DIR") return listDirectory;
  if (name == "LHA") return runArchiver;
  return nullptr;
}

std::string interpret(const command::CommandLine& parsed) {
  using namespace command;
  std::string printed;
  if (!parsed.errorLine.empty()) {
    addLine(printed, parsed.errorLine);
    return printed;
  }
  // A blank line prints nothing, while a lone "> file" goes on without a command word and ends as
  // a bad command.
  if (parsed.words.empty() && !parsed.redirection) return printed;
  const BuiltIn builtIn = parsed.words.empty() ? nullptr : findBuiltIn(parsed.words.front());
  if (builtIn == nullptr) {
    addLine(printed, kBadCommand);  // on the screen, and no output file is made
    return printed;
  }
  // What an extraction made is named as asked before any command but its rename (which names
  // it itself) can see the directory.
  if (builtIn != renameFiles) nameHeldProducts();
  // Finding a built-in proves that there is a first word, so begin() + 1 is valid even when no
  // arguments follow.
  printed = builtIn({parsed.words.begin() + 1, parsed.words.end()});
  // The command has finished by now, so a redirected "dir" lists the directory as it was before
  // its output file was written.
  if (parsed.redirection) return writeRedirectedOutput(*parsed.redirection, printed);
  return printed;
}

std::string interpretCaught(const command::CommandLine& parsed) {
  // The renamer relies on every line returning; a failure becomes one printed line.
  std::string printed;
  // Output gathered before an exception is lost with interpret's own string; only the failure line
  // is returned.
  try {
    return interpret(parsed);
  } catch (const std::exception& failure) {
    addLine(printed, commandFailedLine(failure.what()));
  } catch (...) {
    addLine(printed, kCommandFailed);
  }
  return printed;
}

}  // namespace

std::string interpretCommand(std::string_view commandLine) {
  // Must stay a named local: it lives until the command has returned, so that all its steps share
  // one check of the directory.
  const command::CommandLineSpan span;
  return interpretCaught(command::parseCommandLine(commandLine));
}

std::optional<std::string> findHostName(std::string_view name) {
  command::nameHeldProducts();
  const command::CurrentDirectory current = command::currentDirectory();
  if (current.view == nullptr) return std::nullopt;
  const std::vector<command::DirectoryEntry> found = current.view->findByName(name);
  if (found.empty()) return std::nullopt;
  return found.front().hostName;
}

void setLongCommandWaitNotice(void (*notice)()) {
  setLongWaitNotice(notice);
}

void endCommandsNow() {
  endArchiverNow();
}

}  // namespace dos
