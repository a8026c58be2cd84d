// tovake in a directory it shares: with a second tovake, with another program renaming its own
// file over FILE_ID.DIZ, after a run killed in each window that leaves a hidden work file, and
// without its archiver helper. Every description holds its own archive's text, and nothing
// hidden stays once a run has ended.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "tests/e2e/renamer/tovake_session.hpp"
#include "tests/support/files.hpp"
#include "tests/support/scratch_directory.hpp"
#include "tests/support/test_data.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test_support::entryNames;
using test_support::lzhDescription;
using test_support::lzhFixture;
using test_support::readFile;

// Archives of distinct descriptions, handed out in turn.
const std::vector<std::string> kFixtures = {"lh0-l0", "lh0-l1", "lh0-l2", "lh5-l0",
                                            "lh5-l1", "lh5-l2", "lh6-l0", "lh6-l1",
                                            "lh6-l2", "lh7-l0", "lh7-l1", "lh7-l2"};

class SharedDirectory : public ::testing::Test {
 protected:
  // `count` archives A0000.LZH ...; the fixture each was copied from, by base name.
  void makeArchives(int count) {
    for (int index = 0; index < count; ++index) {
      char base[16];
      std::snprintf(base, sizeof base, "A%04d", index);
      const std::string& fixture = kFixtures[static_cast<std::size_t>(index) % kFixtures.size()];
      fs::copy_file(lzhFixture(fixture + ".lzh"), directory_ / (std::string(base) + ".LZH"));
      fixtureOf_[base] = fixture;
    }
  }

  // Every archive has its own description, and no file of any other name but the archives
  // (and those in `others`) is there, hidden or not.
  void expectEachArchiveItsOwnDescription(const std::vector<std::string>& others = {}) {
    std::size_t described = 0;
    for (const std::string& name : entryNames(directory_)) {
      if (name.ends_with(".LZH") && fixtureOf_.contains(name.substr(0, name.size() - 4))) continue;
      if (std::find(others.begin(), others.end(), name) != others.end()) continue;
      const std::string base = name.substr(0, name.find('.'));
      ASSERT_TRUE(name.ends_with(".DIZ") && fixtureOf_.contains(base)) << "left behind: " << name;
      EXPECT_EQ(readFile(directory_ / name), lzhDescription(fixtureOf_[base])) << name;
      ++described;
    }
    EXPECT_EQ(described, fixtureOf_.size());
  }

  e2e::Launch launch() const { return e2e::tovakeIn(directory_); }

  // A whole run: the title, the question answered Y, the end.
  void runToTheEnd(e2e::Launch how, std::chrono::seconds limit = 60s) {
    e2e::PtySession session(how);
    ASSERT_TRUE(e2e::passTitle(session));
    ASSERT_TRUE(e2e::reachQuestion(session));
    session.sendKeys("Y");
    ASSERT_EQ(session.waitForExit(limit), 0) << session.standardError();
  }

  test_support::ScratchDirectory scratch_;
  const fs::path directory_ = scratch_.path();
  std::map<std::string, std::string> fixtureOf_;
};

TEST_F(SharedDirectory, ASecondRunIsRefusedAndChangesNothing) {
  makeArchives(40);
  e2e::PtySession first(launch());
  ASSERT_TRUE(e2e::passTitle(first));
  ASSERT_TRUE(e2e::reachQuestion(first));
  const std::vector<std::string> before = entryNames(directory_);

  // Refused at once, before its title screen: another tovake is asking its question here.
  e2e::PtySession second(launch());
  ASSERT_EQ(second.waitForExit(5s), 1);
  EXPECT_EQ(second.standardError(), "tovake: another tovake is working in this directory\n");
  EXPECT_EQ(second.output().find("MOBLAT"), std::string::npos);
  EXPECT_EQ(entryNames(directory_), before);

  first.sendKeys("Y");
  ASSERT_EQ(first.waitForExit(60s), 0) << first.standardError();
  expectEachArchiveItsOwnDescription();
}

// Another program renames its own file over FILE_ID.DIZ as fast as it can for the whole run.
TEST_F(SharedDirectory, AProgramRenamingOverTheMembersNameGivesNoArchiveItsText) {
  makeArchives(1500);
  const std::string foreign = "put here by another program\r\n";
  std::atomic<bool> stop = false;
  std::atomic<long> renames = 0;
  std::thread other([&] {
    const fs::path own = directory_ / ".other-program.tmp";
    const fs::path target = directory_ / "FILE_ID.DIZ";
    while (!stop) {
      test_support::writeFile(own, foreign);
      std::error_code ignored;
      fs::rename(own, target, ignored);
      if (!ignored) ++renames;
    }
  });
  runToTheEnd(launch(), 300s);
  stop = true;
  other.join();
  // The other program was at work through the run (hundreds of renames even on a loaded machine;
  // the count depends on the machine, so the floor is low).
  EXPECT_GT(renames, 100);
  EXPECT_EQ(readFile(directory_ / "FILE_ID.DIZ"), foreign);
  // Whatever the rename in flight left: its own file under its own name.
  std::error_code ignored;
  fs::remove(directory_ / ".other-program.tmp", ignored);
  expectEachArchiveItsOwnDescription({"FILE_ID.DIZ"});
}

struct Window {
  const char* name;
  const char* stallVariable;  // STALL_RENAME_FROM or STALL_LINK_TO (stall_preload.cpp)
  const char* stallBefore;    // the name it is given
  const char* hidden;         // the hidden work file that stands when the signal comes, if any
  bool refuseUnnamedFiles;
};
void PrintTo(const Window& window, std::ostream* out) {
  *out << window.name;
}

class KilledRun : public SharedDirectory,
                  public ::testing::WithParamInterface<std::tuple<Window, int>> {};

// A run ended by a signal in a window of its work: where a hidden work file stands, SIGTERM and
// SIGHUP remove it on the way out; after SIGKILL, which no handler sees, the next run takes the
// directory and removes it. Either way the next run describes every archive and leaves nothing
// hidden.
TEST_P(KilledRun, LeavesNothingHiddenOnceTheNextRunEnds) {
  const auto& [window, signalNumber] = GetParam();
  makeArchives(6);
  std::vector<std::pair<std::string, std::string>> preload = {
      {"LD_PRELOAD", STALL_PRELOAD_PATH}, {"ASAN_OPTIONS", "verify_asan_link_order=0"}};
  if (window.refuseUnnamedFiles) preload.push_back({"REFUSE_UNNAMED_FILES", "1"});
  e2e::Launch stalled = launch();
  stalled.environment = preload;
  stalled.environment.push_back({window.stallVariable, window.stallBefore});
  const auto hiddenNames = [&] {
    std::vector<std::string> hidden;
    for (const std::string& name : entryNames(directory_)) {
      if (name.starts_with(".")) hidden.push_back(name);
    }
    return hidden;
  };
  {
    e2e::PtySession session(stalled);
    ASSERT_TRUE(e2e::passTitle(session));
    if (!std::string_view(window.stallBefore).starts_with(".dir-output-")) {
      ASSERT_TRUE(e2e::reachQuestion(session));
      session.sendKeys("Y");
    }
    ASSERT_TRUE(session.waitForStop(15s)) << "the window was not reached\n"
                                          << session.screen().screenText();
    const std::vector<std::string> hidden = hiddenNames();
    if (window.hidden == nullptr) {
      EXPECT_EQ(hidden, std::vector<std::string>{});
    } else {
      ASSERT_EQ(hidden.size(), 1u);
      EXPECT_TRUE(hidden.front().starts_with(window.hidden)) << hidden.front();
    }
    session.sendSignal(signalNumber);
    session.sendSignal(SIGCONT);
    const std::optional<int> status = session.waitForExit(5s);
    ASSERT_TRUE(status.has_value());
    if (signalNumber != SIGKILL) {
      EXPECT_EQ(*status, 128 + signalNumber);
      EXPECT_EQ(hiddenNames(), std::vector<std::string>{});
    }
  }
  e2e::Launch next = launch();
  if (window.refuseUnnamedFiles) next.environment = preload;
  runToTheEnd(next);
  expectEachArchiveItsOwnDescription();
}

INSTANTIATE_TEST_SUITE_P(
    Windows, KilledRun,
    ::testing::Combine(::testing::Values(Window{"WritingTheListing", "STALL_RENAME_FROM",
                                                ".dir-output-", ".dir-output-", false},
                                         // The third archive's member, still unnamed, at its
                                         // rename: nothing hidden stands.
                                         Window{"BetweenExtractionAndRename", "STALL_LINK_TO",
                                                "A0002.DIZ", nullptr, false},
                                         Window{"BetweenExtractionAndRenameWithoutUnnamedFiles",
                                                "STALL_RENAME_FROM", ".member-", ".member-", true}),
                       ::testing::Values(SIGKILL, SIGTERM, SIGHUP)),
    [](const auto& info) {
      const int signalNumber = std::get<1>(info.param);
      return std::string(std::get<0>(info.param).name) + (signalNumber == SIGKILL   ? "Kill"
                                                          : signalNumber == SIGTERM ? "Term"
                                                                                    : "HangUp");
    });

// A tovake whose helper is in neither place it looks refuses to start and changes nothing.
TEST_F(SharedDirectory, WithoutItsHelperARunIsRefusedAndChangesNothing) {
  makeArchives(3);
  test_support::writeFile(directory_ / "OLD.DIZ", "of an earlier run\r\n");
  test_support::writeFile(directory_ / ".held-0.tmp", "a leftover\r\n");
  const fs::path alone =
      scratch_.path().parent_path() / (scratch_.path().filename().string() + "-bin");
  fs::create_directory(alone);
  fs::copy_file(TOVAKE_PATH, alone / "tovake");
  const std::vector<std::string> before = entryNames(directory_);
  e2e::Launch run = launch();
  run.program = alone / "tovake";
  {
    e2e::PtySession session(run);
    ASSERT_EQ(session.waitForExit(5s), 1);
    EXPECT_EQ(session.standardError(), "tovake: no archiver helper to run: looked for " +
                                           (alone / "tovake-archiver").string() + ", " +
                                           (alone / "../libexec/tovake/tovake-archiver").string() +
                                           "\n");
  }
  fs::remove_all(alone);
  EXPECT_EQ(entryNames(directory_), before);
}

}  // namespace
