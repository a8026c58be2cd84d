// The renamer's pair of lines for each archive, "lha x NAME FILE_ID.DIZ" then
// "REN FILE_ID.DIZ NAME.DIZ", in directories where a FILE_ID.DIZ is left over or appears from
// elsewhere: every description file ends up holding its own archive's description, or there
// is none. Each case lists the files before, the archives processed and the .DIZ files after
// with what they hold.

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "dos/command/command_interpreter.hpp"
#include "dos/host/host_files_testing.hpp"
#include "tests/support/scratch_directory.hpp"
#include "tests/support/test_data.hpp"

namespace dos {
namespace {

namespace fs = std::filesystem;
using namespace test_support;

const std::string kForeign = "put here by another program\r\n";

struct OwnershipCase {
  const char* name;
  std::map<std::string, std::string> archives;  // archive file name -> fixture
  std::vector<std::string> otherEntries;        // "name/" a directory, "name" a file
  std::vector<std::string> processed;           // base names, in the renamer's order
  // Runs between an archive's extraction and its rename: another process at work.
  std::function<void(const std::string& base)> betweenTheLines;
  std::map<std::string, std::string> dizFilesAfter;  // name -> content
  // The archives that got none, "ARCHIVE: reason; reason", in order.
  std::vector<std::string> undescribed;
};
void PrintTo(const OwnershipCase& c, std::ostream* out) {
  *out << c.name;
}

// Another program's FILE_ID.DIZ: a new file put in place of any there, or what is there
// written over.
void replaceWithForeign(const std::string&) {
  writeFile(".foreign", kForeign);
  fs::rename(".foreign", "FILE_ID.DIZ");
}
void writeOverWithForeign(const std::string&) {
  writeFile("FILE_ID.DIZ", kForeign);
}

const OwnershipCase kCases[] = {
    {"EveryArchiveItsOwn",
     {{"GAMES.LZH", "lh5-l1.lzh"}, {"TOOLS.LZH", "lh6-l2.lzh"}},
     {},
     {"GAMES", "TOOLS"},
     nullptr,
     {{"GAMES.DIZ", lzhDescription("lh5-l1")}, {"TOOLS.DIZ", lzhDescription("lh6-l2")}},
     {}},
    // AAA's rename fails (a directory has its name): its FILE_ID.DIZ stays, but NODESC, which
    // has no description, must not get it.
    {"LeftoverOfAFailedRename",
     {{"AAA.LZH", "lh5-l1.lzh"}, {"NODESC.LZH", "nodiz.lzh"}},
     {"AAA.DIZ/"},
     {"AAA", "NODESC"},
     nullptr,
     {{"FILE_ID.DIZ", lzhDescription("lh5-l1")}},
     {"NODESC.LZH: FILE_ID.DIZ not in archive",
      "AAA.LZH: FILE_ID.DIZ not renamed: Duplicate file name or file not found"}},
    // An archive named FILE_ID.LZH: its rename keeps FILE_ID.DIZ, which no later archive's
    // extraction may replace nor hand on.
    {"ArchiveNamedFileId",
     {{"FILE_ID.LZH", "lh6-l2.lzh"}, {"GAMES.LZH", "lh5-l1.lzh"}, {"NODESC.LZH", "nodiz.lzh"}},
     {},
     {"FILE_ID", "GAMES", "NODESC"},
     nullptr,
     {{"FILE_ID.DIZ", lzhDescription("lh6-l2")}, {"GAMES.DIZ", lzhDescription("lh5-l1")}},
     {"NODESC.LZH: FILE_ID.DIZ not in archive"}},
    {"ArchiveNamedFileIdLast",
     {{"GAMES.LZH", "lh5-l1.lzh"}, {"FILE_ID.LZH", "lh6-l2.lzh"}, {"TOOLS.LZH", "lh7-l1.lzh"}},
     {},
     {"GAMES", "FILE_ID", "TOOLS"},
     nullptr,
     {{"FILE_ID.DIZ", lzhDescription("lh6-l2")},
      {"GAMES.DIZ", lzhDescription("lh5-l1")},
      {"TOOLS.DIZ", lzhDescription("lh7-l1")}},
     {}},
    // Another program writes a FILE_ID.DIZ while an archive without one is processed: the next
    // extraction leaves it be, and its rename moves only its own member.
    {"AppearsAfterAnExtractionThatMadeNone",
     {{"NODESC.LZH", "nodiz.lzh"}, {"GAMES.LZH", "lh5-l1.lzh"}},
     {},
     {"NODESC", "GAMES"},
     [](const std::string& base) {
       if (base == "NODESC") replaceWithForeign(base);
     },
     {{"FILE_ID.DIZ", kForeign}, {"GAMES.DIZ", lzhDescription("lh5-l1")}},
     {"NODESC.LZH: FILE_ID.DIZ not in archive"}},
    // ... or puts one there, or writes one, before the rename: the member, which has no name
    // until its rename, is not touched, and the other program's file is left alone.
    {"PutThereBeforeTheRename",
     {{"GAMES.LZH", "lh5-l1.lzh"}},
     {},
     {"GAMES"},
     replaceWithForeign,
     {{"FILE_ID.DIZ", kForeign}, {"GAMES.DIZ", lzhDescription("lh5-l1")}},
     {}},
    {"WrittenBeforeTheRename",
     {{"GAMES.LZH", "lh5-l1.lzh"}},
     {},
     {"GAMES"},
     writeOverWithForeign,
     {{"FILE_ID.DIZ", kForeign}, {"GAMES.DIZ", lzhDescription("lh5-l1")}},
     {}},
    // A command between the lines gives the member its name; another program then replaces it,
    // or writes over it, before the rename.
    {"ReplacedBeforeTheRename",
     {{"GAMES.LZH", "lh5-l1.lzh"}},
     {},
     {"GAMES"},
     [](const std::string& base) {
       interpretCommand("dir *.lzh");
       replaceWithForeign(base);
     },
     {{"FILE_ID.DIZ", kForeign}},
     {"GAMES.LZH: FILE_ID.DIZ changed or removed by another program"}},
    {"WrittenOverBeforeTheRename",
     {{"GAMES.LZH", "lh5-l1.lzh"}},
     {},
     {"GAMES"},
     [](const std::string& base) {
       interpretCommand("dir *.lzh");
       writeOverWithForeign(base);
     },
     {{"FILE_ID.DIZ", kForeign}},
     {"GAMES.LZH: FILE_ID.DIZ changed or removed by another program"}},
    {"ThereBeforeTheRun",
     {{"NODESC.LZH", "nodiz.lzh"}, {"BROKEN.LZH", "baddata.lzh"}},
     {"FILE_ID.DIZ"},
     {"NODESC", "BROKEN"},
     nullptr,
     {{"FILE_ID.DIZ", "FILE_ID.DIZ"}},
     {"NODESC.LZH: FILE_ID.DIZ not in archive", "BROKEN.LZH: FILE_ID.DIZ: CRC error"}},
    // Another program's FILE_ID.DIZ there before the run is never replaced; the archive's own
    // member is named all the same.
    {"ThereBeforeTheRunAndAnArchiveWithADescription",
     {{"GAMES.LZH", "lh5-l1.lzh"}},
     {"FILE_ID.DIZ"},
     {"GAMES"},
     nullptr,
     {{"FILE_ID.DIZ", "FILE_ID.DIZ"}, {"GAMES.DIZ", lzhDescription("lh5-l1")}},
     {}},
    {"NoSuchArchive",
     {},
     {"FILE_ID.DIZ"},
     {"MISSING"},
     nullptr,
     {{"FILE_ID.DIZ", "FILE_ID.DIZ"}},
     {"MISSING.LZH: archive not found"}},
};

class DescriptionOwnership : public ScratchDirectoryTest,
                             public ::testing::WithParamInterface<OwnershipCase> {
 protected:
  void TearDown() override {
    takeArchiveOutcomes();
    ScratchDirectoryTest::TearDown();
  }
};

TEST_P(DescriptionOwnership, EachDescriptionFileHoldsItsOwnArchivesDescription) {
  const OwnershipCase& c = GetParam();
  for (const auto& [archive, fixture] : c.archives) fs::copy_file(lzhFixture(fixture), archive);
  makeEntries(c.otherEntries);

  for (const std::string& base : c.processed) {
    interpretCommand("lha x " + base + " FILE_ID.DIZ");
    if (c.betweenTheLines) c.betweenTheLines(base);
    interpretCommand("REN FILE_ID.DIZ " + base + ".DIZ");
  }

  std::map<std::string, std::string> dizFiles;
  for (const auto& entry : fs::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && name.ends_with(".DIZ")) dizFiles[name] = readFile(name);
    EXPECT_FALSE(name.starts_with(".")) << "left behind: " << name;
  }
  EXPECT_EQ(dizFiles, c.dizFilesAfter);

  std::vector<std::string> undescribed;
  for (const ArchiveOutcome& outcome : takeArchiveOutcomes()) {
    if (outcome.described) continue;
    std::string line = outcome.archiveName + ": ";
    for (std::size_t index = 0; index < outcome.reasons.size(); ++index) {
      line += (index == 0 ? "" : "; ") + outcome.reasons[index];
    }
    undescribed.push_back(line);
  }
  std::sort(undescribed.begin(), undescribed.end());
  std::vector<std::string> expected = c.undescribed;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(undescribed, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, DescriptionOwnership, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

class ProductRename : public ScratchDirectoryTest {
 protected:
  void SetUp() override {
    ScratchDirectoryTest::SetUp();
    fs::copy_file(lzhFixture("lh5-l1.lzh"), "GAMES.LZH");
  }
  void TearDown() override {
    takeArchiveOutcomes();
    ScratchDirectoryTest::TearDown();
  }
};

TEST_F(ProductRename, MovesTheFileOnceAndKeepsThePrintedLines) {
  EXPECT_EQ(interpretCommand("lha x GAMES FILE_ID.DIZ"),
            "Extracting FILE_ID.DIZ from GAMES.LZH ... OK\r\n");
  EXPECT_EQ(interpretCommand("REN FILE_ID.DIZ GAMES.DIZ"), "");
  writeFile("FILE_ID.DIZ", kForeign);
  EXPECT_EQ(interpretCommand("REN FILE_ID.DIZ OTHER.DIZ"),
            "Duplicate file name or file not found\r\n");
  EXPECT_EQ(readFile("GAMES.DIZ"), lzhDescription("lh5-l1"));
  EXPECT_EQ(readFile("FILE_ID.DIZ"), kForeign);
  EXPECT_FALSE(fs::exists("OTHER.DIZ"));
}

TEST_F(ProductRename, OtherRenamesAreNotAffected) {
  interpretCommand("lha x GAMES FILE_ID.DIZ");
  makeEntries({"A.LHA", "B.LHA"});
  EXPECT_EQ(interpretCommand("ren *.lha *.lzh"), "");
  EXPECT_TRUE(fs::exists("A.lzh") && fs::exists("B.lzh"));
  EXPECT_EQ(interpretCommand("REN FILE_ID.DIZ GAMES.DIZ"), "");
  EXPECT_EQ(readFile("GAMES.DIZ"), lzhDescription("lh5-l1"));
}

// Between the extraction and the rename the member has no name that another program can reach,
// whether or not a settled description has the name asked for: unnamed, or where the file
// system has no unnamed files, under the archiver's hidden name, which an abrupt end removes
// with the archiver's other files.
TEST_F(ProductRename, AHeldMemberDoesNotOutlastAnAbruptEnd) {
  fs::copy_file(lzhFixture("lh6-l2.lzh"), "FILE_ID.LZH");
  interpretCommand("lha x FILE_ID FILE_ID.DIZ");
  interpretCommand("REN FILE_ID.DIZ FILE_ID.DIZ");
  const auto hiddenNames = [] {
    std::vector<std::string> hidden;
    for (const auto& entry : fs::directory_iterator(".")) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with(".")) hidden.push_back(name);
    }
    return hidden;
  };
  for (const bool unnamedFiles : {true, false}) {
    host::refuseUnnamedFilesForTesting(!unnamedFiles);
    interpretCommand("lha x GAMES FILE_ID.DIZ");
    const std::vector<std::string> hidden = hiddenNames();
    host::refuseUnnamedFilesForTesting(false);
    if (unnamedFiles) {
      EXPECT_EQ(hidden, std::vector<std::string>{});
      continue;
    }
    ASSERT_EQ(hidden.size(), 1u) << "the member is not held under a name of its own";
    EXPECT_EQ(readFile(hidden.front()), lzhDescription("lh5-l1"));
    EXPECT_EQ(readFile("FILE_ID.DIZ"), lzhDescription("lh6-l2"));

    endCommandsNow();
    EXPECT_FALSE(fs::exists(hidden.front()));
  }
  EXPECT_EQ(readFile("FILE_ID.DIZ"), lzhDescription("lh6-l2"));
}

// A NUL cannot stand in a host name: a name cut at it would be another file's.
TEST_F(ProductRename, NamesWithANulAreRefused) {
  using namespace std::string_literals;
  const std::vector<std::string> before = describeEntries();
  for (const std::string& line : {"lha x GAMES FILE_ID.DIZ\0X"s, "lha x GAMES\0.LZH FILE_ID.DIZ"s,
                                  "ren GAMES.LZH A\0B"s, "del GAMES.LZH\0"s}) {
    EXPECT_EQ(interpretCommand(line), "Invalid file name\r\n");
  }
  EXPECT_EQ(describeEntries(), before);
}

}  // namespace
}  // namespace dos
