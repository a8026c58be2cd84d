// The usage error of a program that takes no arguments: it names the first argument the program
// cannot take, and calls it an unknown option only when it is not one of the program's options.
// A program's own options: grouped, with values in every form, "--" ending them.

#include "cli/arguments.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace {

// Both tables of cases run against this program; its name opens every expected error and appears
// again in the hint at the end.
const cli::Program kProgram{"prog", "Usage: prog\n"};

// The error holds only the middle of the message. The test adds the program's name before it and
// the hint after it, so a case states just what differs.
struct ErrorCase {
  std::vector<std::string> arguments;
  std::string error;
};

class UsageError : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(UsageError, NamesTheArgumentThatCannotBeTaken) {
  // The parameter is const, while the parser takes pointers to writable characters, so the test
  // works on a copy. The copy is complete before any pointer is taken and must outlive the call,
  // because the pointers lead into its strings.
  std::vector<std::string> texts = GetParam().arguments;
  std::vector<char*> arguments;
  for (std::string& text : texts) arguments.push_back(text.data());

  ::testing::internal::CaptureStderr();
  const auto status = cli::answerArguments(kProgram, arguments);
  const std::string error = ::testing::internal::GetCapturedStderr();

  // The status is an optional, so this also fails when the arguments were accepted and no status
  // came back.
  EXPECT_EQ(status, cli::kUsageStatus);
  EXPECT_EQ(error, "prog: " + GetParam().error + " (try 'prog --help')\n");
}

// The cases with a help or version option first show that it does not end the checking: a later
// argument that cannot be taken still turns the whole line into a usage error.
INSTANTIATE_TEST_SUITE_P(
    Table, UsageError,
    ::testing::Values(ErrorCase{{"-x"}, "unknown option '-x'"},
                      ErrorCase{{"foo"}, "unexpected argument 'foo'"},
                      ErrorCase{{"--help", "-x"}, "unknown option '-x'"},
                      // Both are options the program knows; only the second is one too many.
                      ErrorCase{{"--version", "--help"}, "unexpected argument '--help'"},
                      ErrorCase{{"--help", "--help"}, "unexpected argument '--help'"},
                      ErrorCase{{"--help", "--version"}, "unexpected argument '--version'"},
                      ErrorCase{{"-h", "-x"}, "unknown option '-x'"},
                      ErrorCase{{"-V", "-h"}, "unexpected argument '-h'"},
                      ErrorCase{{"--help", "--"}, "unexpected argument '--'"},
                      // After "--" an option's name is a word like any other.
                      ErrorCase{{"--", "--help"}, "unexpected argument '--help'"},
                      ErrorCase{{"--", "-"}, "unexpected argument '-'"}));

// An empty optional means that there is nothing to answer and the program should run. A lone "--"
// counts the same as no arguments.
TEST(NoArguments, RunAfterOnlyTheOptionsEnd) {
  std::string end = "--";
  std::vector<char*> arguments{end.data()};
  EXPECT_EQ(cli::answerArguments(kProgram, arguments), std::nullopt);
  EXPECT_EQ(cli::answerArguments(kProgram, {}), std::nullopt);
}

// The third field names the option's value and is empty for an option that takes none. The same
// text appears in the error for a missing value, as in "needs DIR".
const cli::Option kOptions[] = {{'y', "yes", {}}, {'n', "dry-run", {}}, {'C', "directory", "DIR"}};

// What a command line gives: each option as "-y" or "-C=VALUE", and the operands, or the error.
struct OptionCase {
  std::vector<std::string> arguments;
  std::vector<std::string> options;
  std::vector<std::string> operands;
  std::string error;  // empty when the line is taken
};

class ProgramOptions : public ::testing::TestWithParam<OptionCase> {};

// Success and failure come back in one variant: an int status for a usage error, a CommandLine
// otherwise. The case's error text decides which of the two is expected.
TEST_P(ProgramOptions, AreReadInEveryForm) {
  std::vector<std::string> texts = GetParam().arguments;
  std::vector<char*> arguments;
  for (std::string& text : texts) arguments.push_back(text.data());

  ::testing::internal::CaptureStderr();
  const auto parsed = cli::parseArguments(kProgram, kOptions, arguments);
  const std::string error = ::testing::internal::GetCapturedStderr();

  // A failing case ends here, so its empty option and operand lists are never compared. The
  // assertion comes first because std::get throws on the wrong alternative.
  if (!GetParam().error.empty()) {
    ASSERT_TRUE(std::holds_alternative<int>(parsed));
    EXPECT_EQ(std::get<int>(parsed), cli::kUsageStatus);
    EXPECT_EQ(error, "prog: " + GetParam().error + " (try 'prog --help')\n");
    return;
  }
  // When a line is refused unexpectedly, the captured error is printed to show why.
  ASSERT_TRUE(std::holds_alternative<cli::CommandLine>(parsed)) << error;
  EXPECT_EQ(error, "");
  const cli::CommandLine& line = std::get<cli::CommandLine>(parsed);
  std::vector<std::string> options;
  // Short and long forms are brought to one spelling, so "--dry-run" and "-n" both become "-n".
  // Whether "=" is added depends on the option taking a value, not on the value being there:
  // "--directory=" gives "-C=".
  for (const cli::GivenOption& given : line.options) {
    options.push_back(std::string("-") + given.option->shortName +
                      (given.option->valueName.empty() ? "" : "=" + given.value));
  }
  EXPECT_EQ(options, GetParam().options);
  EXPECT_EQ(line.operands, GetParam().operands);
}

// In "-yCdir" the letter y takes no value, so C is read next and the rest, "dir", becomes its
// value. A long option's value starts after the first "=", which leaves "x=y" whole. Options are
// still found after an operand, and only the first "--" ends them; a second one is an operand.
INSTANTIATE_TEST_SUITE_P(
    Table, ProgramOptions,
    ::testing::Values(
        OptionCase{{"-y", "--dry-run"}, {"-y", "-n"}, {}, ""},
        OptionCase{{"-yn"}, {"-y", "-n"}, {}, ""}, OptionCase{{"-C", "a b"}, {"-C=a b"}, {}, ""},
        OptionCase{{"-Cdir"}, {"-C=dir"}, {}, ""},
        OptionCase{{"-yCdir", "-n"}, {"-y", "-C=dir", "-n"}, {}, ""},
        OptionCase{{"--directory=x=y"}, {"-C=x=y"}, {}, ""},
        OptionCase{{"--directory", "-y"}, {"-C=-y"}, {}, ""},  // a value, whatever it looks like
        OptionCase{{"--directory="}, {"-C="}, {}, ""},
        OptionCase{{"-y", "--", "-n", "--"}, {"-y"}, {"-n", "--"}, ""},
        OptionCase{{"word", "-", "-y"}, {"-y"}, {"word", "-"}, ""},
        OptionCase{{"-C"}, {}, {}, "option '-C' needs DIR"},
        OptionCase{{"-yC"}, {}, {}, "option '-C' needs DIR"},
        OptionCase{{"--directory"}, {}, {}, "option '--directory' needs DIR"},
        OptionCase{{"--yes=no"}, {}, {}, "option '--yes' takes no value"},
        OptionCase{{"--ye"}, {}, {}, "unknown option '--ye'"},
        OptionCase{{"--colour=red"}, {}, {}, "unknown option '--colour'"},
        OptionCase{{"-yz"}, {}, {}, "unknown option '-z'"},
        OptionCase{{"-yh"}, {}, {}, "unexpected argument '-h'"},
        OptionCase{{"-y", "--version"}, {}, {}, "unexpected argument '--version'"},
        OptionCase{{"--help", "-y"}, {}, {}, "unexpected argument '-y'"},
        OptionCase{{"--help", "-z"}, {}, {}, "unknown option '-z'"}));

TEST(Version, NamesTheCopyrightAndTheLicence) {
  const std::string text = cli::versionText("prog");
  EXPECT_TRUE(text.starts_with(cli::versionLine("prog") + "\nCopyright (c) ")) << text;
  EXPECT_NE(text.find("\nMIT License"), std::string::npos) << text;
  EXPECT_TRUE(text.ends_with("\n"));
}

}  // namespace
