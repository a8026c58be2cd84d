// keyrec: compiles typed-document recordings, appends them to the player and prints them back;
// records them as they are typed and films their playback.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/arguments.hpp"
#include "tools/keyrec/cast_command.hpp"
#include "tools/keyrec/file_io.hpp"
#include "tools/keyrec/gif_command.hpp"
#include "tools/keyrec/html_command.hpp"
#include "tools/keyrec/program_file.hpp"
#include "tools/keyrec/record.hpp"
#include "tools/keyrec/record_command.hpp"
#include "tools/keyrec/recording_error.hpp"
#include "tools/keyrec/source_compiler.hpp"
#include "tools/keyrec/source_writer.hpp"

namespace fs = std::filesystem;

namespace {

// The status for every std::exception that reaches main other than a UsageError, which
// cli::usageError answers.
constexpr int kExitBadInput = 1;

constexpr std::string_view kUsage = R"(Usage:
  keyrec compile SOURCE -o RECORDS
  keyrec append PLAYER SOURCE -o OUTPUT
  keyrec dump PROGRAM [-o SOURCE]
  keyrec record OUTPUT [--force] [--player PLAYER]
  keyrec cast PROGRAM OUTPUT.cast
  keyrec gif PROGRAM OUTPUT.gif [--scale N] [--pace N] [--force]
  keyrec html PROGRAM OUTPUT.html [--force]
  keyrec --help | --version

  compile  turns a recording source into the player's 2-byte records.
  append   writes a copy of PLAYER with the compiled records and the 4-byte
           trailer holding their length appended; OUTPUT gets PLAYER's mode.
  dump     prints the recording at the end of PROGRAM (a player with a
           recording appended) as source; compiling it gives the same records.
  record   opens the player's 80x25 screen on the terminal and records what
           you type as source in OUTPUT, or with --player as a copy of PLAYER
           with the recording appended. F1 shows the keys; Ctrl+S or F10
           saves, Ctrl+C abandons. OUTPUT.partial keeps what was typed until
           then; an existing OUTPUT is only replaced with --force.
  cast     writes the playback of PROGRAM's recording at the player's
           default pace as an asciicast v2 file for asciinema's players.
  gif      writes it as an animated GIF in the player's font and colours,
           each pixel N x N with --scale, at the pace of digit key N with
           --pace; it ends on the page at the end prompt.
  html     writes it as one web page that plays it offline in a browser,
           with the digit keys, Esc and the click as in the player.

An output is written whole or not at all, replacing the file (or the symbolic
link) of its name; an output that is one of the inputs is refused.

A source has one directive a line:
  attr 11 | attr yellow | attr magenta on lightgrey [blink]
  text "typed characters"   (escapes: \" \\ \xNN)
  enter [N]   back [N]   key Left [N] | key 75 [N]   end   raw CODE
  # comment
Key names: Left Right Up Down Home End CtrlPgUp CtrlPgDn Ins Del CtrlEnd
CtrlHome AltY AltI. The format is described in recording-source.md
(installed with the package's documentation); the manual: man keyrec.

Exit status: 0 done; 1 a bad source, a file that cannot be read or written,
a refused output, or (record) a recording abandoned or no terminal; 2 a
command line keyrec does not take; 128+N after signal N (record).
)";

using keyrec::UsageError;

// What compile, append and dump are given; the other commands read their own arguments and never
// fill this.
struct CommandLine {
  std::optional<std::string> command;  // the first argument that is no option, even ""
  std::vector<std::string> operands;
  std::optional<std::string> output;
};

// Sorts the arguments by form alone, so -o may stand before, between or after the file names.
// Whether the command exists and how many operands it takes is decided later, by run and
// expectOperands.
CommandLine parseCommandLine(int argc, char** argv) {
  CommandLine line;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--") {  // every argument after it is a command or a file name
      // Moves the outer loop's own index, so the outer loop ends with this one. A file named -o
      // can be given as an operand in this way.
      for (++i; i < argc; ++i) {
        if (!line.command) {
          line.command = argv[i];
        } else {
          line.operands.emplace_back(argv[i]);
        }
      }
    } else if (argument == "-o") {
      if (i + 1 == argc) throw UsageError("-o needs a file name");
      if (line.output) throw UsageError("-o given twice");
      // The next argument is the file name whatever it looks like, so "-o -x" names the file -x.
      line.output = argv[++i];
    } else if (argument.size() > 1 && argument[0] == '-') {
      // A lone "-" does not come here, being one character long; it is taken as a command or a
      // file name.
      throw UsageError("unknown option " + cli::quoted(argument));
    } else if (!line.command) {
      line.command = argument;
    } else {
      line.operands.emplace_back(argument);
    }
  }
  return line;
}

// Needs line.command to be set, which holds because run calls the command functions only after
// matching its name.
void expectOperands(const CommandLine& line, std::size_t count, bool outputRequired) {
  if (line.operands.size() != count) {
    throw UsageError(*line.command + " takes " + std::to_string(count) + " file name(s)");
  }
  if (outputRequired && !line.output) throw UsageError(*line.command + " needs -o OUTPUT");
}

// Compiles a source file into the bytes of its records. A SourceError knows only the line, so the
// path is put before it here, as in "notes.txt:12: " and the detail.
std::vector<std::uint8_t> compileSourceFile(const fs::path& sourcePath) {
  const std::vector<std::uint8_t> text = keyrec::readWholeFile(sourcePath);
  try {
    return keyrec::recordBytes(keyrec::compileSource(
        std::string_view(reinterpret_cast<const char*>(text.data()), text.size())));
  } catch (const keyrec::SourceError& error) {
    throw keyrec::RecordingError(sourcePath.string() + ":" + std::to_string(error.lineNumber()) +
                                 ": " + error.detail());
  }
}

void runCompile(const CommandLine& line) {
  expectOperands(line, 1, true);
  // Comes before the source is read, so an output naming the source is refused without any work.
  // The source is then compiled in full before writeWholeFile is entered, and an error in it
  // leaves the output untouched.
  keyrec::refuseOutputOverInput(*line.output, {line.operands[0]});
  keyrec::writeWholeFile(*line.output, compileSourceFile(line.operands[0]));
}

// The operands are PLAYER and then SOURCE. The source is compiled before writePlayerCopy looks at
// the player, so if both are bad, the source's error is the one reported.
void runAppend(const CommandLine& line) {
  expectOperands(line, 2, true);
  keyrec::refuseOutputOverInput(*line.output, {line.operands[0], line.operands[1]});
  keyrec::writePlayerCopy(line.operands[0], compileSourceFile(line.operands[1]), *line.output);
}

// Turns the recording at the end of a program back into source. All the text is built before any
// is written, so a program without a usable recording prints nothing and leaves an -o file as it
// was.
void runDump(const CommandLine& line) {
  expectOperands(line, 1, false);
  const fs::path programPath = line.operands[0];
  if (line.output) keyrec::refuseOutputOverInput(*line.output, {programPath});
  const std::vector<std::uint8_t> file = keyrec::readWholeFile(programPath);
  std::vector<keyrec::Record> records;
  try {
    records = keyrec::recordsFromBytes(keyrec::recordingOfProgram(file));
  } catch (const keyrec::RecordingError& error) {
    throw keyrec::RecordingError(programPath.string() + ": " + error.what());
  }
  // The first line starts with #, a comment in the source format, so the dump can be compiled as
  // it stands.
  const std::string source = "# Recording of " + programPath.filename().string() + ": " +
                             std::to_string(records.size()) + " records.\n" +
                             keyrec::writeSource(records);
  if (line.output) {
    keyrec::writeWholeFile(*line.output, std::vector<std::uint8_t>(source.begin(), source.end()));
  } else {
    // Flushed before the test, since an error such as a full disk may show only when the buffered
    // text is really written.
    std::cout << source << std::flush;
    if (!std::cout) throw keyrec::RecordingError("cannot write to the standard output");
  }
}

const cli::Program kProgram{"keyrec", kUsage};

// Tries the arguments in a fixed order: help and version, then the commands that read their own
// options, and last the three that share parseCommandLine. The order matters because
// parseCommandLine refuses options such as --force and --scale, which must reach their commands
// unread.
int run(int argc, char** argv) {
  const std::span<char* const> arguments(argv + 1, static_cast<std::size_t>(argc - 1));
  if (const auto status = cli::answerHelpOrVersion(kProgram, arguments)) return *status;
  // --help or --version followed by more: the usage error names what follows, as for the other
  // programs.
  if (argc > 1 &&
      (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "--version")) {
    return *cli::answerArguments(kProgram, arguments);
  }
  // These read their own options.
  if (argc > 1 && std::string_view(argv[1]) == "record") {
    // The program's and the command's names are left out. With argc at least 2 the count cannot go
    // below zero, and "keyrec record" alone passes an empty span.
    return keyrec::runRecordCommand(std::span(argv + 2, static_cast<std::size_t>(argc - 2)));
  }
  if (argc > 1 && std::string_view(argv[1]) == "cast") {
    return keyrec::runCastCommand(std::span(argv + 2, static_cast<std::size_t>(argc - 2)));
  }
  if (argc > 1 && std::string_view(argv[1]) == "gif") {
    return keyrec::runGifCommand(std::span(argv + 2, static_cast<std::size_t>(argc - 2)));
  }
  if (argc > 1 && std::string_view(argv[1]) == "html") {
    return keyrec::runHtmlCommand(std::span(argv + 2, static_cast<std::size_t>(argc - 2)));
  }
  const CommandLine line = parseCommandLine(argc, argv);
  // An optional without a value is unequal to every string, so these comparisons need no test for
  // a missing command first.
  if (line.command == "compile") {
    runCompile(line);
  } else if (line.command == "append") {
    runAppend(line);
  } else if (line.command == "dump") {
    runDump(line);
  } else if (!line.command) {
    throw UsageError("no command given");
  } else {
    // Here the command is set, if perhaps to an empty string, which counts as an unknown command
    // and not as a missing one.
    throw UsageError("unknown command " + cli::quoted(*line.command));
  }
  return 0;
}

}  // namespace

// Turns whatever run throws as a std::exception into a message and an exit status. Handlers are
// tried from the top, so UsageError stands first to get the status of cli::usageError and not
// kExitBadInput.
int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const UsageError& error) {
    return cli::usageError(kProgram, error.what());
  } catch (const std::exception& error) {
    std::cerr << "keyrec: " << error.what() << "\n";
    return kExitBadInput;
  }
}
