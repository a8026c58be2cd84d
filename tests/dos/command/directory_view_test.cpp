// The directory view kept between commands: short names stay unique as entries come and go one by
// one, changes made behind the interpreter's back are seen, its own changes keep lookups right
// without reading the directory again, and an entry that is stale acts as a missing file.

#include "dos/command/directory_view.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <random>
#include <set>

#include "dos/command/command_interpreter.hpp"
#include "dos/command/current_directory.hpp"
#include "dos/command/current_directory_testing.hpp"
#include "dos/command/directory_watch.hpp"
#include "tests/support/printed_lines.hpp"
#include "tests/support/scratch_directory.hpp"
#include "tests/support/test_data.hpp"

namespace dos {
namespace {

using namespace test_support;

using command::DirectoryEntry;
using command::DirectoryView;
using command::EntryKind;

std::map<std::string, std::string> shortNamesOf(const DirectoryView& view) {
  std::map<std::string, std::string> shortNames;
  for (const DirectoryEntry& entry :
       view.entriesWhere([](std::string_view, std::string_view) { return true; })) {
    shortNames.emplace(entry.hostName, entry.shortName);
  }
  return shortNames;
}

// Every short name is a typable 8.3 name that means one entry only, and each entry is found by
// both of its names.
void expectNamesMeanOneEntry(const DirectoryView& view, const std::string& step) {
  const std::map<std::string, std::string> shortNames = shortNamesOf(view);
  std::map<std::string, std::string> ownerOfUpperName;  // upper host or short name -> host name
  for (const auto& [hostName, shortName] : shortNames) {
    EXPECT_TRUE(isValidShortName(shortName)) << step << ": " << shortName;
    const auto [holder, added] = ownerOfUpperName.emplace(upperAscii(shortName), hostName);
    EXPECT_TRUE(added) << step << ": " << shortName << " of " << hostName << " is also "
                       << holder->second << "'s";
  }
  for (const auto& [hostName, shortName] : shortNames) {
    const auto holder = ownerOfUpperName.find(upperAscii(hostName));
    EXPECT_TRUE(holder == ownerOfUpperName.end() || holder->second == hostName)
        << step << ": host name " << hostName << " is the short name of " << holder->second;
    const std::vector<DirectoryEntry> byHost = view.findByName(hostName);
    ASSERT_EQ(byHost.size(), 1u) << step << ": " << hostName;
    EXPECT_EQ(byHost.front().shortName, shortName) << step;
    bool foundByShortName = false;
    for (const DirectoryEntry& entry : view.findByName(shortName)) {
      foundByShortName = foundByShortName || entry.hostName == hostName;
    }
    EXPECT_TRUE(foundByShortName) << step << ": " << shortName;
  }
}

TEST(DirectoryView, NamesStayUniqueAndStableAsEntriesComeAndGo) {
  // Names that collide in every way: case twins, long names with one prefix, names equal to
  // aliases the others get, names that are not valid short names.
  const std::vector<std::string> pool = {
      "games.lzh",     "GAMES.LZH",     "Games.Lzh",    "GAMES~1.LZH",   "games~2.lzh",
      "my game.lzh",   "MYGAME~1.LZH",  "mygame~2.lzh", "my  game.lzh",  "MY GAME.LZH",
      "longname1.txt", "longname2.txt", "LONGNA~1.TXT", "longna~10.txt", "LONGN~11.TXT",
      "a b",           "A~1",           "ab",           ".bashrc",       "~1.BAS",
      "x.tar.gz",      "X~1.GZ",        "x.gz",         "README",        "readme"};
  std::mt19937 random(20240611);
  DirectoryView view;
  view.assign({{"games.lzh"}, {"my game.lzh"}, {"longname1.txt"}});
  for (int step = 0; step < 3000; ++step) {
    const std::string& name = pool[random() % pool.size()];
    const std::map<std::string, std::string> before = shortNamesOf(view);
    const bool adding = !before.contains(name) && random() % 3 != 0;
    const std::string what =
        (adding ? "put " : "remove ") + name + " at step " + std::to_string(step);
    if (adding) {
      view.put(name, EntryKind::file);
    } else {
      view.remove(name);
    }
    expectNamesMeanOneEntry(view, what);
    if (::testing::Test::HasFailure()) return;

    // Only the entry that held the new name as its short name, in some case, may have changed.
    const std::map<std::string, std::string> after = shortNamesOf(view);
    for (const auto& [hostName, shortName] : before) {
      if (hostName == name || !after.contains(hostName)) continue;
      if (adding && upperAscii(shortName) == upperAscii(name)) continue;
      EXPECT_EQ(after.at(hostName), shortName) << what << ": " << hostName << " changed";
    }
  }
}

struct DisplacementCase {
  const char* name;
  std::vector<std::string> before;
  std::string added;
  std::map<std::string, std::string> shortNames;  // host name -> short name afterwards
};

TEST(DirectoryView, ANewNameTakesItsShortNameFromWhoeverHeldIt) {
  const DisplacementCase cases[] = {
      {"AliasEqualToTheNewName",
       {"my game.lzh"},
       "MYGAME~1.LZH",
       {{"MYGAME~1.LZH", "MYGAME~1.LZH"}, {"my game.lzh", "MYGAME~2.LZH"}}},
      {"CaseTwinOfAFileThatKeptItsName",
       {"games.lzh"},
       "GAMES.LZH",
       {{"GAMES.LZH", "GAMES~2.LZH"}, {"games.lzh", "GAMES~1.LZH"}}},
      {"NoOneHoldsIt",
       {"my game.lzh", "games.lzh"},
       "my game!.lzh",
       {{"games.lzh", "games.lzh"},
        {"my game!.lzh", "MYGAME~2.LZH"},
        {"my game.lzh", "MYGAME~1.LZH"}}},
  };
  for (const DisplacementCase& c : cases) {
    DirectoryView view;
    std::vector<command::NamedKind> entries;
    for (const std::string& name : c.before) entries.push_back({name});
    view.assign(entries);
    view.put(c.added, EntryKind::file);
    EXPECT_EQ(shortNamesOf(view), c.shortNames) << c.name;
  }
}

// Runs `change` in a forked process, as another program would make it.
void inAnotherProcess(const std::function<void()>& change) {
  const pid_t child = ::fork();
  if (child == 0) {
    change();
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

std::vector<std::string> listedNames(const std::string& listing) {
  std::vector<std::string> names;
  const std::vector<std::string> lines = printedLines(listing);
  for (std::size_t i = 5; i < lines.size() && lines[i].find("file(s)") == std::string::npos; ++i) {
    if (lines[i] != "File not found") names.push_back(lines[i].substr(0, 12));
  }
  return names;
}

using KeptView = ScratchDirectoryTest;

// The watch names what the directory's times cannot tell apart on a file system with coarse
// time stamps: changes in the same clock tick as the last look.
TEST_F(KeptView, WatchNamesEachEntryMadeRemovedOrRenamed) {
  makeEntries({"old.txt", "gone.txt"});
  command::DirectoryWatch watch;
  ASSERT_TRUE(watch.restart());
  inAnotherProcess([] {
    std::filesystem::rename("old.txt", "new.txt");
    std::filesystem::remove("gone.txt");
    makeEntries({"made.txt", "folder/"});
    writeFile("new.txt", "contents changed, names not");
  });
  using Change = command::DirectoryWatch::Change;
  EXPECT_EQ(watch.takeChanges(), (std::vector<Change>{{"old.txt", false},
                                                      {"new.txt", true},
                                                      {"gone.txt", false},
                                                      {"made.txt", true},
                                                      {"folder", true}}));
  EXPECT_EQ(watch.takeChanges(), std::vector<Change>{});

  // The watched directory itself goes: nothing more is sure. (While it is still the current
  // directory, the system reports that only later; the interpreter sees it has no links.)
  std::filesystem::current_path(root_);
  std::filesystem::remove_all(work_);
  EXPECT_EQ(watch.takeChanges(), std::nullopt);
  EXPECT_FALSE(watch.active());
}

TEST_F(KeptView, ChangesByAnotherProcessAreSeenAtTheNextCommand) {
  makeEntries({"A.DIZ", "KEEP.TXT"});
  ASSERT_EQ(listedNames(interpretCommand("dir *.diz")), std::vector<std::string>{"A        DIZ"});

  inAnotherProcess([] { std::filesystem::rename("A.DIZ", "C.DIZ"); });
  EXPECT_EQ(interpretCommand("del A.DIZ"), "File not found\r\n");
  EXPECT_EQ(interpretCommand("del C.DIZ"), "");

  inAnotherProcess([] { writeFile("NEW.DIZ", "NEW.DIZ"); });
  EXPECT_EQ(listedNames(interpretCommand("dir *.diz")), std::vector<std::string>{"NEW      DIZ"});

  // A name that now needs an alias, made right after a command.
  EXPECT_EQ(interpretCommand("del NEW.DIZ"), "");
  inAnotherProcess([] { writeFile("my game.diz", "my game.diz"); });
  EXPECT_EQ(listedNames(interpretCommand("dir *.diz")), std::vector<std::string>{"MYGAME~1 DIZ"});
  EXPECT_EQ(interpretCommand("ren MYGAME~1.DIZ GAME.DIZ"), "");
  EXPECT_EQ(describeEntries(), (std::vector<std::string>{"GAME.DIZ <- my game.diz", "KEEP.TXT"}));
}

TEST_F(KeptView, OwnChangesKeepLookupsRightWithoutReadingTheDirectoryAgain) {
  std::filesystem::copy_file(fixturePath("command/games.lzh"), "games.lzh");
  makeEntries({"A.DIZ", "x.seq"});
  ASSERT_EQ(interpretCommand("del NOTHERE.TXT"), "File not found\r\n");
  const std::size_t wholeReads = command::wholeReadsOfCurrentDirectory();

  EXPECT_EQ(interpretCommand("REN A.DIZ B.DIZ"), "");
  EXPECT_EQ(interpretCommand("del A.DIZ"), "File not found\r\n");
  EXPECT_EQ(interpretCommand("ren B.DIZ \"my b.diz\""), "");
  EXPECT_EQ(interpretCommand("del MYB~1.DIZ"), "");
  interpretCommand("lha x GAMES FILE_ID.DIZ");
  EXPECT_EQ(interpretCommand("REN FILE_ID.DIZ GAMES.DIZ"), "");
  EXPECT_EQ(interpretCommand("dir *.seq>out.seq"), "");
  EXPECT_EQ(listedNames(interpretCommand("dir *.seq")),
            (std::vector<std::string>{"out      seq", "x        seq"}));
  EXPECT_EQ(interpretCommand("del *.seq"), "");
  EXPECT_EQ(command::wholeReadsOfCurrentDirectory(), wholeReads);
  EXPECT_EQ(describeEntries(), (std::vector<std::string>{"GAMES.DIZ (new)", "games.lzh (new)"}));
}

TEST_F(KeptView, StaleEntriesActAsMissingFilesAndAreForgotten) {
  makeEntries({"SUB/", "KEEP.TXT"});
  ASSERT_EQ(interpretCommand("del NOTHERE.TXT"), "File not found\r\n");
  // The view is made wrong on purpose: a file that is not there, a directory taken for a file.
  command::DirectoryView& view = command::keptViewForTesting();
  view.put("GHOST.TXT", EntryKind::file);
  view.put("SUB", EntryKind::file);

  EXPECT_EQ(interpretCommand("del GHOST.TXT"), "File not found\r\n");
  view.put("GHOST.TXT", EntryKind::file);
  EXPECT_EQ(interpretCommand("ren GHOST.TXT X.TXT"), "Duplicate file name or file not found\r\n");
  view.put("GHOST.TXT", EntryKind::file);
  EXPECT_EQ(interpretCommand("lha x GHOST.TXT FILE_ID.DIZ"), "GHOST.TXT: archive not found\r\n");
  view.put("GHOST.TXT", EntryKind::file);
  EXPECT_EQ(listedNames(interpretCommand("dir GHOST.TXT")), std::vector<std::string>{});
  EXPECT_EQ(interpretCommand("del SUB"), "File not found\r\n");
  view.put("SUB", EntryKind::file);
  EXPECT_EQ(interpretCommand("ren SUB OTHER"), "Duplicate file name or file not found\r\n");

  EXPECT_EQ(describeEntries(), (std::vector<std::string>{"KEEP.TXT", "SUB/"}));
  // What a command found stale is read again before the next one.
  EXPECT_EQ(interpretCommand("del KEEP.TXT"), "");
  EXPECT_TRUE(command::keptViewForTesting().findByName("GHOST.TXT").empty());
  ASSERT_EQ(command::keptViewForTesting().findByName("SUB").size(), 1u);
  EXPECT_EQ(command::keptViewForTesting().findByName("SUB").front().kind, EntryKind::directory);
}

}  // namespace
}  // namespace dos
