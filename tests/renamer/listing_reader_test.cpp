// The listing reader: the command interpreter's listing in, the name list out, each name shown
// beside "File being confirmed:" as it is taken.

#include <string>
#include <vector>

#include "renamer/platform/screen.hpp"
#include "renamer/platform/text_files.hpp"
#include "renamer/stages.hpp"
#include "renamer/work_files.hpp"
#include "renamer_test_support.hpp"

namespace renamer {
namespace {

using testing_support::entryNames;
using testing_support::graphicText;
using testing_support::readFile;
using testing_support::RenamerTest;
using testing_support::writeFile;
using namespace std::string_literals;

// Five header lines as the interpreter writes them.
const std::string kHeader =
    "\r\n Volume in drive C has no label\r\n Volume Serial Number is 1A2B-3C4D\r\n"
    " Directory of C:\\ARCHIVES\r\n\r\n";
// The name field is the first 8 columns, padded with spaces; the extension starts at column 10 and
// is not what supplies the ".LZH" shown.
const std::string kAbc = "ABC      LZH           214 01-02-24   3:04a\r\n";
const std::string kLongName = "LONGNAME LZH         19753 01-02-24   3:04a\r\n";
const std::string kX = "X        LZH           195 01-02-24   3:04a\r\n";
// The lower-case "file(s)" ends the reading. Any entry placed after this line must stay out of the
// name list.
const std::string kSummary = "     3 file(s)        20162 bytes\r\n";
// Follows the summary, so it is the line a caller gets next if the reader stops where it should.
const std::string kFree = "           1234567 bytes free\r\n";

// One listing and everything that reading it must leave behind: the bytes of the name list and the
// successive states of the screen row.
struct ListingCase {
  const char* name;
  std::string listing;
  std::string nameList;              // the name list file's bytes afterwards
  // Holds the whole rest of the row, not just the latest name, so remains of a longer earlier name
  // belong in the expected text.
  std::vector<std::string> shown;    // row 6 from column 32 after each name, in turn
  std::string earlierNameList = {};  // a name list file the preparation did not delete
};
// GoogleTest calls this for the parameter in its messages; without it, the struct would be dumped
// as raw bytes.
void PrintTo(const ListingCase& c, std::ostream* out) {
  *out << c.name;
}

// Serves both the table of cases and the two TEST_F tests below, which do not call GetParam.
class ListingReader : public RenamerTest, public ::testing::WithParamInterface<ListingCase> {
 protected:
  // The base SetUp must come first: it attaches the machine and selects text mode, which would
  // undo an earlier switch to graphic.
  void SetUp() override {
    RenamerTest::SetUp();
    setScreenMode(ScreenMode::graphic);
  }
};

// Runs the reader on one case while a damage hook samples the screen, then compares the file, the
// sequence of names shown and the cells left on the screen.
TEST_P(ListingReader, WritesEachEntrysNameAndShowsItAtRow6Column32) {
  const ListingCase& c = GetParam();
  writeFile("qambit.seq", c.listing);
  if (!c.earlierNameList.empty()) writeFile("QAMBIT2.SEQ", c.earlierNameList);
  std::vector<std::string> shown;
  // Row 6 is sampled only once the line end has moved the cursor to row 7, so a half-drawn name is
  // not recorded. Several damage calls may see the same row, hence the comparison with the last
  // sample. The same comparison would merge two equal names in succession, so a case must not
  // expect such a pair twice.
  host.onDamage = [&] {
    if (machine.graphic.cursorRow() != 7) return;  // the name's line is not yet ended
    const std::string now = graphicText(machine.graphic, 6, 32);
    if (!now.empty() && (shown.empty() || shown.back() != now)) shown.push_back(now);
  };

  readListing();
  // The hook refers to locals of this test body, while the host is a fixture member and outlives
  // them.
  host.onDamage = nullptr;
  // Lines may still be in the stream's buffer; closing writes them out before the file is
  // compared.
  closeAllFiles();

  const std::vector<std::string> names = entryNames();
  ASSERT_EQ(names.size(), 2u) << "one listing file and one name list file";
  // Takes whichever entry is not the listing, so neither the letter case of the name list's file
  // name nor the sort order matters.
  EXPECT_EQ(readFile(names[0] == "qambit.seq" ? names[1] : names[0]), c.nameList);
  EXPECT_EQ(shown, c.shown);
  // Names are drawn in yellow on the header panel's cyan; nothing else is drawn.
  EXPECT_EQ(machine.graphic.palette()[0], 3);
  // A name of up to 8 characters plus ".LZH" fills at most 12 columns, 32 to 43. Cells that are
  // not intact hold no character and are skipped.
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const auto& cell = machine.graphic.textCell(column, row);
      if (!cell.intact) continue;
      EXPECT_EQ(row, 6);
      EXPECT_TRUE(column >= 32 && column <= 43) << "column " << column;
      EXPECT_EQ(cell.attribute, 14);
    }
  }
}

// The shown text is the untrimmed first 8 columns plus ".LZH", drawn over the previous name
// without clearing it. After "LONGNAME.LZH", the line "AB" covers 6 columns and leaves
// "AB.LZHME.LZH"; "X  " then covers 7 and leaves "X  .LZHE.LZH". The file gets the name with outer
// spaces trimmed, so "     1 F" becomes "1 F". Five lines are skipped whatever they hold: without
// the header, A to E are lost and F is the first name.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListingReader,
    testing::Values(
        ListingCase{"ThreeArchives",
                    kHeader + kAbc + kLongName + kX + kSummary + kFree + "NOTREAD  LZH\r\n",
                    "ABC\r\nLONGNAME\r\nX\r\n",
                    {"ABC     .LZH", "LONGNAME.LZH", "X       .LZH"}},
        ListingCase{"FourHeaderLinesLoseTheFirstEntry",
                    kHeader.substr(2) + kAbc + kLongName + kSummary,
                    "LONGNAME\r\n",
                    {"LONGNAME.LZH"}},
        ListingCase{"UpperCaseFileSIsNoSummary",
                    kHeader + kAbc + "     1 FILE(S)  214 bytes\r\n" + kX + kSummary,
                    "ABC\r\n1 F\r\nX\r\n",
                    {"ABC     .LZH", "     1 F.LZH", "X       .LZH"}},
        ListingCase{"SummaryTextAnywhereInTheLine",
                    kHeader + kAbc + "LONGNAMEfile(s)\r\n" + kX,
                    "ABC\r\n",
                    {"ABC     .LZH"}},
        ListingCase{"OnlyColumns1To8Count",
                    kHeader + "SUBDIR       <DIR>        01-02-24   3:04a\r\n" + kAbc +
                        "AB       LZH   0 a-name-further-right.lzh\r\n" + kSummary,
                    "SUBDIR\r\nABC\r\nAB\r\n",
                    {"SUBDIR  .LZH", "ABC     .LZH", "AB      .LZH"}},
        ListingCase{"ShortLinesLeaveThePreviousNamesEnd",
                    kHeader + kLongName + "AB\r\n" + "X  \r\n" + kSummary,
                    "LONGNAME\r\nAB\r\nX\r\n",
                    {"LONGNAME.LZH", "AB.LZHME.LZH", "X  .LZHE.LZH"}},
        ListingCase{
            "OnlySpacesAreTrimmed",
            kHeader + " LEAD    LZH\r\n" + "A B      LZH\r\n" + "\tTAB    LZH\r\n" + kSummary,
            "LEAD\r\nA B\r\n\tTAB\r\n",
            {" LEAD   .LZH", "A B     .LZH", "\tTAB    .LZH"}},
        ListingCase{"NoSummaryLineReadsToTheEnd",
                    kHeader + kAbc + kX,
                    "ABC\r\nX\r\n",
                    {"ABC     .LZH", "X       .LZH"}},
        ListingCase{"NoSummaryAndNoLastLineEnd",
                    kHeader + kAbc + "X",
                    "ABC\r\nX\r\n",
                    {"ABC     .LZH", "X.LZH   .LZH"}},
        ListingCase{"FiveLines", kHeader, "", {}},
        ListingCase{"ThreeLines", "\r\n\r\nABC\r\n", "", {}},
        ListingCase{"EmptyListing", "", "", {}},
        ListingCase{"EmptyLineGivesAnEmptyName",
                    kHeader + kAbc + "\r\n" + kX + kSummary,
                    "ABC\r\n\r\nX\r\n",
                    {"ABC     .LZH", ".LZH    .LZH", "X       .LZH"}},
        ListingCase{"LinesOfNuls",
                    kHeader + std::string(12, '\0') + "\r\n" + "AB\0C\0\0\r\n"s + kSummary,
                    "\r\nABC\r\n",
                    {".LZH", "ABC.LZH"}},
        ListingCase{"LineOf100000Characters",
                    kHeader + std::string(100000, 'Z') + "\r\n" + kX + kSummary,
                    "ZZZZZZZZ\r\nX\r\n",
                    {"ZZZZZZZZ.LZH", "X       .LZH"}},
        ListingCase{"NoHeaderAtAll",
                    "A\r\nB\r\nC\r\nD\r\nE\r\nF\r\nG\r\n     7 file(s)\r\n",
                    "F\r\nG\r\n",
                    {"F.LZH", "G.LZH"}},
        // A name list left from before is no part of this run's: two runs' lists never mix.
        ListingCase{"AStaleNameListIsReplaced",
                    kHeader + kAbc + kSummary,
                    "ABC\r\n",
                    {"ABC     .LZH"},
                    "OLD\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The reader leaves both files open for the caller, so this test goes on using their numbers.
TEST_F(ListingReader, LeavesTheListingOpenJustAfterTheSummaryAndTheNameListOpenForAppending) {
  writeFile("qambit.seq", kHeader + kAbc + kSummary + kFree);
  readListing();
  // readLine drops the carriage return and line feed, so the expected text is two characters
  // shorter than the constant.
  EXPECT_EQ(readLine(listingFile), kFree.substr(0, kFree.size() - 2));
  writeLine(nameListFile, "MORE");
  closeAllFiles();
  EXPECT_EQ(readFile("qambit2.seq"), "ABC\r\nMORE\r\n");
}

// The key is scripted because a wait without one would make exitStatusOf fail the test and give
// -1. The empty directory shows that the listing is opened before the name list is created.
TEST_F(ListingReader, MissingListingEndsTheProgramBeforeTheNameListIsMade) {
  host.scriptKey(' ', 5000);
  EXPECT_EQ(exitStatusOf([] { readListing(); }), 1);
  EXPECT_TRUE(entryNames().empty());
}

}  // namespace
}  // namespace renamer
