// The whole renamer in-process, from the title screen to the program end.

#include <optional>
#include <string>
#include <vector>

#include "renamer/stages.hpp"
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

// The confirmation key comes well after the title key, once the confirmation page waits.
constexpr std::uint64_t kAnswerMs = 60000;

class MainSequence : public RenamerTest {
 protected:
  void SetUp() override {
    RenamerTest::SetUp();
    // The text screen as it stood when the stage ahead of the graphic screen left it.
    host.onDamage = [this] {
      if (machine.mode() == pc::VideoMode::graphic && !textBeforeGraphic) {
        textBeforeGraphic = machine.text;
      }
    };
    host.whenPolled = [this] {
      if (!titleScreen) titleScreen = machine.text;
      if (machine.mode() == pc::VideoMode::graphic) confirmationWaited = true;
    };
  }

  int run() {
    return exitStatusOf([] { runRenamer(); });
  }

  std::optional<pc::TextScreen> titleScreen;  // at the first key poll
  std::optional<pc::TextScreen> textBeforeGraphic;
  bool confirmationWaited = false;
};

// .lha and .lzh archives, old descriptions of any letter case, one of no archive at all.
class ArchiveDirectory : public MainSequence {
 protected:
  void SetUp() override {
    MainSequence::SetUp();
    copyFixture("lh5-l1.lzh", "GAMES.lha");
    copyFixture("lh6-l2.lzh", "tools.lzh");
    copyFixture("nodiz.lzh", "EMPTY.LZH");
    writeFile("GAMES.diz", "old description\r\n");
    writeFile("ORPHAN.DIZ", "of no archive\r\n");
    writeFile("notes.seq", "someone's notes\r\n");
    writeFile("readme.txt", "read me\r\n");
    host.scriptKey(' ');
  }
  void expectArchivesUntouched() {
    EXPECT_EQ(readFile("GAMES.lzh"), readFile(test_support::lzhFixture("lh5-l1.lzh")));
    EXPECT_EQ(readFile("tools.lzh"), readFile(test_support::lzhFixture("lh6-l2.lzh")));
    EXPECT_EQ(readFile("EMPTY.LZH"), readFile(test_support::lzhFixture("nodiz.lzh")));
  }
};

TEST_F(ArchiveDirectory, TitleScreenInRedThenThePreparationLines) {
  host.scriptKey('N', kAnswerMs);
  EXPECT_EQ(run(), 0);

  ASSERT_TRUE(titleScreen);
  EXPECT_TRUE(trimmedRow(*titleScreen, 1).starts_with("                  MOBLAT v.01b"))
      << trimmedRow(*titleScreen, 1);
  for (int row : {2, 3, 4, 6, 25}) EXPECT_EQ(trimmedRow(*titleScreen, row), "") << "row " << row;
  EXPECT_EQ(trimmedRow(*titleScreen, 5), "Any Key to Continue...");
  for (int column = 19; column <= 30; ++column) {
    EXPECT_EQ(titleScreen->at(column, 1).attribute, 0x04) << "column " << column;
  }
  for (int column = 1; column <= 22; ++column)
    EXPECT_EQ(titleScreen->at(column, 5).attribute, 0x04);

  ASSERT_TRUE(textBeforeGraphic);
  EXPECT_EQ(trimmedRow(*textBeforeGraphic, 1), "");
  EXPECT_EQ(trimmedRow(*textBeforeGraphic, 2), "    Pelort");
  EXPECT_EQ(trimmedRow(*textBeforeGraphic, 3), "    Loading directory.. One moment please");
  EXPECT_EQ(textBeforeGraphic->at(5, 2).attribute, 0x04);
  EXPECT_EQ(textBeforeGraphic->at(5, 3).attribute, 0x04);
}

TEST_F(ArchiveDirectory, StopLeavesTheWorkFilesAndTouchesNoArchive) {
  host.scriptKey('n', kAnswerMs);
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(confirmationWaited);
  EXPECT_EQ(entryNames(), (Names{"EMPTY.LZH", "GAMES.lzh", "notes.seq", "qambit.seq", "qambit2.seq",
                                 "readme.txt", "tools.lzh"}));
  expectArchivesUntouched();
  EXPECT_EQ(readFile("qambit2.seq"), "EMPTY\r\nGAMES\r\ntools\r\n");
  EXPECT_NE(readFile("qambit.seq").find("file(s)"), std::string::npos);
  EXPECT_EQ(machine.mode(), pc::VideoMode::text);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(trimmedRow(machine.text, row), "") << row;
}

TEST_F(ArchiveDirectory, ProceedMakesTheDescriptionsAndRemovesTheWorkFiles) {
  host.scriptKey('Y', kAnswerMs);
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(confirmationWaited);
  EXPECT_EQ(entryNames(),
            (Names{"EMPTY.LZH", "GAMES.DIZ", "GAMES.lzh", "readme.txt", "tools.DIZ", "tools.lzh"}));
  EXPECT_EQ(readFile("GAMES.DIZ"), lzhDescription("lh5-l1"));
  EXPECT_EQ(readFile("tools.DIZ"), lzhDescription("lh6-l2"));
  expectArchivesUntouched();
  EXPECT_EQ(machine.mode(), pc::VideoMode::text);
  EXPECT_TRUE(trimmedRow(machine.text, 23).starts_with("Quenmark 94' (555) 010-0199.  "));
}

TEST_F(ArchiveDirectory, RunAfterAStopStartsAFreshList) {
  host.scriptKey('N', kAnswerMs);
  EXPECT_EQ(run(), 0);
  host.scriptKey(' ', 2 * kAnswerMs);
  host.scriptKey('N', 3 * kAnswerMs);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(readFile("qambit2.seq"), "EMPTY\r\nGAMES\r\ntools\r\n");
}

// Whatever the title key is, it is used up whole: the confirmation page still gets its own key,
// here a stop, so the work files stay.
struct TitleKeyCase {
  const char* name;
  bool extended;
  std::uint8_t code;
  bool inBufferAtStart;  // typed before the title was shown
};
void PrintTo(const TitleKeyCase& c, std::ostream* out) {
  *out << c.name;
}

class TitleKey : public MainSequence, public ::testing::WithParamInterface<TitleKeyCase> {};

TEST_P(TitleKey, EndsTheTitleWaitAndOnlyThat) {
  const TitleKeyCase& c = GetParam();
  if (c.inBufferAtStart && c.extended) machine.keyboard.pushExtended(c.code);
  if (c.inBufferAtStart && !c.extended) machine.keyboard.pushKey(c.code);
  if (!c.inBufferAtStart && c.extended) host.scriptExtendedKey(c.code, 3000);
  if (!c.inBufferAtStart && !c.extended) host.scriptKey(c.code, 3000);
  host.scriptKey('N', kAnswerMs);
  std::optional<std::uint64_t> titleLeftMs;
  host.onDamage = [&] {
    if (!titleLeftMs && trimmedRow(machine.text, 3).find("Loading") != std::string::npos) {
      titleLeftMs = host.nowMs();
    }
  };

  EXPECT_EQ(run(), 0);
  ASSERT_TRUE(titleLeftMs);
  if (c.inBufferAtStart) {
    EXPECT_EQ(*titleLeftMs, 0u);
  } else {
    EXPECT_GE(*titleLeftMs, 3000u);
  }
  EXPECT_TRUE(confirmationWaited);
  EXPECT_EQ(entryNames(), (Names{"qambit.seq", "qambit2.seq"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, TitleKey,
                         testing::Values(TitleKeyCase{"TypedAhead", false, 'x', true},
                                         TitleKeyCase{"ExtendedTypedAhead", true, 0x48, true},
                                         TitleKeyCase{"Letter", false, 'y', false},
                                         TitleKeyCase{"Enter", false, 13, false},
                                         TitleKeyCase{"ArrowUp", true, 0x48, false},
                                         TitleKeyCase{"F1", true, 0x3B, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Ctrl+C at the title, typed ahead or while it waits, ends the program before the first command:
// the old description, the .lha name and an earlier run's work file all stay.
TEST_F(MainSequence, CtrlCOnTheTitleStopsWith130AndTouchesNothing) {
  copyFixture("lh5-l1.lzh", "GAMES.lha");
  writeFile("GAMES.diz", "old description\r\n");
  writeFile("qambit.seq", "an earlier run's listing\r\n");
  const Names before = entryNames();
  for (const bool typedAhead : {false, true}) {
    SCOPED_TRACE(typedAhead ? "typed ahead" : "typed at the title");
    const std::uint64_t startMs = host.nowMs();
    if (typedAhead) {
      machine.keyboard.pushKey(3);
    } else {
      host.scriptKey(3, startMs + 3000);
    }
    // Would start the run if Ctrl+C were taken as any key.
    host.scriptKey(' ', startMs + 6000);

    EXPECT_EQ(run(), 130);
    EXPECT_EQ(entryNames(), before);
    EXPECT_EQ(readFile("GAMES.diz"), "old description\r\n");
    EXPECT_EQ(readFile("qambit.seq"), "an earlier run's listing\r\n");
    // The title stays on the screen, as a stop leaves it.
    EXPECT_EQ(machine.mode(), pc::VideoMode::text);
    EXPECT_EQ(trimmedRow(machine.text, 5), "Any Key to Continue...");
    machine.keyboard.clear();
  }
}

TEST_F(MainSequence, DirectoryWithoutArchivesStillRunsEveryStage) {
  writeFile("readme.txt", "read me\r\n");
  host.scriptKey(' ');
  host.scriptKey('Y', kAnswerMs);
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(textBeforeGraphic);
  EXPECT_TRUE(confirmationWaited);
  // The work files are gone again; nothing else was made.
  EXPECT_EQ(entryNames(), Names{"readme.txt"});
  EXPECT_TRUE(trimmedRow(machine.text, 23).starts_with("Quenmark 94' (555) 010-0199.  "));
}

TEST_F(MainSequence, DirectoryWithoutArchivesWritesTheListingAndItsMessageLine) {
  host.scriptKey(' ');
  host.scriptKey('N', kAnswerMs);
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(confirmationWaited);
  EXPECT_EQ(entryNames(), (Names{"qambit.seq", "qambit2.seq"}));
  EXPECT_NE(readFile("qambit.seq").find("File not found"), std::string::npos);
  EXPECT_EQ(readFile("qambit2.seq"), "File not\r\n");
}

}  // namespace
}  // namespace renamer
