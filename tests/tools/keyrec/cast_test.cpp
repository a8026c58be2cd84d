// keyrec cast: the player's playback filmed on a virtual clock. The events keep the player's
// pace, and a terminal fed the events shows the player's screen at its end prompt.

#include <gtest/gtest.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "pc/colours.hpp"
#include "pc/cp437.hpp"
#include "tests/e2e/support/virtual_terminal.hpp"
#include "tests/player/player_fixture.hpp"
#include "tests/support/files.hpp"
#include "tests/support/run_program.hpp"
#include "tools/keyrec/playback_film.hpp"

namespace {

using player_test::extendedKey;
using player_test::Records;
using player_test::typed;

constexpr std::uint8_t kLineEnd = 13;
constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kLeft = 75;

class CastTest : public player_test::PlayerTest {
 protected:
  void writeRecording(const Records& records) {
    writeProgramFile(records + Records{{player_test::kEnd}});
  }

  // The player run to its end prompt here; the screen it showed there.
  pc::TextScreen playedScreen() {
    host.scriptKey('k', 1'000'000'000);
    EXPECT_EQ(runPlayer(), 0);
    EXPECT_TRUE(host.screenAtFirstWait);
    return host.screenAtFirstWait.value_or(pc::TextScreen{});
  }
};

TEST_F(CastTest, EventsFollowThePlayersDefaultPace) {
  // Each record waits 108 ms; a typed character other than the space clicks for 1 ms more.
  writeRecording(typed("ab c") + extendedKey(kLeft) + typed("d") + Records{{kLineEnd}});
  const std::vector<pc::CastEvent> events = keyrec::filmPlayback(programFile);
  std::vector<std::uint64_t> times;
  for (const pc::CastEvent& event : events) times.push_back(event.atMs);
  //                                 start a    b    ' '  c    Left d    Enter end prompt
  EXPECT_EQ(times, (std::vector<std::uint64_t>{0, 109, 218, 326, 435, 543, 652, 760, 868}));
  EXPECT_NE(events.back().output.find("Press any key..."), std::string::npos);
}

TEST_F(CastTest, AFilmWithoutAnEndRecordIsRefused) {
  writeProgramFile(typed("no end"));
  EXPECT_THROW(keyrec::filmPlayback(programFile), std::exception);
}

TEST_F(CastTest, TheCastOnATerminalShowsThePlayersFinalScreen) {
  Records records = typed("Colours: ", 0x07) + typed("yellow", 0x0E) + typed(" on blue", 0x1F) +
                    typed(" blinking", 0x8C) + Records{{kLineEnd}} +
                    typed("Blocks \xDB\xB0 and caf\x82 ", 0x0B) + typed("tpyo", 0x0B) +
                    Records{{kBackspace}, {kBackspace}, {kBackspace}} + typed("ypo", 0x0B) +
                    extendedKey(kLeft) + extendedKey(kLeft) + typed("Y", 0x4E);
  // Enough rows to scroll the first ones away.
  for (int line = 0; line < 26; ++line) {
    records = records + Records{{kLineEnd}} + typed("row " + std::to_string(line), 0x02);
  }
  writeRecording(records);
  const std::filesystem::path cast = directory / "notes.cast";
  const test_support::ProgramRun run =
      test_support::runProgram(KEYREC_PATH, {"cast", programFile.string(), cast.string()});
  ASSERT_EQ(run.exitStatus, 0) << run.standardError;

  std::istringstream lines(test_support::readFile(cast));
  std::string line;
  ASSERT_TRUE(std::getline(lines, line));
  const nlohmann::json header = nlohmann::json::parse(line);
  EXPECT_EQ(header["version"], 2);
  EXPECT_EQ(header["width"], 80);
  EXPECT_EQ(header["height"], 25);
  EXPECT_EQ(header["title"], programFile.filename().string());

  e2e::VirtualTerminal terminal(80, 25);
  double previousTime = 0;
  int events = 0;
  while (std::getline(lines, line)) {
    const nlohmann::json event = nlohmann::json::parse(line);
    ASSERT_TRUE(event.is_array() && event.size() == 3) << line;
    ASSERT_EQ(event[1], "o");
    ASSERT_GE(event[0].get<double>(), previousTime);
    previousTime = event[0].get<double>();
    terminal.feed(event[2].get<std::string>());
    ++events;
  }
  EXPECT_GT(events, static_cast<int>(records.size()) / 2);

  const pc::TextScreen screen = playedScreen();
  EXPECT_EQ(player_test::rowText(screen, 24), "row 24");
  for (int row = 1; row <= pc::TextScreen::kRows; ++row) {
    for (int column = 1; column <= pc::TextScreen::kColumns; ++column) {
      const pc::Cell cell = screen.at(column, row);
      const e2e::ScreenCell shown = terminal.cell(row, column);
      ASSERT_EQ(shown.character, pc::cp437ToUnicode(cell.character))
          << "column " << column << ", row " << row << "\n"
          << terminal.screenText();
      ASSERT_EQ(shown.foreground, pc::textColour(cell.attribute & 15))
          << "column " << column << ", row " << row;
      ASSERT_EQ(shown.background, pc::textColour((cell.attribute >> 4) & 7))
          << "column " << column << ", row " << row;
      ASSERT_EQ(shown.blink, (cell.attribute & 0x80) != 0)
          << "column " << column << ", row " << row;
    }
  }
  // The end prompt hides the cursor; the cast then gives the viewer's terminal back with it.
  EXPECT_TRUE(terminal.cursorVisible());
}

}  // namespace
