// The shipped recording played by the player: record by record, each key lands where the
// recording means it to; and the screen it leaves at the end prompt, characters and attributes,
// is the committed final screen.

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "pc/scan_codes.hpp"
#include "player/keystroke_interpreter.hpp"
#include "player/main_sequence.hpp"
#include "player/recording.hpp"
#include "tests/player/player_fixture.hpp"
#include "tests/support/files.hpp"
#include "tests/support/test_data.hpp"

namespace player_test {
namespace {

constexpr std::uint64_t kAnswerMs = 100'000'000;

// Each row as two lines: its 80 characters between bars (bytes outside printable ASCII as
// \xNN), then its attributes as runs "AA*count".
std::string dumpOf(const pc::TextScreen& screen) {
  std::ostringstream out;
  char buffer[16];
  for (int row = 1; row <= pc::TextScreen::kRows; ++row) {
    std::snprintf(buffer, sizeof buffer, "%02d", row);
    out << buffer << " |";
    for (int column = 1; column <= pc::TextScreen::kColumns; ++column) {
      const std::uint8_t character = screen.at(column, row).character;
      if (character >= 32 && character < 127 && character != '\\') {
        out << static_cast<char>(character);
      } else {
        std::snprintf(buffer, sizeof buffer, "\\x%02X", character);
        out << buffer;
      }
    }
    out << "|\n"
        << "   ";
    for (int column = 1; column <= pc::TextScreen::kColumns;) {
      const std::uint8_t attribute = screen.at(column, row).attribute;
      int count = 0;
      while (column <= pc::TextScreen::kColumns && screen.at(column, row).attribute == attribute) {
        ++column;
        ++count;
      }
      std::snprintf(buffer, sizeof buffer, " %02X*%d", attribute, count);
      out << buffer;
    }
    out << "\n";
  }
  return out.str();
}

class ShippedRecordingTest : public PlayerTest {
 protected:
  // The program file: the shipped records and their trailer.
  void writeShippedProgramFile() {
    std::vector<std::uint8_t> bytes = records;
    ASSERT_FALSE(bytes.empty());
    const std::vector<std::uint8_t> trailer = trailerFor(static_cast<std::uint32_t>(bytes.size()));
    bytes.insert(bytes.end(), trailer.begin(), trailer.end());
    writeProgramFile(bytes);
  }

  void playToThePrompt() {
    writeShippedProgramFile();
    host.scriptKey(' ', kAnswerMs);
    ASSERT_EQ(runPlayer(), 0);
    ASSERT_TRUE(host.screenAtFirstWait);
  }

  // Code, attribute, code, attribute...
  const std::vector<std::uint8_t> records = test_support::readBytes(test_support::shippedRecords());
};

// Nothing typed runs past the end of a row, nothing backs up from column 1 (where a backspace
// would reach into the row above and Left would do nothing), and the screen scrolls only where a
// line end on the last row means it to, 13 times. Row 25 is left empty for the prompt.
TEST_F(ShippedRecordingTest, EveryKeyLandsWhereTheRecordingMeansIt) {
  writeShippedProgramFile();
  player::startScreen();
  player::openRecording();
  const pc::TextScreen& screen = machine.text;
  int scrolls = 0;
  for (std::size_t index = 0;;) {
    ASSERT_LT(index, records.size()) << "no end record";
    const std::uint8_t code = records[index];
    const int column = screen.cursorColumn();
    const int row = screen.cursorRow();
    const std::string where = "record " + std::to_string(index / 2) + " at column " +
                              std::to_string(column) + ", row " + std::to_string(row);
    if (player::playRecord() == player::PlaybackStep::stopPlayback) break;
    switch (code) {
      case player::kLineEnd:
        if (row == pc::TextScreen::kRows) ++scrolls;
        EXPECT_EQ(screen.cursorColumn(), 1) << where;
        EXPECT_EQ(screen.cursorRow(), std::min(row + 1, pc::TextScreen::kRows)) << where;
        break;
      case player::kBackspace:
        EXPECT_GT(column, 1) << where;
        EXPECT_EQ(screen.cursorColumn(), column - 1) << where;
        EXPECT_EQ(screen.cursorRow(), row) << where;
        break;
      case player::kExtendedPair:
        index += 2;
        if (records[index] == pc::kScanLeft) {
          EXPECT_GT(column, 1) << where;
          EXPECT_EQ(screen.cursorColumn(), column - 1) << where;
          EXPECT_EQ(screen.cursorRow(), row) << where;
        }
        break;
      default:
        // In column 80 the cursor would wrap to the next row.
        EXPECT_LT(column, pc::TextScreen::kColumns) << where;
        EXPECT_EQ(screen.cursorColumn(), column + 1) << where;
        EXPECT_EQ(screen.cursorRow(), row) << where;
    }
    index += 2;
  }
  EXPECT_EQ(scrolls, 13);
  EXPECT_EQ(screen.cursorColumn(), 1);
  EXPECT_EQ(screen.cursorRow(), pc::TextScreen::kRows);
  EXPECT_EQ(rowText(screen, pc::TextScreen::kRows), "");
}

TEST_F(ShippedRecordingTest, LeavesTheCommittedScreenDump) {
  playToThePrompt();
  const std::string actual = dumpOf(*host.screenAtFirstWait);
  const std::filesystem::path expectedPath =
      test_support::fixturePath("player/user_notes_final_screen.txt");
  if (actual != test_support::readFile(expectedPath)) {
    const std::string actualPath = ::testing::TempDir() + "user_notes_final_screen.actual.txt";
    test_support::writeFile(actualPath, actual);
    ADD_FAILURE() << "the screen at the prompt differs from " << expectedPath
                  << "; it is written to " << actualPath;
  }
}

}  // namespace
}  // namespace player_test
