// The listing form that the renamer reads back by column.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <regex>

#include "dos/command/command_interpreter.hpp"
#include "tests/support/printed_lines.hpp"
#include "tests/support/scratch_directory.hpp"

namespace dos {
namespace {

using namespace test_support;

// Sets the access and modification times of an entry from local calendar values, with the seconds
// at zero. A link gets the time itself, not its target. A failed ASSERT returns only from this
// helper, so the calling test runs on with the failure recorded.
void setModifiedTime(const char* name, int year, int month, int day, int hour, int minute) {
  std::tm local{};
  // A tm counts years from 1900 and months from 0: January 1993 is stored as 93 and 0.
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  // A negative value lets mktime work out whether daylight saving holds on that date; a fixed 0
  // could move a summer time by an hour.
  local.tm_isdst = -1;
  const timespec times[2] = {{std::mktime(&local), 0}, {std::mktime(&local), 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, name, times, AT_SYMLINK_NOFOLLOW), 0) << name;
}

using DirListing = ScratchDirectoryTest;

TEST_F(DirListing, HeaderEntriesInNameOrderAndSummary) {
  writeFile("zeta.lzh", std::string(1234, 'z'));
  writeFile("my game.lzh", "0123456789");
  // The four-character extension must not be cut to LZH and so match the pattern.
  writeFile("GAMES.LZH2", "not listed");
  writeFile("readme.txt", "not listed");
  ::mkdir("SUB.LZH", 0755);
  // The times come after the writes, which would stamp the files with the present time again.
  setModifiedTime("zeta.lzh", 1993, 1, 2, 9, 5);
  setModifiedTime("my game.lzh", 2021, 12, 31, 23, 59);
  setModifiedTime("SUB.LZH", 2000, 6, 15, 0, 7);

  const std::vector<std::string> lines = printedLines(interpretCommand("dir *.lzh"));
  // Five header lines, three entries and two summary lines.
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], " Volume in drive C has no label");
  EXPECT_TRUE(
      std::regex_match(lines[2], std::regex(" Volume Serial Number is [0-9A-F]{4}-[0-9A-F]{4}")))
      << lines[2];
  EXPECT_EQ(lines[3], " Directory of C:\\WORK");
  EXPECT_EQ(lines[4], "");
  // Byte order of the host names would put SUB.LZH first, as capitals sort before small letters.
  EXPECT_EQ(lines[5], "MYGAME~1 LZH            10 12-31-21  11:59p");
  EXPECT_EQ(lines[6], "SUB      LZH <DIR>         06-15-00  12:07a");
  EXPECT_EQ(lines[7], "zeta     lzh          1234 01-02-93   9:05a");
  // The directory counts as one of the three but adds no bytes: 1234 + 10 = 1244.
  EXPECT_EQ(lines[8], "     3 file(s)   1244 bytes");
  EXPECT_TRUE(std::regex_match(lines[9], std::regex("  [0-9]+ bytes free"))) << lines[9];
}

TEST_F(DirListing, WithoutMatchHeaderThenFileNotFound) {
  writeFile("readme.txt", "x");
  const std::vector<std::string> lines = printedLines(interpretCommand("dir *.lzh"));
  // The five header lines stay, and one message replaces both the entries and the summary.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[3], " Directory of C:\\WORK");
  EXPECT_EQ(lines[5], "File not found");
}

TEST_F(DirListing, WithoutPatternListsEverythingAndNameWithoutDotAnyExtension) {
  makeEntries({"QAMBIT.SEQ", "qambit", "other.txt", "docs/"});
  EXPECT_EQ(printedLines(interpretCommand("DIR")).size(), 5u + 4u + 2u);
  const std::vector<std::string> lines = printedLines(interpretCommand("dir qambit"));
  // The bare name matches the file without an extension and QAMBIT.SEQ, whatever the case.
  ASSERT_EQ(lines.size(), 5u + 2u + 2u);
  EXPECT_EQ(lines[5].substr(0, 12), "qambit      ");
  EXPECT_EQ(lines[6].substr(0, 12), "QAMBIT   SEQ");
}

TEST_F(DirListing, FolderWithLongNameShownByItsAlias) {
  std::filesystem::create_directory(root_ / "my folder");
  std::filesystem::current_path(root_ / "my folder");
  // Without its space the name has eight letters, of which the first six are kept before ~1.
  EXPECT_EQ(printedLines(interpretCommand("dir")).at(3), " Directory of C:\\MYFOLD~1");
}

TEST_F(DirListing, RedirectedListingIsWhatDirPrints) {
  makeEntries({"GAMES.LZH", "my game.lzh", "qambit.seq"});
  const std::string shown = interpretCommand("dir *.lzh");
  EXPECT_EQ(interpretCommand("dir *.lzh>qambit.seq"), "");
  // The same lines, but for the free space, which other work on the disk may change between.
  std::vector<std::string> written = printedLines(readFile("qambit.seq"));
  std::vector<std::string> printed = printedLines(shown);
  // Both sizes are checked before back and pop_back, which need a line to work on.
  ASSERT_EQ(written.size(), 9u);
  ASSERT_EQ(printed.size(), 9u);
  EXPECT_TRUE(written.back().ends_with(" bytes free"));
  written.pop_back();
  printed.pop_back();
  EXPECT_EQ(written, printed);
  EXPECT_NE(shown.find("GAMES    LZH"), std::string::npos);
  EXPECT_NE(shown.find("MYGAME~1 LZH"), std::string::npos);
  EXPECT_NE(shown.find("     2 file(s)"), std::string::npos);
}

TEST_F(DirListing, RedirectionReplacesALinkInsteadOfWritingThroughIt) {
  writeFile(root_ / "outside.txt", "keep me");
  std::filesystem::create_symlink(root_ / "outside.txt", "QAMBIT.SEQ");
  // The small-letter target finds the link QAMBIT.SEQ, and the new file keeps that spelling.
  EXPECT_EQ(interpretCommand("dir *.lzh>qambit.seq"), "");
  EXPECT_EQ(readFile(root_ / "outside.txt"), "keep me");
  EXPECT_FALSE(std::filesystem::is_symlink("QAMBIT.SEQ"));
  EXPECT_NE(readFile("QAMBIT.SEQ").find("File not found"), std::string::npos);
  EXPECT_EQ(describeEntries(), std::vector<std::string>{"QAMBIT.SEQ (new)"});
}

TEST_F(DirListing, AppendingRedirectionKeepsWhatWasThere) {
  writeFile("log.txt", "before\r\n");
  EXPECT_EQ(interpretCommand("dir *.lzh >>log.txt"), "");
  const std::string content = readFile("log.txt");
  // Eight characters are the six letters of the old line and its CR LF.
  EXPECT_EQ(content.substr(0, 8), "before\r\n");
  EXPECT_NE(content.find("File not found\r\n"), std::string::npos);
}

}  // namespace
}  // namespace dos
