#pragma once
// The command line every program shares: --help and --version, and the one-line usage error.
// It is answered before the terminal or any file is touched.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace cli {

// The status of a command line the program cannot take.
inline constexpr int kUsageStatus = 2;

struct Program {
  std::string_view name;
  std::string_view usage;  // printed by --help, ends with a newline
};

// For a program that takes no arguments: with none it returns nothing and the program runs;
// otherwise it answers --help (usage on standard output) or --version, or writes the usage error
// for anything else, and returns the exit status.
std::optional<int> answerArguments(const Program& program, std::span<char* const> arguments);

// The first argument alone as --help or --version, answered; nothing for any other command line.
std::optional<int> answerHelpOrVersion(const Program& program, std::span<char* const> arguments);

// Writes "NAME: PROBLEM (try 'NAME --help')" on standard error and returns kUsageStatus.
int usageError(const Program& program, std::string_view problem);

// An argument as it may be shown on one terminal line: in single quotes, bytes outside printable
// ASCII as \xNN, cut short with "..." past 20 characters.
std::string quoted(std::string_view argument);

// "NAME VERSION", the project's version.
std::string versionLine(std::string_view name);

}  // namespace cli
