// tovake on a terminal, as a user runs it in a directory of archives: the title, the
// preparation, the confirmation page, then either the stop or the processing.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pc/colours.hpp"
#include "tests/e2e/renamer/tovake_session.hpp"
#include "tests/e2e/support/virtual_terminal.hpp"
#include "tests/support/scratch_directory.hpp"
#include "tests/support/test_data.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Names = std::vector<std::string>;

using test_support::lzhDescription;
using test_support::lzhFixture;
using test_support::readFile;

std::string trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

class RenamerE2e : public ::testing::Test {
 protected:
  // An .lha archive, a lower-case name, one without a description, one damaged; an old
  // description of an archive and one of none.
  RenamerE2e() {
    fs::copy_file(lzhFixture("lh5-l1.lzh"), directory_ / "GAMES.lha");
    fs::copy_file(lzhFixture("lh6-l2.lzh"), directory_ / "tools.lzh");
    fs::copy_file(lzhFixture("nodiz.lzh"), directory_ / "NODESC.LZH");
    fs::copy_file(lzhFixture("baddata.lzh"), directory_ / "BROKEN.LZH");
    test_support::writeFile(directory_ / "GAMES.diz", "old description\r\n");
    test_support::writeFile(directory_ / "ORPHAN.DIZ", "of no archive\r\n");
  }

  Names directoryNames() const { return test_support::entryNames(directory_); }

  void expectArchivesUntouched() const {
    EXPECT_EQ(readFile(directory_ / "GAMES.lzh"), readFile(lzhFixture("lh5-l1.lzh")));
    EXPECT_EQ(readFile(directory_ / "tools.lzh"), readFile(lzhFixture("lh6-l2.lzh")));
    EXPECT_EQ(readFile(directory_ / "NODESC.LZH"), readFile(lzhFixture("nodiz.lzh")));
    EXPECT_EQ(readFile(directory_ / "BROKEN.LZH"), readFile(lzhFixture("baddata.lzh")));
  }

  // From the title screen to the confirmation page's question, checking each screen on the way.
  void walkToTheQuestion(e2e::PtySession& session) {
    ASSERT_TRUE(session.waitForText(1, 1, "                  MOBLAT v.01b"))
        << session.screen().screenText();
    ASSERT_TRUE(session.waitForText(5, 1, "Any Key to Continue..."))
        << session.screen().screenText();
    EXPECT_EQ(session.cell(1, 19).foreground, pc::textColour(4));
    EXPECT_EQ(session.cell(5, 1).foreground, pc::textColour(4));
    session.sendKeys(" ");

    ASSERT_TRUE(session.waitForText(3, 13, "Verify first files page, Correct ? <Y/N>", 15s))
        << session.screen().screenText();
    // The names in listing order, down the first column of the page.
    const Names names = {"BROKEN", "GAMES", "NODESC", "tools"};
    for (std::size_t index = 0; index < names.size(); ++index) {
      EXPECT_TRUE(session.waitForText(5 + static_cast<int>(index), 7, names[index], 2s))
          << names[index] << "\n"
          << session.screen().screenText();
    }

    // The preparation screen came in between: shown again from the bytes sent up to its end.
    const std::string& output = session.output();
    const std::size_t end = output.find("One moment please");
    ASSERT_NE(end, std::string::npos) << "the preparation line never reached the terminal";
    e2e::VirtualTerminal replay(80, 25);
    replay.feed(std::string_view(output).substr(0, end + 17));
    EXPECT_EQ(trimmed(replay.rowText(2)), "    Pelort");
    EXPECT_EQ(trimmed(replay.rowText(3)), "    Loading directory.. One moment please");
  }

  // tovake in the archives' directory, on an 80x25 truecolor terminal.
  e2e::Launch launch() const { return e2e::tovakeIn(directory_); }

  test_support::ScratchDirectory scratch_;
  const fs::path directory_ = scratch_.path();
};

TEST_F(RenamerE2e, StopAnswerEndsOnAClearedScreenAndTouchesNoArchive) {
  e2e::PtySession session(launch());
  walkToTheQuestion(session);
  session.sendKeys("n");
  ASSERT_EQ(session.waitForExit(10s), 0) << session.standardError();
  // No archive was processed: no summary, only what the run did before the question.
  EXPECT_EQ(session.standardError(),
            "tovake: stopped at N: the .diz files were deleted and the .lha renamed to .lzh; "
            "the work files qambit.seq and qambit2.seq are left (the next run removes them)\n");

  // Handed back as the terminal's own cleared screen, cursor at the top.
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(trimmed(session.rowText(row)), "") << "row " << row;
    EXPECT_TRUE(session.cell(row, 1).defaultBackground && session.cell(row, 80).defaultBackground)
        << "row " << row;
  }
  EXPECT_EQ(session.screen().cursorRow(), 1);
  EXPECT_EQ(session.screen().cursorColumn(), 1);
  EXPECT_EQ(directoryNames(), (Names{"BROKEN.LZH", "GAMES.lzh", "NODESC.LZH", "qambit.seq",
                                     "qambit2.seq", "tools.lzh"}));
  expectArchivesUntouched();
  EXPECT_TRUE(e2e::sameModes(session.termiosAtStart(), session.termiosNow()))
      << "before: " << e2e::describeModes(session.termiosAtStart())
      << "\nafter: " << e2e::describeModes(session.termiosNow());
}

TEST_F(RenamerE2e, CtrlCOnTheTitleEndsWith130AndChangesNothing) {
  const Names before = directoryNames();
  e2e::PtySession session(launch());
  ASSERT_TRUE(session.waitForText(5, 1, "Any Key to Continue...")) << session.screen().screenText();
  session.sendKeys("\x03");
  ASSERT_EQ(session.waitForExit(), 130) << session.standardError();

  EXPECT_EQ(directoryNames(), before);
  EXPECT_EQ(readFile(directory_ / "GAMES.lha"), readFile(lzhFixture("lh5-l1.lzh")));
  EXPECT_EQ(readFile(directory_ / "GAMES.diz"), "old description\r\n");
  EXPECT_EQ(session.output().find("Loading directory"), std::string::npos);
  EXPECT_TRUE(e2e::sameModes(session.termiosAtStart(), session.termiosNow()))
      << "before: " << e2e::describeModes(session.termiosAtStart())
      << "\nafter: " << e2e::describeModes(session.termiosNow());
}

TEST_F(RenamerE2e, ProceedMakesADescriptionForEveryArchiveThatHasOne) {
  e2e::PtySession session(launch());
  walkToTheQuestion(session);
  session.sendKeys("y");
  // BROKEN.LZH could not be read.
  ASSERT_EQ(session.waitForExit(30s), 3) << session.standardError();
  // Once the terminal is handed back: which archives got no description, and why.
  EXPECT_EQ(session.standardError(),
            "BROKEN.LZH: FILE_ID.DIZ: CRC error\n"
            "NODESC.LZH: FILE_ID.DIZ not in archive\n"
            "tovake: 2 of 4 archives described\n");

  EXPECT_EQ(directoryNames(), (Names{"BROKEN.LZH", "GAMES.DIZ", "GAMES.lzh", "NODESC.LZH",
                                     "tools.DIZ", "tools.lzh"}));
  EXPECT_EQ(readFile(directory_ / "GAMES.DIZ"), lzhDescription("lh5-l1"));
  EXPECT_EQ(readFile(directory_ / "tools.DIZ"), lzhDescription("lh6-l2"));
  expectArchivesUntouched();

  const std::string banner = trimmed(session.rowText(23));
  EXPECT_TRUE(banner.starts_with("Quenmark 94' (555) 010-0199.  "))
      << session.screen().screenText();
  EXPECT_EQ(banner.size(), 75u);
  const e2e::ScreenCell first = session.cell(23, 1);
  EXPECT_TRUE(first.blink);
  EXPECT_EQ(first.foreground, pc::textColour(14));
  EXPECT_TRUE(first.defaultBackground || first.background == pc::textColour(0));
  for (int row = 1; row <= 22; ++row) {
    EXPECT_EQ(trimmed(session.rowText(row)), "") << "row " << row;
  }
  // The shell's lines after the banner stand on rows in the terminal's own colours.
  for (int row = 24; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      ASSERT_TRUE(session.cell(row, column).defaultBackground) << row << "," << column;
    }
  }
  // The processing log was cleared for the banner, but it reached the terminal first, with
  // the archiver's lines.
  const std::vector<std::string> log = {"Processing..LHA files!", "NODESC.LZH", "not in archive",
                                        "BROKEN.LZH"};
  const std::vector<bool> shown = e2e::everShown(session.output(), log);
  for (std::size_t i = 0; i < log.size(); ++i) EXPECT_TRUE(shown[i]) << log[i];
  EXPECT_TRUE(e2e::sameModes(session.termiosAtStart(), session.termiosNow()))
      << "before: " << e2e::describeModes(session.termiosAtStart())
      << "\nafter: " << e2e::describeModes(session.termiosNow());
}

TEST_F(RenamerE2e, YesShowsEveryScreenAndWaitsForNoKey) {
  e2e::Launch yes = launch();
  yes.arguments = {"--yes"};
  e2e::PtySession session(yes);
  // Not one key is sent.
  ASSERT_EQ(session.waitForExit(30s), 3) << session.standardError();
  const std::vector<std::string> screens = {"Any Key to Continue...", "One moment please",
                                            "Verify first files page, Correct ? <Y/N>",
                                            "Processing..LHA files!", "Quenmark 94'"};
  const std::vector<bool> shown = e2e::everShown(session.output(), screens);
  for (std::size_t i = 0; i < screens.size(); ++i) EXPECT_TRUE(shown[i]) << screens[i];
  EXPECT_EQ(directoryNames(), (Names{"BROKEN.LZH", "GAMES.DIZ", "GAMES.lzh", "NODESC.LZH",
                                     "tools.DIZ", "tools.lzh"}));
  EXPECT_EQ(readFile(directory_ / "GAMES.DIZ"), lzhDescription("lh5-l1"));
  EXPECT_TRUE(e2e::sameModes(session.termiosAtStart(), session.termiosNow()))
      << e2e::describeModes(session.termiosNow());
}

TEST_F(RenamerE2e, NoSummaryWhenEveryArchiveGotItsDescription) {
  fs::remove(directory_ / "NODESC.LZH");
  fs::remove(directory_ / "BROKEN.LZH");
  e2e::PtySession session(launch());
  ASSERT_TRUE(e2e::passTitle(session));
  ASSERT_TRUE(e2e::reachQuestion(session));
  session.sendKeys("y");
  ASSERT_EQ(session.waitForExit(30s), 0) << session.standardError();
  EXPECT_TRUE(fs::exists(directory_ / "GAMES.DIZ") && fs::exists(directory_ / "tools.DIZ"));
  EXPECT_EQ(session.standardError(), "");
}

}  // namespace
