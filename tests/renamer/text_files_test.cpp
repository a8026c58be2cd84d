// Sequential text files: line reading, appending, names matched without regard to case.

#include "renamer/platform/text_files.hpp"

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "renamer/platform/error_report.hpp"
#include "renamer_test_support.hpp"

namespace renamer {
namespace {

using testing_support::entryNames;
using testing_support::readFile;
using testing_support::RenamerTest;
using testing_support::writeFile;

struct ReadCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;
};
void PrintTo(const ReadCase& c, std::ostream* out) {
  *out << c.name;
}

class ReadLines : public RenamerTest, public ::testing::WithParamInterface<ReadCase> {};

// Read as every caller does: test for the end before each line.
TEST_P(ReadLines, ReturnsTheLinesUpToEachCarriageReturn) {
  const ReadCase& c = GetParam();
  writeFile("INPUT.TXT", c.bytes);
  const FileNumber file = openForReading("INPUT.TXT");
  std::vector<std::string> lines;
  while (!atEndOfFile(file) && lines.size() <= c.lines.size()) {
    EXPECT_FALSE(atEndOfFile(file)) << "asking twice must not use up a character";
    lines.push_back(readLine(file));
  }
  EXPECT_EQ(lines, c.lines);
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadLines,
    testing::Values(
        ReadCase{"CarriageReturnLineFeed", "ABC\r\nX\r\n", {"ABC", "X"}},
        ReadCase{"CarriageReturnAlone", "ABC\rX\r", {"ABC", "X"}},
        ReadCase{"LastLineWithoutLineEnd", "ABC\r\nX", {"ABC", "X"}},
        ReadCase{"EmptyLines", "\r\n\r\nX\r\n", {"", "", "X"}},
        ReadCase{"LoneLineFeedStaysInTheLine", "A\nB\r\nC\n", {"A\nB", "C\n"}},
        ReadCase{"OnlyOneLineFeedIsConsumed", "A\r\n\nB\r\n", {"A", "\nB"}},
        ReadCase{"CarriageReturnTwice", "A\r\r\nB", {"A", "", "B"}},
        ReadCase{"NulBytesDropped", "A\0B\0\0C\r\n\0\0\0\r\n"s, {"ABC", ""}},
        ReadCase{"EightBitCharacters", "\xB0\xDB\xFF\r\n", {"\xB0\xDB\xFF"}},
        ReadCase{"EmptyFile", "", {}},
        ReadCase{"LongLine", std::string(100000, 'Z') + "\r\nX", {std::string(100000, 'Z'), "X"}}),
    [](const auto& info) { return std::string(info.param.name); });

class TextFiles : public RenamerTest {};

TEST_F(TextFiles, WrittenLowerCaseNameIsReadUnderTheUpperCaseName) {
  const FileNumber out = openForAppending("qambit2.seq");
  writeLine(out, "ABC");
  writeLine(out, "");
  writeLine(out, "X");
  closeAllFiles();
  EXPECT_EQ(entryNames(), std::vector<std::string>{"qambit2.seq"});
  EXPECT_EQ(readFile("qambit2.seq"), "ABC\r\n\r\nX\r\n");

  const FileNumber in = openForReading("QAMBIT2.SEQ");
  std::vector<std::string> lines;
  while (!atEndOfFile(in)) lines.push_back(readLine(in));
  EXPECT_EQ(lines, (std::vector<std::string>{"ABC", "", "X"}));
}

// A file of the name that this run did not make (a stale copy, another program's) is replaced
// by a new one under its own letter case; a file this run made is added to.
TEST_F(TextFiles, AppendingMakesTheFileAfreshThenAddsToIt) {
  writeFile("QAMBIT2.SEQ", "OLD\r\n");
  ASSERT_EQ(link("QAMBIT2.SEQ", "other.txt"), 0);  // the stale file is never written into
  writeLine(openForAppending("qambit2.seq"), "NEW");
  closeAllFiles();
  writeLine(openForAppending("QAMBIT2.SEQ"), "MORE");
  closeAllFiles();
  EXPECT_EQ(entryNames(), (std::vector<std::string>{"QAMBIT2.SEQ", "other.txt"}));
  EXPECT_EQ(readFile("QAMBIT2.SEQ"), "NEW\r\nMORE\r\n");
  EXPECT_EQ(readFile("other.txt"), "OLD\r\n");
}

TEST_F(TextFiles, CloseAllFilesWritesOutWhatIsBufferedAndClosesEveryFile) {
  writeFile("IN.TXT", "line\r\n");
  const FileNumber in = openForReading("in.txt");
  const FileNumber out = openForAppending("OUT.TXT");
  writeLine(out, "written");
  closeAllFiles();
  EXPECT_EQ(readFile("OUT.TXT"), "written\r\n");
  // Both numbers are gone: using either is an error, not a read of a closed stream.
  machine.keyboard.clear();
  host.scriptKey(' ', 1000);
  EXPECT_EQ(exitStatusOf([&] { readLine(in); }), 1);
}

TEST_F(TextFiles, ReadingPastTheEndIsAnError) {
  writeFile("IN.TXT", "only\r\n");
  const FileNumber in = openForReading("IN.TXT");
  EXPECT_EQ(readLine(in), "only");
  host.scriptKey(' ', 1000);
  EXPECT_EQ(exitStatusOf([&] { readLine(in); }), 1);
  EXPECT_NE(testing_support::rowText(machine.text, 1).find("Input past end"), std::string::npos);
}

// A symbolic link of the name is replaced by a new file, never written through.
TEST_F(TextFiles, AppendingReplacesASymbolicLink) {
  writeFile("target.txt", "kept\r\n");
  ASSERT_EQ(symlink("target.txt", "qambit2.seq"), 0);
  ASSERT_EQ(symlink("elsewhere.txt", "LINK.SEQ"), 0);  // dangling: must not create its target
  for (const char* name : {"QAMBIT2.SEQ", "link.seq"}) {
    writeLine(openForAppending(name), "written");
    closeAllFiles();
  }
  EXPECT_EQ(readFile("target.txt"), "kept\r\n");
  EXPECT_EQ(entryNames(), (std::vector<std::string>{"LINK.SEQ", "qambit2.seq", "target.txt"}));
  EXPECT_EQ(readFile("qambit2.seq"), "written\r\n");
  EXPECT_EQ(readFile("LINK.SEQ"), "written\r\n");
}

// A file-size limit for this process while it lives, with SIGXFSZ ignored so that a write past
// it fails with EFBIG, as a write to a full disk fails with ENOSPC.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limited = previous_;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit previous_{};
  void (*previousHandler_)(int) = SIG_DFL;
};

struct WriteFailureCase {
  const char* name;
  int lines;                                     // lines of "NAMEXXXX" written
  std::function<void(FileNumber)> afterWriting;  // what comes after the lines, if they pass
};
void PrintTo(const WriteFailureCase& c, std::ostream* out) {
  *out << c.name;
}

class WriteFailure : public RenamerTest, public ::testing::WithParamInterface<WriteFailureCase> {};

// However the output fails to reach the file, the error is reported and the program ends with
// status 1, never as a success with a shorter file.
TEST_P(WriteFailure, IsReportedAsADiskFullErrorWithStatus1) {
  const WriteFailureCase& c = GetParam();
  constexpr rlim_t kLimitBytes = 100;
  host.scriptKey(' ', 1000);
  int status = -1;
  {
    const FileSizeLimit limit(kLimitBytes);
    status = exitStatusOf([&] {
      const FileNumber out = openForAppending("qambit2.seq");
      for (int line = 0; line < c.lines; ++line) writeLine(out, "NAMEXXXX");
      c.afterWriting(out);
    });
  }
  EXPECT_EQ(status, 1);
  bool shown = false;
  for (int row = 1; row <= 25; ++row) {
    shown = shown || testing_support::trimmedRow(machine.text, row) == "Disk full";
  }
  EXPECT_TRUE(shown) << "no \"Disk full\" on the screen";
  EXPECT_LE(readFile("qambit2.seq").size(), kLimitBytes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriteFailure,
    testing::Values(
        // More than the stream buffers: a line itself cannot be written.
        WriteFailureCase{"WhileWritingALine", 2000, [](FileNumber) {}},
        // Fewer: the lines wait in the buffer until the files are closed.
        WriteFailureCase{"WhenTheFilesAreClosed", 20, [](FileNumber) { closeAllFiles(); }},
        WriteFailureCase{"AtTheProgramEnd", 20, [](FileNumber) { endProgram(); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace renamer
