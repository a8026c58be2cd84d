// The usage error of a program that takes no arguments: it names the first argument the program
// cannot take, and calls it an unknown option only when it is not one of the program's options.

#include "cli/arguments.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const cli::Program kProgram{"prog", "Usage: prog\n"};

struct ErrorCase {
  std::vector<std::string> arguments;
  std::string error;
};

class UsageError : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(UsageError, NamesTheArgumentThatCannotBeTaken) {
  std::vector<std::string> texts = GetParam().arguments;
  std::vector<char*> arguments;
  for (std::string& text : texts) arguments.push_back(text.data());

  ::testing::internal::CaptureStderr();
  const auto status = cli::answerArguments(kProgram, arguments);
  const std::string error = ::testing::internal::GetCapturedStderr();

  EXPECT_EQ(status, cli::kUsageStatus);
  EXPECT_EQ(error, "prog: " + GetParam().error + " (try 'prog --help')\n");
}

INSTANTIATE_TEST_SUITE_P(
    Table, UsageError,
    ::testing::Values(ErrorCase{{"-x"}, "unknown option '-x'"},
                      ErrorCase{{"foo"}, "unexpected argument 'foo'"},
                      ErrorCase{{"--help", "-x"}, "unknown option '-x'"},
                      // Both are options the program knows; only the second is one too many.
                      ErrorCase{{"--version", "--help"}, "unexpected argument '--help'"},
                      ErrorCase{{"--help", "--help"}, "unexpected argument '--help'"},
                      ErrorCase{{"--help", "--version"}, "unexpected argument '--version'"}));

}  // namespace
