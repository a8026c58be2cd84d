// The renamer's own lines run over a directory of names that a PC could never hold: each archive
// is reached through its listed short name, and no name changes what a line does.

#include <set>

#include "dos/command/command_interpreter.hpp"
#include "dos/command/current_directory.hpp"
#include "dos/command/lha_request.hpp"
#include "tests/support/printed_lines.hpp"
#include "tests/support/scratch_directory.hpp"

namespace dos {
namespace {

using namespace test_support;

const std::vector<std::string> kHostileArchives = {
    "my game.lzh", "a;b.lzh",   "x>y.lzh",     "\"q\".lzh",         "caf\xc3\xa9.lzh",
    "games.lzh",   "GAMES.LZH", "$HOME.lzh",   "FILE_ID.DIZ x.lzh", "-rf.lzh",
    "a|b.lzh",     "a<b.lzh",   "\x1b[2J.lzh", "tab\there.lzh",     "del *.lzh",
};

// Base names in columns 1-8 of the listing's entry lines, as the renamer reads them.
std::vector<std::string> listedBaseNames(const std::string& listing) {
  std::vector<std::string> bases;
  const std::vector<std::string> lines = printedLines(listing);
  for (std::size_t i = 5; i < lines.size() && lines[i].find("file(s)") == std::string::npos; ++i) {
    std::string base = lines[i].substr(0, 8);
    base.erase(base.find_last_not_of(' ') + 1);
    bases.push_back(base);
  }
  return bases;
}

using HostileNames = ScratchDirectoryTest;

TEST_F(HostileNames, ListedNamesReachEachArchiveOnceAndLinesStayIntact) {
  makeEntries(kHostileArchives);
  makeEntries({"keep.txt"});
  ASSERT_EQ(interpretCommand("dir *.lzh>qambit.seq"), "");

  const std::vector<std::string> bases = listedBaseNames(readFile("qambit.seq"));
  ASSERT_EQ(bases.size(), kHostileArchives.size());
  std::set<std::string> reached;
  for (const std::string& base : bases) {
    for (char c : base) {
      EXPECT_TRUE(c > ' ' && c < 0x7f && c != '"' && c != '>' && c != '<' && c != '|')
          << "listed base " << base;
    }
    const command::LhaRequest request =
        command::resolveLhaRequest({"x", base, "FILE_ID.DIZ"}, *command::currentDirectory().view);
    EXPECT_EQ(request.errorLine, "");
    reached.insert(request.archiveFileName);

    writeFile("FILE_ID.DIZ", "FILE_ID.DIZ");
    EXPECT_EQ(interpretCommand("REN FILE_ID.DIZ " + base + ".DIZ"), "") << base;
    EXPECT_EQ(readFile(base + ".DIZ"), "FILE_ID.DIZ") << base;
  }
  EXPECT_EQ(reached, std::set<std::string>(kHostileArchives.begin(), kHostileArchives.end()));

  EXPECT_EQ(interpretCommand("del *.diz"), "");
  std::vector<std::string> expected = kHostileArchives;
  expected.push_back("keep.txt");
  expected.push_back("qambit.seq (new)");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(describeEntries(), expected);
}

}  // namespace
}  // namespace dos
