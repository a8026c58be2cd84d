/*
 * Turns the command line into run options or an exit status, and moves the process into the
 * directory the run works in. Parsing goes through the option table, and a status in the result
 * means the caller should end with it at once. Entering a directory is a separate, later step
 * whose checks each report their own reason. The last check comes after the change of directory,
 * so a refusal there leaves the process in the new one.
 */
#include "renamer/command_line.hpp"

#include <dirent.h>
#include <errno.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <string_view>

#include "cli/arguments.hpp"
#include "system/system_call.hpp"

namespace renamer {
namespace {

constexpr std::string_view kUsage = R"(Usage: tovake [-y] [-n] [-C DIR]

Gives every LZH archive in the current directory (or DIR) a description file
named after it, on a full-screen display on a terminal of at least 80x25.

Once a key ends the title screen, and before it asks anything, tovake
  deletes every *.diz file (and the work files of an earlier run),
  renames every *.lha to *.lzh (never over an existing file),
  writes its work files qambit.seq (the listing) and qambit2.seq (the names).
It then shows the first page of names and asks "Correct ? <Y/N>":
  N        stops there; the .diz files stay deleted, the .lha files stay
           renamed and both work files stay (the next run removes them).
  any other key  extracts each archive's FILE_ID.DIZ as NAME.DIZ, then
           deletes every *.seq file.
Ctrl+C on the title screen stops at once with nothing changed (status 130).

  -y, --yes            answer both questions Y: the screens show without
                       waiting for keys; with no terminal there is no screen,
                       and every line the commands print goes to standard
                       output as plain text
  -n, --dry-run        change nothing; print what a run would delete, rename
                       and describe, each archive's member tested
  -C, --directory=DIR  work in DIR
  -h, --help           show this help
  -V, --version        show the version

Exit status:
  0  every archive was read (described, or holding no description)
  1  refused, or stopped by an error
  2  a command line it does not take
  3  the run ended, but at least one archive could not be read
     (damaged, CRC error, too large, stopped)
  128+N  ended by signal N

The manual: man tovake.
)";

// readCommandLine picks the action by the short name, so an option added here also needs a case in
// its switch. The third field names the value an option takes and is empty for a plain flag.
constexpr std::array<cli::Option, 3> kOptions = {{
    {'y', "yes", {}},
    {'n', "dry-run", {}},
    {'C', "directory", "DIR"},
}};

void refuseDirectory(const std::string& directory, std::string_view why) {
  // Nothing is left to tell when even standard error cannot be written.
  sys::writeAll(STDERR_FILENO, "tovake: cannot work in " + cli::quotedInFull(directory) + ": " +
                                   std::string(why) + "\n");
}

}  // namespace

std::variant<int, RunOptions> readCommandLine(std::span<char* const> arguments) {
  const cli::Program program{"tovake", kUsage};
  auto parsed = cli::parseArguments(program, kOptions, arguments);
  // The pointer is null unless the variant holds a status, so the std::get after this line cannot
  // throw.
  if (const int* status = std::get_if<int>(&parsed)) return *status;
  const cli::CommandLine& line = std::get<cli::CommandLine>(parsed);
  if (!line.operands.empty()) {
    return cli::usageError(program, "unexpected argument " + cli::quoted(line.operands.front()));
  }
  RunOptions options;
  // Repeating -y or -n just sets the same flag again, while a second -C is refused, even when it
  // names the same directory. The repeat is tested before the empty value, so a second -C with no
  // name is reported as given twice.
  for (const cli::GivenOption& given : line.options) {
    switch (given.option->shortName) {
      case 'y':
        options.yes = true;
        break;
      case 'n':
        options.dryRun = true;
        break;
      case 'C':
        if (options.directory) return cli::usageError(program, "-C given twice");
        if (given.value.empty()) return cli::usageError(program, "-C needs a directory name");
        options.directory = given.value;
        break;
    }
  }
  return options;
}

bool enterDirectory(const std::string& directory) {
  struct stat status {};
  // stat follows symbolic links, so a link to a directory is accepted.
  if (stat(directory.c_str(), &status) != 0) {
    refuseDirectory(directory, strerror(errno));
    return false;
  }
  if (!S_ISDIR(status.st_mode)) {
    // stat has succeeded here, so errno holds no reason; the error number is given outright.
    refuseDirectory(directory, strerror(ENOTDIR));
    return false;
  }
  if (chdir(directory.c_str()) != 0) {
    refuseDirectory(directory, strerror(errno));
    return false;
  }
  // Entered is not yet readable: a directory without read permission cannot be listed.
  DIR* listing = opendir(".");
  if (listing == nullptr) {
    refuseDirectory(directory, strerror(errno));
    return false;
  }
  // The directory was opened only to test that it can be read; the stream is closed again so that
  // its descriptor does not stay open for the run.
  closedir(listing);
  return true;
}

}  // namespace renamer
