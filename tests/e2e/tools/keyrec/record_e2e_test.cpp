// keyrec record as a user runs it: on a pseudo-terminal, read back through a terminal emulator,
// and the players made from what it saved.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/support/pty_session.hpp"
#include "tests/support/files.hpp"
#include "tests/support/run_program.hpp"
#include "tests/support/scratch_directory.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test_support::readFile;
using test_support::writeFile;

// Keys are sent as the bytes an xterm-style terminal produces, so the program's own decoding of
// escape sequences is exercised too.
constexpr const char* kF1 = "\x1bOP";
constexpr const char* kF3 = "\x1bOR";
constexpr const char* kF2 = "\x1bOQ";
constexpr const char* kF10 = "\x1b[21~";
constexpr const char* kLeft = "\x1b[D";
constexpr const char* kBackspace = "\x7f";
// This byte is also the terminal's stop-output character, so it reaches the program as a key only
// while flow control is off.
constexpr const char* kCtrlS = "\x13";

// Each test gets a new fixture and with it a scratch folder of its own, so the same file names can
// be used again in every test.
class RecordE2eTest : public ::testing::Test {
 protected:
  // The default of 26 rows leaves one row below the 25 of the recorded screen for the help line;
  // with 25 rows the help has to lie over the recording.
  e2e::Launch keyrec(std::vector<std::string> arguments, int rows = 26) const {
    e2e::Launch launch;
    launch.program = KEYREC_PATH;
    launch.arguments = std::move(arguments);
    launch.workingDirectory = directory_;
    launch.rows = rows;
    return launch;
  }

  e2e::Launch player(const fs::path& program) const {
    e2e::Launch launch;
    launch.program = program;
    launch.workingDirectory = directory_;
    return launch;
  }

  test_support::ScratchDirectory scratch_;
  // Initialised from scratch_, so it must stay declared after it.
  const fs::path directory_ = scratch_.path();
};

// Three lines with a slip taken back, a word typed over and a word in another colour; saved as
// source, appended to the player by keyrec append, and played.
TEST_F(RecordE2eTest, WhatIsTypedIsSavedAndPlayedAsItWasTyped) {
  std::vector<std::string> recorded;
  {
    // The inner block ends the recording session before its files are checked and the player is
    // started.
    e2e::PtySession session(keyrec({"record", "note.rec"}));
    ASSERT_TRUE(session.waitForText(26, 1, "F1 keys   typing in lightgrey"))
        << session.screen().screenText();
    // The y is typed, erased and replaced by t, so row 1 reads "Shopping list:" while the
    // recording should still hold the slip.
    session.sendKeys(std::string("Shopping lisy") + kBackspace + "t:\r- milk and ");
    session.sendKeys(std::string(kF3) + kF3 + kF3 + kF3 + kF3 + kF3 + kF3);  // 7 + 7: yellow
    session.sendKeys("bread\r");
    // Waiting for the colour name shows that all seven key presses and the text after them were
    // taken in before more is sent.
    ASSERT_TRUE(session.waitForText(26, 1, "F1 keys   typing in yellow"))
        << session.screen().screenText();
    // Seven F2 presses undo the seven F3 presses, from 14 back to 7. Four steps left from the end
    // of "- tea form" put the cursor on the f in column 7, and the new text runs over "form" to
    // give "- tea from the shop".
    session.sendKeys(std::string(kF2) + kF2 + kF2 + kF2 + kF2 + kF2 + kF2 + "- tea form" + kLeft +
                     kLeft + kLeft + kLeft + "from the shop\r");
    session.sendKeys(kF1);
    ASSERT_TRUE(session.waitForText(26, 1, "F2 F3 colour")) << session.screen().screenText();
    ASSERT_TRUE(session.waitForText(3, 1, "- tea from the shop")) << session.screen().screenText();
    EXPECT_TRUE(fs::exists(directory_ / "note.rec.partial"));
    // Row 25 is left out because the player writes its closing prompt there. Row 1 is stored at
    // index 0.
    for (int row = 1; row <= 24; ++row) recorded.push_back(session.rowText(row));
    // "- milk and " fills 11 columns, so column 12 holds the b of "bread", in yellow.
    EXPECT_EQ(session.cell(2, 12).foreground, (pc::Rgb{0xFF, 0xFF, 0x55}));

    session.sendKeys(kCtrlS);
    EXPECT_EQ(session.waitForExit(), 0);
    // The terminal's modes must be as they were before the program started, or the user's shell
    // would be left in the recorder's settings.
    EXPECT_TRUE(e2e::sameModes(session.termiosAtStart(), session.termiosNow()));
    // The help row is left empty.
    EXPECT_EQ(session.screen().screenText().find("F2 F3 colour"), std::string::npos)
        << session.screen().screenText();
  }
  EXPECT_FALSE(fs::exists(directory_ / "note.rec.partial"));
  const std::string source = readFile(directory_ / "note.rec");
  // The saved source keeps the wrong letter and a separate back record: the keystrokes are stored,
  // not just the finished text.
  EXPECT_NE(source.find("text \"Shopping lisy\"\nback\n"), std::string::npos) << source;
  EXPECT_NE(source.find("attr yellow\ntext \"bread\""), std::string::npos) << source;

  // The command runs in the scratch folder, so the relative names note.rec and note are found
  // there.
  const test_support::ProgramRun append = test_support::runProgram(
      KEYREC_PATH, {"append", KEYPLAY_BARE_PATH, "note.rec", "-o", "note"}, directory_);
  ASSERT_EQ(append.exitStatus, 0) << append.standardError;
  e2e::PtySession played(player(directory_ / "note"));
  // The key 0 turns off the waits between records, so the test need not sit through the typing at
  // its recorded pace.
  played.sendKeys("0");
  ASSERT_TRUE(played.waitForText(25, 32, "Press any key...")) << played.screen().screenText();
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(played.rowText(row), recorded[row - 1]) << row;
  EXPECT_EQ(played.cell(2, 12).foreground, (pc::Rgb{0xFF, 0xFF, 0x55}));
  // The text before "bread" must still be light grey: the colour change applies from where it was
  // made, not to the whole row.
  EXPECT_EQ(played.cell(2, 1).foreground, (pc::Rgb{0xAA, 0xAA, 0xAA}));
  played.sendKeys(" ");
  EXPECT_EQ(played.waitForExit(), 0);
}

TEST_F(RecordE2eTest, WithPlayerTheOutputIsAPlayerAndHelpOverlaysA25RowTerminal) {
  {
    e2e::PtySession session(keyrec({"record", "note", "--player", KEYPLAY_BARE_PATH}, 25));
    // There is no help line to wait for on 25 rows, so the first output of any kind is the sign
    // that the program is up.
    ASSERT_TRUE(session.waitFor([&] { return !session.output().empty(); }));
    session.sendKeys("ok");
    ASSERT_TRUE(session.waitForText(1, 1, "ok")) << session.screen().screenText();
    session.sendKeys(kF1);
    ASSERT_TRUE(session.waitForText(25, 2, "F2 F3 colour")) << session.screen().screenText();
    session.sendKeys("x");  // puts the help away and is typed
    // The help must be gone from row 25 before the typed text is checked.
    ASSERT_TRUE(session.waitFor([&] { return !session.textAt(25, 2, "F2 F3"); }));
    ASSERT_TRUE(session.waitForText(1, 1, "okx")) << session.screen().screenText();
    session.sendKeys(kF10);
    EXPECT_EQ(session.waitForExit(), 0);
  }
  // The output has to be runnable as it stands, since the next step starts it directly.
  EXPECT_TRUE((fs::status(directory_ / "note").permissions() & fs::perms::owner_exec) !=
              fs::perms::none);
  e2e::PtySession played(player(directory_ / "note"));
  played.sendKeys("0");
  ASSERT_TRUE(played.waitForText(25, 32, "Press any key...")) << played.screen().screenText();
  // The two spaces after "okx" show that nothing else was recorded behind it on that row.
  EXPECT_TRUE(played.textAt(1, 1, "okx  ")) << played.screen().screenText();
}

TEST_F(RecordE2eTest, AHangUpLeavesWhatWasTypedInThePartialFile) {
  e2e::PtySession session(keyrec({"record", "note.rec"}));
  ASSERT_TRUE(session.waitForText(26, 1, "F1 keys")) << session.screen().screenText();
  session.sendKeys("cut off");
  ASSERT_TRUE(session.waitForText(1, 1, "cut off")) << session.screen().screenText();
  const fs::path partial = directory_ / "note.rec.partial";
  // The signal is held back until the file holds the typed text. Seeing the text on the screen
  // would not prove that it had been written yet. The closing "end" shows that the partial file is
  // already a whole source.
  ASSERT_TRUE(session.waitFor([&] {
    return fs::exists(partial) &&
           readFile(partial).find("text \"cut off\"\nend\n") != std::string::npos;
  }));
  session.sendSignal(SIGHUP);
  // SIGHUP is 1, so the expected status is 129, by the shell's convention for an end by signal.
  EXPECT_EQ(session.waitForExit(), 128 + SIGHUP);
  // Only a proper save creates the file under its final name.
  EXPECT_FALSE(fs::exists(directory_ / "note.rec"));
  EXPECT_NE(readFile(partial).find("text \"cut off\"\nend\n"), std::string::npos);
}

TEST_F(RecordE2eTest, CtrlCThenYAbandonsAndLeavesNothing) {
  e2e::PtySession session(keyrec({"record", "note.rec"}));
  ASSERT_TRUE(session.waitForText(26, 1, "F1 keys")) << session.screen().screenText();
  // Ctrl-C arrives right after the text and brings up a question instead of ending the program at
  // once.
  session.sendKeys("gone\x03");
  ASSERT_TRUE(session.waitForText(26, 1, "Abandon this recording?"))
      << session.screen().screenText();
  session.sendKeys("y");
  // Abandoning gives 1, so a calling script can tell it from a save, which gives 0.
  EXPECT_EQ(session.waitForExit(), 1);
  EXPECT_NE(session.standardError().find("abandoned"), std::string::npos);
  EXPECT_FALSE(fs::exists(directory_ / "note.rec"));
  EXPECT_FALSE(fs::exists(directory_ / "note.rec.partial"));
}

// The defaults describe a usable terminal, so a case names columns or stdinIsTerminal only when
// that is what should be refused. The message need only be part of what is printed.
struct RefusalCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string message;
  int columns = 80;
  bool stdinIsTerminal = true;
};

TEST_F(RecordE2eTest, RefusesBeforeTheScreenOpens) {
  writeFile(directory_ / "old.rec", "end\n");
  writeFile(directory_ / "cut.rec.partial", "end\n");
  fs::create_directory(directory_ / "locked");
  // Read and execute without write: the folder can be entered and listed, but no file can be
  // created in it. It also serves as the output that is a folder, where --force must not help.
  fs::permissions(directory_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  const std::vector<RefusalCase> cases = {
      {"an existing output", {"record", "old.rec"}, "old.rec exists; give --force"},
      {"a partial file left over", {"record", "cut.rec"}, "cut.rec.partial exists"},
      {"a folder that does not exist", {"record", "none/note.rec"}, "there is no folder none"},
      {"a folder that cannot be written", {"record", "locked/note.rec"}, "cannot be written"},
      {"a folder as the output", {"record", "locked", "--force"}, "it is a folder"},
      {"a missing player", {"record", "new.rec", "--player", "nowhere"}, "nowhere"},
      {"a narrow terminal", {"record", "new.rec"}, "at least 80 columns", 79},
      {"no terminal", {"record", "new.rec"}, "needs a terminal", 80, false},
      {"no output", {"record"}, "record takes one file name"},
      {"an unknown option", {"record", "x.rec", "--quiet"}, "unknown option '--quiet' for record"},
  };
  for (const RefusalCase& c : cases) {
    // Permissions do not hold back the superuser.
    if (::geteuid() == 0 && std::string_view(c.name) == "a folder that cannot be written") continue;
    // All cases share one folder, and several name new.rec, so a refusal that left a file behind
    // could change the outcome of a later case.
    e2e::Launch launch = keyrec(c.arguments);
    launch.columns = c.columns;
    launch.stdinIsTerminal = c.stdinIsTerminal;
    e2e::PtySession session(launch);
    const std::optional<int> status = session.waitForExit();
    // Either failure status will do. A program that never exits gives an empty optional, which
    // equals neither number and fails here.
    EXPECT_TRUE(status == 1 || status == 2) << c.name;
    EXPECT_NE(session.standardError().find(c.message), std::string::npos)
        << c.name << ": " << session.standardError();
    // Nothing was drawn: the screen never opened.
    EXPECT_EQ(session.output(), "") << c.name;
  }
  // Checked once after the loop, this covers each case that named new.rec.
  EXPECT_FALSE(fs::exists(directory_ / "new.rec.partial"));
  // The existing recording must keep its content when it is refused as an output.
  EXPECT_EQ(readFile(directory_ / "old.rec"), "end\n");
}

}  // namespace
