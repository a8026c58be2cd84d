// The archive processing: for each name the extraction and the rename, shown as a log that runs
// up the text screen, then the clean-up command and the closing banner.

#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "renamer/platform/screen.hpp"
#include "renamer/platform/text_files.hpp"
#include "renamer/stages.hpp"
#include "renamer/work_files.hpp"
#include "renamer_test_support.hpp"

namespace renamer {
namespace {

using testing_support::copyFixture;
using testing_support::entryNames;
using testing_support::lzhDescription;
using testing_support::readFile;
using testing_support::RenamerTest;
using testing_support::trimmedRow;
using testing_support::writeFile;
using Names = std::vector<std::string>;

// trimmedRow keeps leading blanks, so the space in front is part of the text to match. prepare()
// also relies on this heading to tell the log from the banner screen.
const std::string kProcessing = " Processing..LHA files!";
const std::string kBannerStart = "Quenmark 94' (555) 010-0199.  ";

class ArchiveProcessing : public RenamerTest {
 protected:
  // The state the confirmation page leaves: graphic screen, work files, name list open.
  void prepare(const Names& names) {
    std::string list;
    // Each name ends in CR LF, so no names at all give an empty file, while an empty name still
    // gives a line of its own.
    for (const std::string& name : names) list += name + "\r\n";
    writeFile("qambit.seq", "the listing\r\n");
    writeFile("qambit2.seq", list);
    setScreenMode(ScreenMode::graphic);
    nameListFile = openForReading(kNameListReadName);
    // The log as it stood just before the screen was cleared for the banner.
    host.onDamage = [this] {
      // Each damage report on the text screen overwrites `log` while the heading stands on one of
      // rows 1 to 24. Once the screen is cleared, or the heading has scrolled off, no row matches
      // and the last copy stays.
      if (machine.mode() != pc::VideoMode::text) return;
      for (int row = 1; row <= 24; ++row) {
        if (trimmedRow(machine.text, row) == kProcessing) {
          log = machine.text;
          return;
        }
      }
    };
  }

  // The log's non-blank rows, top to bottom.
  Names logLines() const {
    Names lines;
    // Without a captured log the result is empty, so a comparison with expected lines fails
    // instead of reading an empty optional.
    if (!log) return lines;
    for (int row = 1; row <= 25; ++row) {
      const std::string line = trimmedRow(*log, row);
      if (!line.empty()) lines.push_back(line);
    }
    return lines;
  }
  // The lines the processing itself prints: commands and renaming messages.
  Names ownLines() const {
    Names own;
    for (const std::string& line : logLines()) {
      // The two commands start in column 1, but the renaming message is indented by 29 blanks and
      // so is looked for anywhere in the row. The heading and the archiver's own reports fall
      // through.
      if (line.starts_with("lha x ") || line.starts_with("REN ") ||
          line.find("Renaming:") != std::string::npos) {
        own.push_back(line);
      }
    }
    return own;
  }

  // Checks the screen as processArchives() leaves it: the banner on row 23 with blank rows around
  // it, and the cursor at the start of the row below.
  void expectBanner() const {
    const pc::TextScreen& text = machine.text;
    EXPECT_EQ(machine.mode(), pc::VideoMode::text);
    for (int row : {1, 2, 10, 22, 24, 25}) EXPECT_EQ(trimmedRow(text, row), "") << "row " << row;
    const std::string banner = trimmedRow(text, 23);
    EXPECT_EQ(banner.size(), 75u) << banner;
    EXPECT_TRUE(banner.starts_with(kBannerStart)) << banner;
    // The blanks between the banner's words count too: all 75 cells must carry the same attribute.
    for (int column = 1; column <= 75; ++column) {
      EXPECT_EQ(text.at(column, 23).attribute, pc::makeAttribute(14, 0, true))
          << "column " << column;
    }
    EXPECT_EQ(text.cursorRow(), 24);
    EXPECT_EQ(text.cursorColumn(), 1);
  }

  // Filled by the handler that prepare() installs and empty until the heading has been seen, so it
  // is read after processArchives() has run.
  std::optional<pc::TextScreen> log;
};

// The three lines in the order they are printed. "ABC" gives "lha x ABC FILE_ID.DIZ", the indented
// message and "REN FILE_ID.DIZ ABC.DIZ"; an empty name leaves two blanks after the x and a target
// of just ".DIZ".
Names commandsFor(const std::string& name) {
  return {"lha x " + name + " FILE_ID.DIZ",
          std::string(29, ' ') + "Renaming: FILE_ID.DIZ to " + name + ".DIZ",
          "REN FILE_ID.DIZ " + name + ".DIZ"};
}

Names joined(std::initializer_list<Names> parts) {
  Names all;
  for (const Names& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST_F(ArchiveProcessing, ExtractsAndRenamesEachDescriptionThenCleansUpAndShowsTheBanner) {
  copyFixture("lh5-l0.lzh", "ABC.lzh");
  copyFixture("lower.lzh", "X.lzh");  // member stored as file_id.diz
  // The clean-up takes this file along with the two work files, as the directory check below
  // shows, but leaves the folder whose name also ends in .seq.
  writeFile("OTHER.SEQ", "not ours");
  writeFile("keep.txt", "kept");
  ASSERT_EQ(mkdir("folder.seq", 0755), 0);
  prepare({"ABC", "X"});
  // Moves the open list past "ABC". Both names are still expected in the log, so the processing
  // has to start again from the first one.
  readLine(nameListFile);  // what the confirmation page read does not count

  processArchives();

  EXPECT_EQ(ownLines(), joined({commandsFor("ABC"), commandsFor("X")}));
  const Names lines = logLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), kProcessing);
  // The archiver reports each extraction, between its command and the renaming message.
  for (const std::string name : {"ABC", "X"}) {
    const auto command = std::find(lines.begin(), lines.end(), commandsFor(name)[0]);
    const auto renaming = std::find(lines.begin(), lines.end(), commandsFor(name)[1]);
    // Neighbouring lines are 1 apart, so a distance above 1 means at least one line stands between
    // the command and the message.
    EXPECT_GT(renaming - command, 1) << name;
  }
  // Reading through `log` is possible here because the ASSERT above ends the test when nothing was
  // captured.
  EXPECT_EQ(trimmedRow(*log, 24), "");

  EXPECT_EQ(readFile("ABC.DIZ"), lzhDescription("lh5-l0"));
  EXPECT_EQ(readFile("X.DIZ"), lzhDescription("lower"));
  EXPECT_EQ(entryNames(),
            (Names{"ABC.DIZ", "ABC.lzh", "X.DIZ", "X.lzh", "folder.seq", "keep.txt"}));
  expectBanner();
  EXPECT_TRUE(atEndOfFile(nameListFile));  // still open, at its end
}

TEST_F(ArchiveProcessing, EmptyNameListRunsOnlyTheCleanUpAndTheBanner) {
  copyFixture("lh5-l0.lzh", "ABC.lzh");
  prepare({});
  processArchives();
  EXPECT_EQ(logLines(), Names{kProcessing});
  // With no names the archive stays unopened, and the listing files written by prepare() are gone.
  EXPECT_EQ(entryNames(), Names{"ABC.lzh"});
  expectBanner();
}

// The confirmation page shows 80 names; 85 make sure the processing does not stop there. The
// results are checked by file, since the heading that triggers the log capture does not survive
// that much scrolling.
TEST_F(ArchiveProcessing, EveryNameIsProcessedAlsoBeyondTheFirstPage) {
  Names names;
  for (int number = 1; number <= 85; ++number) {
    // Adding 100 and dropping the first digit pads to two places: 1 becomes 101 and then "N01", 85
    // becomes 185 and then "N85".
    names.push_back(std::string("N").append(std::to_string(100 + number).substr(1)));
    copyFixture("lh6-l2.lzh", names.back() + ".lzh");
  }
  prepare(names);
  processArchives();
  for (const std::string& name : names) {
    EXPECT_EQ(readFile(name + ".DIZ"), lzhDescription("lh6-l2")) << name;
  }
  // 85 archives and 85 descriptions make 170 entries, which leaves no room for a work file.
  EXPECT_EQ(entryNames().size(), 2 * names.size());
  expectBanner();
}

TEST_F(ArchiveProcessing, EmptyNameRunsItsCommandsAndTheNextNameStillWorks) {
  copyFixture("lh5-l0.lzh", "ABC.lzh");
  copyFixture("lh7-l1.lzh", "X.lzh");
  prepare({"ABC", "", "X"});
  processArchives();
  // An empty line in the list is not its end: its three lines are printed as well, and X follows.
  EXPECT_EQ(ownLines(), joined({commandsFor("ABC"), commandsFor(""), commandsFor("X")}));
  EXPECT_EQ(readFile("ABC.DIZ"), lzhDescription("lh5-l0"));
  EXPECT_EQ(readFile("X.DIZ"), lzhDescription("lh7-l1"));
  EXPECT_EQ(entryNames(), (Names{"ABC.DIZ", "ABC.lzh", "X.DIZ", "X.lzh"}));
  expectBanner();
}

// An archive that yields no description: the loop goes on with the next name.
struct UnusableCase {
  // Becomes part of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  const char* fixture;  // nullptr: no archive of that name at all
};
// GoogleTest finds this by argument type and prints the case by name; without it a failure would
// show the struct's raw bytes.
void PrintTo(const UnusableCase& c, std::ostream* out) {
  *out << c.name;
}

class UnusableArchive : public ArchiveProcessing,
                        public ::testing::WithParamInterface<UnusableCase> {};

// BAD stands between two good archives, so a failure that stopped the loop would show as a missing
// X.DIZ, and one that left a partial file behind as an extra entry.
TEST_P(UnusableArchive, GetsNoDescriptionAndTheNextArchiveIsProcessed) {
  copyFixture("lh6-l1.lzh", "ABC.lzh");
  copyFixture("lh7-l0.lzh", "X.lzh");
  Names expectedFiles = {"ABC.DIZ", "ABC.lzh", "X.DIZ", "X.lzh"};
  if (GetParam().fixture != nullptr) {
    copyFixture(GetParam().fixture, "BAD.lzh");
    expectedFiles.push_back("BAD.lzh");
    // entryNames() is compared in sorted order, and BAD.lzh belongs between ABC.lzh and X.DIZ
    // rather than at the end.
    std::sort(expectedFiles.begin(), expectedFiles.end());
  }
  prepare({"ABC", "BAD", "X"});
  processArchives();
  // The log does not depend on success: BAD gets its renaming message and REN line although there
  // is nothing to rename.
  EXPECT_EQ(ownLines(), joined({commandsFor("ABC"), commandsFor("BAD"), commandsFor("X")}));
  EXPECT_EQ(readFile("ABC.DIZ"), lzhDescription("lh6-l1"));
  EXPECT_EQ(readFile("X.DIZ"), lzhDescription("lh7-l0"));
  EXPECT_EQ(entryNames(), expectedFiles);
  expectBanner();
}

INSTANTIATE_TEST_SUITE_P(Cases, UnusableArchive,
                         testing::Values(UnusableCase{"WithoutTheMember", "nodiz.lzh"},
                                         UnusableCase{"MemberOnlyInAFolder", "infolder-l2.lzh"},
                                         UnusableCase{"TruncatedData", "truncated.lzh"},
                                         UnusableCase{"CutHeader", "cutheader.lzh"},
                                         UnusableCase{"DamagedData", "baddata.lzh"},
                                         UnusableCase{"WrongCrc", "badcrc.lzh"},
                                         UnusableCase{"NotAnArchive", "notarc.lzh"},
                                         UnusableCase{"Missing", nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace renamer
