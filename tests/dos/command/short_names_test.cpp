// Short names and wildcard matching, on host names that a PC could never hold.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "dos/command/directory_view.hpp"
#include "dos/command/wildcards.hpp"
#include "dos/dos_names.hpp"

namespace dos::command {
namespace {

// One case is a whole directory, since an alias depends on the other names present. shortNames[i]
// is the name expected for hostNames[i], and hostNames may not be empty because the failure
// message prints its front.
struct ShortNameCase {
  std::vector<std::string> hostNames;
  std::vector<std::string> shortNames;
};

// An alias is the upper-cased base without its unusable characters, cut to make room for "~N",
// plus at most three letters of the last extension: "my game.lzh" gives MYGAME and then
// MYGAME~1.LZH. In the last case GAMES~1.LZH is a host name, so the numbers for GAMES start at 2.
// The two names spelling GAMES~1 clash with each other as well, and their six-letter prefix
// "GAMES~" gives GAMES~~1 and GAMES~~2.
TEST(ShortNames, KeepValidUniqueNamesAndAliasTheRest) {
  const ShortNameCase cases[] = {
      {{"GAMES.LZH", "games2.lzh", "README", "$money.txt", "it's.lzh"},
       {"GAMES.LZH", "games2.lzh", "README", "$money.txt", "it's.lzh"}},
      {{"my game.lzh"}, {"MYGAME~1.LZH"}},
      {{"verylongname.lzh"}, {"VERYLO~1.LZH"}},
      {{"page.html"}, {"PAGE~1.HTM"}},
      {{"archive.tar.gz"}, {"ARCHIV~1.GZ"}},
      {{"a;b.txt"}, {"AB~1.TXT"}},
      {{"\"q\".lzh"}, {"Q~1.LZH"}},
      {{"x>y.lzh"}, {"XY~1.LZH"}},
      {{"caf\xc3\xa9.lzh"}, {"CAF~1.LZH"}},
      {{".bashrc"}, {"~1.BAS"}},
      {{"trail."}, {"TRAIL~1"}},
      {{"*.lzh"}, {"~1.LZH"}},
      // Two names equal but for case both get aliases, numbered in host-name order.
      {{"games.lzh", "GAMES.LZH"}, {"GAMES~2.LZH", "GAMES~1.LZH"}},
      // An alias never takes a short name that a file holds already.
      {{"my game.lzh", "MYGAME~1.LZH"}, {"MYGAME~2.LZH", "MYGAME~1.LZH"}},
      // Nor a host name, even of a file that has an alias itself.
      {{"games.lzh", "GAMES.LZH", "GAMES~1.LZH", "games~1.lzh"},
       {"GAMES~3.LZH", "GAMES~2.LZH", "GAMES~~1.LZH", "GAMES~~2.LZH"}},
  };
  for (const ShortNameCase& names : cases) {
    EXPECT_EQ(assignShortNames(names.hostNames), names.shortNames) << names.hostNames.front();
  }
}

TEST(ShortNames, NumbersPastNineShortenThePrefix) {
  std::vector<std::string> hostNames;
  // Counting from 101 keeps all the numbers three digits wide, so order by name and order by
  // number agree and index i gets alias i + 1.
  for (int i = 1; i <= 11; ++i) hostNames.push_back("longname " + std::to_string(100 + i) + ".txt");
  const std::vector<std::string> shortNames = assignShortNames(hostNames);
  EXPECT_EQ(shortNames[0], "LONGNA~1.TXT");
  EXPECT_EQ(shortNames[8], "LONGNA~9.TXT");
  // The base holds eight characters: "~9" leaves six for the prefix, "~10" only five, so LONGNA
  // becomes LONGN.
  EXPECT_EQ(shortNames[9], "LONGN~10.TXT");
  EXPECT_EQ(shortNames[10], "LONGN~11.TXT");
}

// The exact aliases are left open here; what must hold for each is a valid form, no clash with
// another, and no character that would split or redirect a typed command.
TEST(ShortNames, AliasesOfHostileNamesAreUniqueTypableShortNames) {
  const std::vector<std::string> hostNames = {
      "a b.lzh",
      "a  b.lzh",
      "A B.LZH",
      "x.lzh>evil.txt",
      "x;rm -rf.lzh",
      "$(reboot).lzh",
      "`id`.lzh",
      "'q'.lzh",
      "\"q\".lzh",
      "a|b.lzh",
      "a<b.lzh",
      "tab\there.lzh",
      "\x1b[2J.lzh",
      "\xff\xfe.lzh",
      "caf\xc3\xa9.lzh",
      "..lzh",
      "...",
      "a.b.c.d",
      "-rf",
      "FILE_ID.DIZ GAMES.DIZ",
  };
  std::set<std::string> seen;
  for (const std::string& shortName : assignShortNames(hostNames)) {
    EXPECT_TRUE(isValidShortName(shortName)) << shortName;
    // Upper-casing first makes two names that differ only in case count as a clash, as they would
    // on a PC.
    EXPECT_TRUE(seen.insert(upperAscii(shortName)).second) << "taken twice: " << shortName;
    EXPECT_EQ(shortName.find_first_of(" <>|/\\\"\t"), std::string::npos) << shortName;
  }
}

struct MatchCase {
  const char* pattern;
  const char* shortName;
  bool matches;
};

// A pattern without a dot asks for an empty extension, so "*" misses A.TXT while "*.*" still takes
// GAMES. A "?" may stand for no character at the end of a part, as in "*.?" on README, but four of
// them cannot cover the five letters of GAMES. Letters after a "*" count too: "G*X" fails on
// GAMES.
TEST(Wildcards, ApplyToBaseAndExtensionSeparately) {
  const MatchCase cases[] = {
      {"*.lzh", "GAMES.LZH", true},
      {"*.lzh", "games.lzh", true},
      {"*.lzh", "GAMESLZH", false},
      {"*.lzh", "GAMES", false},
      {"*.*", "GAMES", true},
      {"*", "GAMES", true},
      {"*", "A.TXT", false},
      {"*.", "README", true},
      {"*.?", "README", true},
      {"?????.lzh", "GAMES.LZH", true},
      {"????.lzh", "GAMES.LZH", false},
      {"G*S.LZH", "GAMES.LZH", true},
      {"G*X.LZH", "GAMES.LZH", false},
      {"*.l?h", "GAMES.LHA", false},
      {"QAMBIT.SEQ", "qambit.seq", true},
      {"*.seq", "QAMBIT2.SEQ", true},
  };
  for (const MatchCase& match : cases) {
    EXPECT_EQ(matchesPattern(match.pattern, match.shortName), match.matches)
        << match.pattern << " on " << match.shortName;
  }
}

// The names are collected first and assigned together, because aliases are numbered against the
// whole directory.
DirectoryView viewOf(const std::vector<std::string>& hostNames) {
  DirectoryView view;
  std::vector<NamedKind> entries;
  for (const std::string& hostName : hostNames) entries.push_back({hostName});
  view.assign(entries);
  return view;
}

// Keeps the order in which selectEntries returns the entries, and the tests compare that order
// too.
std::vector<std::string> selectedHostNames(const DirectoryView& view, const char* pattern) {
  std::vector<std::string> names;
  for (const DirectoryEntry& entry : selectEntries(view, pattern)) names.push_back(entry.hostName);
  return names;
}

// GAMES.LZH2 and page.html have aliases ending in .LZH and .HTM, yet the three-letter patterns
// must pass them over, or a delete of *.lzh would take a file whose real extension is longer.
TEST(Wildcards, AliasExtensionCutToThreeDoesNotWidenAPattern) {
  const DirectoryView view = viewOf({"GAMES.LZH2", "games.lzh", "my game.lzh", "page.html"});
  EXPECT_EQ(selectedHostNames(view, "*.lzh"),
            (std::vector<std::string>{"games.lzh", "my game.lzh"}));
  EXPECT_EQ(selectedHostNames(view, "*.htm"), std::vector<std::string>{});
  EXPECT_EQ(selectedHostNames(view, "*.htm?"), std::vector<std::string>{"page.html"});
}

struct FillCase {
  const char* target;
  const char* hostName;
  const char* newName;
};

// Parts split at the last dot, so archive.tar.lha has the base archive.tar. A "?" takes the
// character at its own position: "x?" on abc gives x, then b, and drops the c. A "*" copies what
// is left of the part, and text after it is appended, so "*_old" on data gives data_old.
TEST(Wildcards, RenameTargetFilledFromHostNameParts) {
  const FillCase cases[] = {
      {"*.lzh", "my game.lha", "my game.lzh"},
      {"*.lzh", "GAMES.LHA", "GAMES.lzh"},
      {"*.lzh", "archive.tar.lha", "archive.tar.lzh"},
      {"x?.dat", "abc.txt", "xb.dat"},
      {"*.*", "a.txt", "a.txt"},
      {"*", "a.txt", "a"},
      {"*.", "a.txt", "a"},
      {"GAMES.DIZ", "FILE_ID.DIZ", "GAMES.DIZ"},
      {"*.lzh", ".lha", ".lzh"},
      {"*_old.*", "data.txt", "data_old.txt"},
  };
  for (const FillCase& fill : cases) {
    EXPECT_EQ(fillWildcards(fill.target, fill.hostName), fill.newName)
        << fill.target << " from " << fill.hostName;
  }
}

}  // namespace
}  // namespace dos::command
