// "lha x ARCHIVE MEMBER...": names resolved by the PC's rules before the archiver sees them.

#include <filesystem>

#include "dos/command/command_interpreter.hpp"
#include "dos/command/current_directory.hpp"
#include "dos/command/lha_request.hpp"
#include "dos/host/host_files_testing.hpp"
#include "tests/support/scratch_directory.hpp"
#include "tests/support/test_data.hpp"

namespace dos {
namespace {

using namespace test_support;

using command::LhaRequest;
using command::resolveLhaRequest;

using LhaRequests = ScratchDirectoryTest;

LhaRequest resolve(const std::vector<std::string>& arguments) {
  return resolveLhaRequest(arguments, *command::currentDirectory().view);
}

TEST_F(LhaRequests, ArchiveWithoutExtensionGetsLzhAndItsHostName) {
  makeEntries({"games.lzh", "my game.lzh", "file_id.diz"});
  const LhaRequest byBase = resolve({"x", "GAMES", "FILE_ID.DIZ"});
  EXPECT_EQ(byBase.errorLine, "");
  EXPECT_EQ(byBase.archiveFileName, "games.lzh");
  ASSERT_EQ(byBase.members.size(), 1u);
  EXPECT_EQ(byBase.members[0].asked, "FILE_ID.DIZ");
  EXPECT_EQ(byBase.members[0].targetName, "file_id.diz");  // replaced under its own name

  EXPECT_EQ(resolve({"X", "MYGAME~1", "FILE_ID.DIZ"}).archiveFileName, "my game.lzh");
  EXPECT_EQ(resolve({"x", "my game.lzh", "FILE_ID.DIZ"}).archiveFileName, "my game.lzh");
}

TEST_F(LhaRequests, MissingArchiveAndMembersPassAsTyped) {
  makeEntries({"other.lha"});
  const LhaRequest request = resolve({"x", "GAMES", "FILE_ID.DIZ", "README.TXT"});
  EXPECT_EQ(request.errorLine, "");
  EXPECT_EQ(request.archiveFileName, "GAMES.LZH");
  ASSERT_EQ(request.members.size(), 2u);
  EXPECT_EQ(request.members[1].asked, "README.TXT");
  EXPECT_EQ(request.members[1].targetName, "README.TXT");
  EXPECT_EQ(resolve({"x", "OTHER.LHA", "A"}).archiveFileName, "other.lha");  // extension kept
}

TEST_F(LhaRequests, OtherFormsAreRefused) {
  EXPECT_EQ(resolve({"x", "games"}).errorLine, "Usage: lha x ARCHIVE MEMBER...");
  EXPECT_EQ(resolve({"e", "games", "FILE_ID.DIZ"}).errorLine, "Usage: lha x ARCHIVE MEMBER...");
  EXPECT_EQ(resolve({"x", "games", "../FILE_ID.DIZ"}).errorLine,
            "Invalid path: only names in the current directory");
  EXPECT_EQ(resolve({"x", "games", "*.DIZ"}).errorLine, "Invalid file name");
}

// These run the real archiver on a small archive made by a real one
// (tests/fixtures/command/make_fixtures.sh).
constexpr const char* kDescription =
    "GAMES: a game of skill\r\nGAMES: a game of skill\r\nGAMES: a game of skill\r\n";

class LhaExtraction : public ScratchDirectoryTest {
 protected:
  void SetUp() override {
    ScratchDirectoryTest::SetUp();
    std::filesystem::copy_file(fixturePath("command/games.lzh"), "games.lzh");
  }
};

// The rename that follows the extraction gives the member its new name directly: no
// FILE_ID.DIZ stands between the two lines for another program to replace or write over. So it
// is by each way the member can be held: an unnamed file linked by its descriptor or, where the
// system refuses that, by its /proc name; a file under the archiver's hidden name where the file
// system has no unnamed files.
TEST_F(LhaExtraction, RenamerLinesExtractAndRenameTheDescription) {
  struct Way {
    bool unnamedFiles;
    bool descriptorLinks;
    std::size_t hiddenBetweenTheLines;
  };
  for (const Way way : {Way{true, true, 0}, Way{true, false, 0}, Way{false, true, 1}}) {
    host::refuseUnnamedFilesForTesting(!way.unnamedFiles);
    host::refuseDescriptorLinksForTesting(!way.descriptorLinks);
    interpretCommand("lha x GAMES FILE_ID.DIZ");
    const std::vector<std::string> between = describeEntries();
    EXPECT_EQ(interpretCommand("REN FILE_ID.DIZ GAMES.DIZ"), "");
    host::refuseUnnamedFilesForTesting(false);
    host::refuseDescriptorLinksForTesting(false);
    ASSERT_EQ(between.size(), 1 + way.hiddenBetweenTheLines) << way.unnamedFiles;
    EXPECT_EQ(between.back(), "games.lzh (new)");
    EXPECT_EQ(readFile("GAMES.DIZ"), kDescription);
    EXPECT_EQ(describeEntries(), (std::vector<std::string>{"GAMES.DIZ (new)", "games.lzh (new)"}));
    std::filesystem::remove("GAMES.DIZ");
  }
}

// Any other command, and a rename that cannot give the member its new name, finds it under the
// name asked for, as the extraction made it.
TEST_F(LhaExtraction, AnyOtherCommandFindsTheMemberUnderTheNameAskedFor) {
  struct NextLine {
    const char* line;
    const char* printedPart;  // a part of what it printed
    bool memberStays;         // FILE_ID.DIZ holds the member afterwards
    // "REN FILE_ID.DIZ LATER.DIZ" afterwards moves it: not once a rename has used it up.
    bool laterRenameMoves;
  };
  const NextLine kCases[] = {
      {"dir FILE_ID.DIZ", "FILE_ID  DIZ", true, true},
      {"del FILE_ID.DIZ", "", false, false},
      {"ren OTHER.TXT OTHER.BAK", "", true, true},
      {"REN FILE_ID.DIZ GAMES.LZH", "Duplicate file name or file not found", true, false},
      {"lha x GAMES NOSUCH.TXT", "NOSUCH.TXT not in archive", true, true},
  };
  for (const NextLine& next : kCases) {
    writeFile("OTHER.TXT", "other");
    interpretCommand("lha x GAMES FILE_ID.DIZ");
    EXPECT_NE(interpretCommand(next.line).find(next.printedPart), std::string::npos) << next.line;
    if (next.memberStays) {
      EXPECT_EQ(readFile("FILE_ID.DIZ"), kDescription) << next.line;
    } else {
      EXPECT_FALSE(std::filesystem::exists("FILE_ID.DIZ")) << next.line;
    }
    EXPECT_EQ(interpretCommand("REN FILE_ID.DIZ LATER.DIZ"),
              next.laterRenameMoves ? "" : "Duplicate file name or file not found\r\n")
        << next.line;
    EXPECT_EQ(std::filesystem::exists("LATER.DIZ"), next.laterRenameMoves) << next.line;
    for (const char* made : {"FILE_ID.DIZ", "LATER.DIZ", "OTHER.TXT", "OTHER.BAK"}) {
      std::filesystem::remove(made);
    }
  }
}

TEST_F(LhaExtraction, ArchiveByAliasAndAnExistingFileOfTheMembersNameKept) {
  std::filesystem::rename("games.lzh", "my game.lzh");
  writeFile("file_id.diz", "old");
  EXPECT_EQ(interpretCommand("lha x MYGAME~1 FILE_ID.DIZ"),
            "Extracting FILE_ID.DIZ from my game.lzh ... OK\r\n");
  EXPECT_EQ(readFile("file_id.diz"), "old");
  EXPECT_FALSE(std::filesystem::exists("FILE_ID.DIZ") &&
               !std::filesystem::equivalent("FILE_ID.DIZ", "file_id.diz"));
  EXPECT_EQ(interpretCommand("REN FILE_ID.DIZ GAMES.DIZ"), "");
  EXPECT_EQ(readFile("GAMES.DIZ"), kDescription);
  EXPECT_EQ(readFile("file_id.diz"), "old");
}

TEST_F(LhaExtraction, MissingArchiveIsReportedAndNothingMade) {
  const std::string printed = interpretCommand("lha x NOSUCH FILE_ID.DIZ");
  EXPECT_FALSE(printed.empty());
  EXPECT_TRUE(printed.ends_with("\r\n"));
  EXPECT_FALSE(std::filesystem::exists("FILE_ID.DIZ"));
}

}  // namespace
}  // namespace dos
