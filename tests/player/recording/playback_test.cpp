// The shipped recording played by the player up to its end prompt: the page it leaves must be
// the committed final page, and the whole screen (characters and attributes) the committed dump.

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/player/player_fixture.hpp"

namespace player_test {
namespace {

constexpr std::uint64_t kAnswerMs = 100'000'000;

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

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
  void playToThePrompt() {
    const std::string records = readText(SHIPPED_RECORDS_PATH);
    ASSERT_FALSE(records.empty());
    std::vector<std::uint8_t> appended(records.begin(), records.end());
    const std::vector<std::uint8_t> trailer =
        trailerFor(static_cast<std::uint32_t>(records.size()));
    appended.insert(appended.end(), trailer.begin(), trailer.end());
    writeProgramFile(appended);
    host.scriptKey(' ', kAnswerMs);
    ASSERT_EQ(runPlayer(), 0);
    ASSERT_TRUE(host.screenAtFirstWait);
  }
};

TEST_F(ShippedRecordingTest, LeavesTheFinalPageAboveThePrompt) {
  playToThePrompt();
  const std::vector<std::string> page = linesOf(readText(SHIPPED_FINAL_PAGE_PATH));
  ASSERT_EQ(page.size(), 24u);
  for (int number = 1; number <= 24; ++number) {
    EXPECT_EQ(rowText(*host.screenAtFirstWait, number), page[number - 1]) << "row " << number;
  }
  EXPECT_EQ(rowText(*host.screenAtFirstWait, 25),
            "                               Press any key...");
}

TEST_F(ShippedRecordingTest, LeavesTheCommittedScreenDump) {
  playToThePrompt();
  const std::string actual = dumpOf(*host.screenAtFirstWait);
  const std::string expected = readText(FINAL_SCREEN_DUMP_PATH);
  if (actual != expected) {
    const std::string actualPath = ::testing::TempDir() + "user_notes_final_screen.actual.txt";
    std::ofstream(actualPath) << actual;
    ADD_FAILURE() << "the screen at the prompt differs from " << FINAL_SCREEN_DUMP_PATH
                  << "; it is written to " << actualPath;
  }
}

}  // namespace
}  // namespace player_test
