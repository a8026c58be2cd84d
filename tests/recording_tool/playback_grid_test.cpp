// The screen model that the final-page check relies on.

#include "tests/recording_tool/playback_grid.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace recording_tool_test {
namespace {

using keyrec::Record;

// The fixed attribute does not matter here, since the tests below compare characters, positions
// and counters.
std::vector<Record> typed(const std::string& text) {
  std::vector<Record> records;
  for (char c : text) records.push_back({static_cast<std::uint8_t>(c), 11});
  return records;
}

std::vector<Record> operator+(std::vector<Record> a, const std::vector<Record>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const std::vector<Record> kLineEnd = {{13, 11}};
const std::vector<Record> kBackspace = {{8, 11}};
// One key press takes two records, a zero code and then the scan code, so the pair must stay
// together.
const std::vector<Record> kLeft = {{0, 11}, {75, 11}};

TEST(PlaybackGrid, TypingInColumn80WrapsToTheNextRow) {
  const PlaybackGrid grid = simulatePlayback(typed(std::string(80, 'a') + "b"));
  EXPECT_EQ(grid.rowText(1), std::string(80, 'a'));
  EXPECT_EQ(grid.rowText(2), "b");
  // The 80th "a" already moves the cursor to row 2, so "b" is typed in column 1 and causes no
  // second wrap.
  EXPECT_EQ(grid.wraps, 1);
  EXPECT_EQ(grid.column, 2);
  EXPECT_EQ(grid.row, 2);
}

TEST(PlaybackGrid, LineEndOnRow25ScrollsTheScreenUp) {
  std::vector<Record> records;
  for (int row = 1; row <= 26; ++row)
    records = records + typed("row " + std::to_string(row)) + kLineEnd;
  const PlaybackGrid grid = simulatePlayback(records);
  // The first 24 line ends bring the cursor to row 25; the 25th and 26th scroll once each, pushing
  // out "row 1" and "row 2".
  EXPECT_EQ(grid.scrolls, 2);
  EXPECT_EQ(grid.rowText(1), "row 3");
  EXPECT_EQ(grid.rowText(24), "row 26");
  EXPECT_EQ(grid.rowText(25), "");
  EXPECT_EQ(grid.row, 25);
  EXPECT_EQ(grid.column, 1);
}

TEST(PlaybackGrid, BackspaceRemovesTheCharacterLeftOfTheCursorAndClosesUp) {
  // "abcd", back over "cd", backspace removes "b", then typing "x" overwrites "c".
  const PlaybackGrid grid =
      simulatePlayback(typed("abcd") + kLeft + kLeft + kBackspace + typed("x"));
  // The two Lefts take the cursor from column 5 to 3, and the backspace leaves "acd" with the
  // cursor in column 2, where "x" replaces "c".
  EXPECT_EQ(grid.rowText(1), "axd");
  EXPECT_EQ(grid.column, 3);
}

TEST(PlaybackGrid, LeftAndBackspaceInColumn1DoNothing) {
  // The line end comes first so that there is a row above: a backspace that joined rows would put
  // "z" in row 1.
  const PlaybackGrid grid = simulatePlayback(kLineEnd + kLeft + kBackspace + typed("z"));
  EXPECT_EQ(grid.rowText(2), "z");
  EXPECT_EQ(grid.idleLefts, 1);
  EXPECT_EQ(grid.idleBackspaces, 1);
}

TEST(PlaybackGrid, StopsAtTheEndRecord) {
  const PlaybackGrid grid =
      simulatePlayback(typed("ab") + std::vector<Record>{{27, 11}} + typed("c"));
  EXPECT_TRUE(grid.ended);
  // The "c" after the end record must leave no trace.
  EXPECT_EQ(grid.rowText(1), "ab");
}

}  // namespace
}  // namespace recording_tool_test
