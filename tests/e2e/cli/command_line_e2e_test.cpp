// Every program's command line as a user types it, on a real terminal in a directory holding a
// description, an .lha archive and an .lzh archive: --help and --version answer on standard
// output, anything else is a one-line error on standard error with status 2, and in every case
// the directory and the terminal are left as they were.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/support/pty_session.hpp"
#include "tests/support/scratch_directory.hpp"
#include "tests/support/test_data.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

enum class Stream { output, error };

struct ArgumentCase {
  const char* name;
  std::vector<std::string> arguments;
  int status;
  Stream stream;
};

void PrintTo(const ArgumentCase& c, std::ostream* out) {
  *out << c.name;
}

const ArgumentCase kCases[] = {
    {"Help", {"--help"}, 0, Stream::output},
    {"Version", {"--version"}, 0, Stream::output},
    {"UnknownOption", {"-x"}, 2, Stream::error},
    {"Word", {"foo"}, 2, Stream::error},
    {"Empty", {""}, 2, Stream::error},
    {"Dash", {"-"}, 2, Stream::error},
    {"ShortHelp", {"-h"}, 0, Stream::output},
    {"ShortVersion", {"-V"}, 0, Stream::output},
    // After "--" every argument is a word, an option's name too.
    {"DoubleDashThenWord", {"--", "foo"}, 2, Stream::error},
    {"DoubleDashThenHelp", {"--", "--help"}, 2, Stream::error},
    {"HelpThenMore", {"--help", "foo"}, 2, Stream::error},
    {"HelpAfterAnOption", {"-y", "--help"}, 2, Stream::error},
    {"OptionGivenAValue", {"--yes=1"}, 2, Stream::error},
    {"ValueMissing", {"--directory"}, 2, Stream::error},
    {"DirectoryTwice", {"-C", ".", "-C", "."}, 2, Stream::error},
    {"GroupWithUnknown", {"-yx"}, 2, Stream::error},
    {"VeryLong", {std::string(100000, 'a')}, 2, Stream::error},
    {"NotUtf8", {"\xff\xfe\xc3"}, 2, Stream::error},
    {"EscapeSequence", {"\x1b[2J\x1b]0;title\x07\n"}, 2, Stream::error},
};

const char* const kPrograms[] = {"tovake", "keyplay", "keyrec"};
// The programs whose help lists their exit statuses within 79 columns.
const std::string kFullHelp[] = {"tovake", "keyplay", "keyrec"};

fs::path programPath(const std::string& program) {
  if (program == "tovake") return TOVAKE_PATH;
  if (program == "keyplay") return KEYPLAY_PATH;
  return KEYREC_PATH;
}

class CommandLine : public test_support::ScratchDirectoryTest,
                    public ::testing::WithParamInterface<std::tuple<const char*, ArgumentCase>> {
 protected:
  void SetUp() override {
    ScratchDirectoryTest::SetUp();
    fs::copy_file(test_support::lzhFixture("lh5-l1.lzh"), work_ / "GAMES.lha");
    fs::copy_file(test_support::lzhFixture("lh6-l2.lzh"), work_ / "TOOLS.LZH");
    test_support::writeFile(work_ / "TOOLS.diz", "old description\r\n");
  }

  // Every file's name and bytes.
  std::map<std::string, std::string> contents() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(work_)) {
      files[entry.path().filename().string()] = test_support::readFile(entry.path());
    }
    return files;
  }
};

TEST_P(CommandLine, AnswersBeforeTouchingTheTerminalOrAFile) {
  const std::string program = std::get<0>(GetParam());
  const ArgumentCase& c = std::get<1>(GetParam());
  const auto before = contents();

  e2e::Launch launch;
  launch.program = programPath(program);
  launch.arguments = c.arguments;
  launch.workingDirectory = work_;
  e2e::PtySession session(launch);
  ASSERT_EQ(session.waitForExit(), c.status) << session.screen().screenText();

  const std::string& output = session.output();
  const std::string& error = session.standardError();
  if (c.stream == Stream::output) {
    EXPECT_EQ(error, "");
    if (c.arguments[0] == "--help" || c.arguments[0] == "-h") {
      EXPECT_TRUE(output.starts_with("Usage:")) << output;
      EXPECT_NE(output.find("--version"), std::string::npos) << output;
      EXPECT_NE(output.find("man " + program), std::string::npos) << output;
      if (std::find(std::begin(kFullHelp), std::end(kFullHelp), program) != std::end(kFullHelp)) {
        EXPECT_NE(output.find("Exit status:"), std::string::npos) << output;
        for (std::size_t start = 0, end; (end = output.find("\r\n", start)) != std::string::npos;
             start = end + 2) {
          EXPECT_LE(end - start, 79u) << output.substr(start, end - start);
        }
      }
    } else {
      EXPECT_TRUE(output.starts_with(program + " " + TOVAKE_VERSION + "\r\n")) << output;
      EXPECT_NE(output.find("\r\nCopyright (c) "), std::string::npos) << output;
      EXPECT_NE(output.find("MIT License"), std::string::npos) << output;
    }
    // Plain text only: not one escape sequence reached the terminal.
    EXPECT_EQ(output.find('\x1b'), std::string::npos);
  } else {
    EXPECT_EQ(output, "") << "the terminal was written to";
    // One line of printable ASCII, naming the program and the way to its help.
    ASSERT_FALSE(error.empty());
    EXPECT_EQ(error.find('\n'), error.size() - 1) << error;
    for (const char byte : error.substr(0, error.size() - 1)) {
      EXPECT_TRUE(byte >= 0x20 && byte < 0x7F) << "byte " << int(byte) << " in " << error;
    }
    EXPECT_TRUE(error.starts_with(program + ": ")) << error;
    EXPECT_NE(error.find("'" + program + " --help'"), std::string::npos) << error;
    EXPECT_LE(error.size(), 80u) << error;
  }
  EXPECT_EQ(contents(), before);
  EXPECT_TRUE(e2e::sameModes(session.termiosAtStart(), session.termiosNow()))
      << e2e::describeModes(session.termiosNow());
}

INSTANTIATE_TEST_SUITE_P(Table, CommandLine,
                         ::testing::Combine(::testing::ValuesIn(kPrograms),
                                            ::testing::ValuesIn(kCases)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param)) + "_" +
                                  std::get<1>(info.param).name;
                         });

}  // namespace
