// keyplay on a terminal: players made by appending short recordings to the built player, and
// the shipped keyplay with its user notes.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/support/pty_session.hpp"
#include "tests/support/files.hpp"
#include "tests/support/scratch_directory.hpp"
#include "tests/support/test_data.hpp"

namespace {

using namespace std::chrono_literals;

// Row 1 holds this text after a normal exit; the Ctrl-C test checks that it is nowhere on the
// screen.
constexpr const char* kClosingLine = "QUENMARK 555-010-0199!";
// As the first byte of a record this ends the recording. Without it the player reads on into the
// trailer, as RecordingCutShortEndsWithRuntimeError100 relies on.
constexpr std::uint8_t kEnd = 27;
constexpr std::uint8_t kYellow = 0x0E;

// Each character becomes a two-byte record, the character and then its attribute: "ab" with 0x07
// gives 61 07 62 07 in hex.
std::vector<std::uint8_t> typed(const std::string& text, std::uint8_t attribute) {
  std::vector<std::uint8_t> records;
  for (const char character : text) {
    records.push_back(static_cast<std::uint8_t>(character));
    records.push_back(attribute);
  }
  return records;
}

// Fills the text with spaces to the full 80 columns, so comparing a whole row also proves that
// nothing stands after the text. The text must have at most 80 characters: a longer one wraps the
// unsigned subtraction to a huge count and the string constructor throws.
std::string pad(const std::string& text) {
  return text + std::string(80 - text.size(), ' ');
}

class PlayerE2eTest : public ::testing::Test {
 protected:
  // A copy of the built player with these records and a trailer holding their length.
  std::filesystem::path playerWith(const std::vector<std::uint8_t>& records) {
    std::vector<std::uint8_t> bytes = test_support::readBytes(KEYPLAY_BARE_PATH);
    bytes.insert(bytes.end(), records.begin(), records.end());
    // Counts bytes, not records, and leaves out the four trailer bytes themselves: "abc" gives 6.
    const auto length = static_cast<std::uint32_t>(records.size());
    // Lowest byte first, so a length of 6 is written as 6 0 0 0.
    for (int shift = 0; shift < 32; shift += 8) {
      bytes.push_back(static_cast<std::uint8_t>(length >> shift));
    }
    const std::filesystem::path path = directory_ / "keyplay";
    test_support::writeFile(path, bytes);
    // The session executes this file, so the owner needs the execute bit.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
  }

  e2e::Launch launchOf(const std::filesystem::path& program, bool stdinIsTerminal = true) const {
    e2e::Launch launch;
    launch.program = program;
    launch.workingDirectory = directory_;
    launch.stdinIsTerminal = stdinIsTerminal;
    return launch;
  }

  test_support::ScratchDirectory scratch_;
  // Initialised from scratch_, so it must stay declared after it: members are built in order of
  // declaration.
  const std::filesystem::path directory_ = scratch_.path();
};

TEST_F(PlayerE2eTest, ShowsTheRecordingThenThePromptThenTheClosingLine) {
  std::vector<std::uint8_t> records = typed("Hello", kYellow);
  // Character 13 moves the typing to the start of the next row, which is why "world" is expected
  // on row 2.
  records.insert(records.end(), {13, 7});
  const std::vector<std::uint8_t> world = typed("world", 0x1F);
  records.insert(records.end(), world.begin(), world.end());
  records.insert(records.end(), {kEnd, 7});
  e2e::PtySession session(launchOf(playerWith(records)));

  ASSERT_TRUE(session.waitForText(25, 32, "Press any key...")) << session.screen().screenText();
  // The cursor is hidden last, right before the player waits for the key.
  ASSERT_TRUE(session.waitFor([&] { return !session.screen().cursorVisible(); }));
  EXPECT_EQ(session.rowText(1), pad("Hello"));
  EXPECT_EQ(session.rowText(2), pad("world"));
  // The attribute's low four bits choose the foreground and the bits above them the background:
  // 0x0E is yellow on black, 0x1F white on blue.
  EXPECT_EQ(session.cell(1, 1).foreground, (pc::Rgb{0xFF, 0xFF, 0x55}));
  EXPECT_EQ(session.cell(2, 1).background, (pc::Rgb{0x00, 0x00, 0xAA}));
  // The 16 characters of the prompt fill columns 32 to 47. Columns 31 and 48 are its neighbours, 1
  // and 80 the ends of the row, so the blue has to reach across the whole row.
  for (const int column : {1, 31, 48, 80}) {
    EXPECT_EQ(session.cell(25, column).background, (pc::Rgb{0x00, 0x00, 0xAA})) << column;
  }
  EXPECT_EQ(session.cell(25, 32).foreground, (pc::Rgb{0xFF, 0xFF, 0xFF}));

  session.sendKeys("x");
  EXPECT_EQ(session.waitForExit(), 0);
  EXPECT_EQ(session.rowText(1), pad(kClosingLine));
  EXPECT_EQ(session.rowText(2), pad(""));
  EXPECT_TRUE(e2e::sameModes(session.termiosAtStart(), session.termiosNow()))
      << e2e::describeModes(session.termiosNow());
}

TEST_F(PlayerE2eTest, CtrlCStopsWithCaretCAndStatus255) {
  // Long enough to be still typing when Ctrl-C arrives; no end record is needed, as the player is
  // stopped first.
  const std::vector<std::uint8_t> records = typed(std::string(200, 'a'), 0x07);
  e2e::PtySession session(launchOf(playerWith(records)));
  ASSERT_TRUE(session.waitForText(1, 1, "aaa")) << session.screen().screenText();

  session.sendKeys("\x03");
  EXPECT_EQ(session.waitForExit(), 255);
  const std::string screen = session.screen().screenText();
  EXPECT_NE(screen.find("a^C"), std::string::npos) << screen;
  EXPECT_EQ(screen.find(kClosingLine), std::string::npos) << screen;
  EXPECT_TRUE(e2e::sameModes(session.termiosAtStart(), session.termiosNow()))
      << e2e::describeModes(session.termiosNow());
}

TEST_F(PlayerE2eTest, CtrlCDuringRecordsThatWriteNothingStopsWithinOneCycle) {
  constexpr std::uint8_t kExtended = 0;
  constexpr std::uint8_t kRight = 77;
  constexpr std::uint8_t kLeft = 75;
  std::vector<std::uint8_t> records = typed("ab", 0x07);
  // Each round is two extended pairs, Right and then Left, so the cursor goes from column 3 to 4
  // and back and the screen text stays "ab".
  for (int i = 0; i < 10; ++i) {
    records.insert(records.end(), {kExtended, 7, kRight, 7, kExtended, 7, kLeft, 7});
  }
  const std::vector<std::uint8_t> after = typed("c", 0x07);
  records.insert(records.end(), after.begin(), after.end());
  records.insert(records.end(), {kEnd, 7});
  e2e::PtySession session(launchOf(playerWith(records)));
  ASSERT_TRUE(session.waitForText(1, 1, "ab")) << session.screen().screenText();

  // 20 records without a character follow, 2.2 s at the starting pace: the stop comes first.
  session.sendKeys("\x03");
  EXPECT_EQ(session.waitForExit(), 255);
  // "^C" where the cursor stands, after a Right or a Left; "c" never typed.
  const std::string row = session.rowText(1);
  EXPECT_TRUE(row == pad("ab^C") || row == pad("ab ^C")) << session.screen().screenText();
}

TEST_F(PlayerE2eTest, RecordingCutShortEndsWithRuntimeError100) {
  // No end record: after "abc" the trailer's bytes 6 0 are typed (black on black), and its
  // bytes 0 0 start an extended pair whose second record is past the end of the file.
  e2e::PtySession session(launchOf(playerWith(typed("abc", 0x07))));

  EXPECT_EQ(session.waitForExit(), 100);
  EXPECT_TRUE(session.textAt(1, 1, "abc")) << session.screen().screenText();
  // Column 4 is taken by the character typed from the trailer's 6 0, so the message starts in
  // column 5.
  EXPECT_TRUE(session.textAt(1, 5, "Runtime error 100 at ")) << session.screen().screenText();
  EXPECT_TRUE(e2e::sameModes(session.termiosAtStart(), session.termiosNow()));
}

TEST_F(PlayerE2eTest, WithoutATerminalItSaysSoAndEndsWithStatus1) {
  // The recording itself is complete, so only the missing terminal can cause status 1.
  e2e::PtySession session(launchOf(playerWith({kEnd, 7}), /*stdinIsTerminal=*/false));
  EXPECT_EQ(session.waitForExit(), 1);
  EXPECT_FALSE(session.standardError().empty());
}

TEST_F(PlayerE2eTest, ShippedKeyplayTypesTheUserNotes) {
  e2e::PtySession session(launchOf(KEYPLAY_PATH));
  session.sendKeys("0");
  ASSERT_TRUE(session.waitForText(25, 32, "Press any key...", 60s))
      << session.screen().screenText();
  const std::vector<std::string> page = test_support::readLines(test_support::shippedFinalPage());
  // The loop below reads page[0] to page[23], so a shorter page must stop the test here. Row 25 is
  // left out because it holds the prompt.
  ASSERT_EQ(page.size(), 24u);
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(session.rowText(row), pad(page[row - 1])) << row;

  session.sendKeys(" ");
  EXPECT_EQ(session.waitForExit(), 0);
  EXPECT_EQ(session.rowText(1), pad(kClosingLine));
}

}  // namespace
