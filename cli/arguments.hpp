#pragma once
// The command line every program shares: -h/--help and -V/--version, "--" ending the options,
// the options a program names, and the one-line usage error. It is answered before the terminal
// or any file is touched.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace cli {

// The status of a command line the program cannot take.
inline constexpr int kUsageStatus = 2;

struct Program {
  std::string_view name;
  std::string_view usage;  // printed by --help, ends with a newline
};

// An option a program takes: "-y" and "--yes", or one of the two. An option with a value name
// takes a value: "-C DIR", "-CDIR", "--directory=DIR" and "--directory DIR".
struct Option {
  char shortName = 0;  // none when 0
  std::string_view longName;
  std::string_view valueName;  // none when empty
};

// One option as given, in the order given.
struct GivenOption {
  const Option* option;
  std::string value;
};

struct CommandLine {
  std::vector<GivenOption> options;
  std::vector<std::string> operands;  // every argument that is no option, and all after "--"
};

// Reads the arguments against the program's options. Short options may be grouped ("-yn");
// "--" ends the options. -h/--help and -V/--version standing alone are answered here (help or
// version text on standard output); anything that is no option of the program, a missing value
// and a value given to an option that takes none is the usage error. Either way the result is
// then the exit status.
std::variant<int, CommandLine> parseArguments(const Program& program,
                                              std::span<const Option> options,
                                              std::span<char* const> arguments);

// For a program that takes no arguments: with none (or only "--") it returns nothing and the
// program runs; otherwise it answers --help or --version, or writes the usage error for anything
// else, and returns the exit status.
std::optional<int> answerArguments(const Program& program, std::span<char* const> arguments);

// The first argument alone as -h, --help, -V or --version, answered; nothing for any other
// command line.
std::optional<int> answerHelpOrVersion(const Program& program, std::span<char* const> arguments);

// Writes "NAME: PROBLEM (try 'NAME --help')" on standard error and returns kUsageStatus.
int usageError(const Program& program, std::string_view problem);

// An argument as it may be shown on one terminal line: in single quotes, bytes outside printable
// ASCII as \xNN, cut short with "..." past 20 characters.
std::string quoted(std::string_view argument);
// The same, never cut short: for a name the user must see whole, such as a directory's.
std::string quotedInFull(std::string_view argument);

// "NAME VERSION", the project's version.
std::string versionLine(std::string_view name);

// What --version prints: the version line, the copyright line and the licence, each ended by a
// newline.
std::string versionText(std::string_view name);

}  // namespace cli
