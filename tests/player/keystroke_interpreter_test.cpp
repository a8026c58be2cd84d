// What each kind of record does on the screen, at the screen's edges and in insert mode.

#include "player/keystroke_interpreter.hpp"

#include <string>
#include <vector>

#include "player/player_state.hpp"
#include "player/recording.hpp"
#include "tests/player/player_fixture.hpp"

namespace player_test {
namespace {

// Second bytes of extended keys: each follows a record of code 0. The same number in a record of
// its own is a plain character, so 75 there would be 'K'.
constexpr std::uint8_t kScanLeft = 75, kScanRight = 77, kScanUp = 72, kScanDown = 80;
constexpr std::uint8_t kScanHome = 71, kScanEnd = 79, kScanCtrlPgUp = 132, kScanCtrlPgDn = 118;
constexpr std::uint8_t kScanIns = 82, kScanDel = 83, kScanCtrlEnd = 117, kScanCtrlHome = 119;
constexpr std::uint8_t kScanAltY = 21, kScanAltI = 23;
constexpr std::uint8_t kBackspace = 8, kLineEnd = 13;

// 80 different characters, so that every cell of a full row can be told apart.
std::string fullRow() {
  std::string text;
  // Column 1 holds '"' (34) and column 80 holds 'q' (113). No space is among them, so a blanked
  // cell stands out.
  for (int column = 1; column <= 80; ++column) text.push_back(static_cast<char>('!' + column));
  return text;
}
// The screen every case starts from: row r reads "row r" and the row under test is full.
std::string label(int row) {
  return "row " + std::to_string(row);
}

// Gives each case a known screen and plays records against it. The order is prepareScreen, then
// play, then the checks.
class InterpreterTest : public PlayerTest {
 protected:
  // Every row labelled; the given row full, each of its cells in an attribute of its own.
  void prepareScreen(int fullRowNumber, int column, bool insert) {
    // Fills all 80 cells of all 25 rows, padding the labels with spaces, so nothing from an
    // earlier state is left.
    for (int number = 1; number <= 25; ++number) {
      const std::string text = number == fullRowNumber ? fullRow() : label(number);
      for (int c = 1; c <= 80; ++c) {
        const char character = c <= static_cast<int>(text.size()) ? text[c - 1] : ' ';
        // On the full row the attribute equals the column, so a cell that moves without its
        // colours is noticed. The other rows share 0x07.
        const auto attribute = static_cast<std::uint8_t>(number == fullRowNumber ? c : 0x07);
        machine.text.put(c, number, {static_cast<std::uint8_t>(character), attribute});
      }
    }
    machine.text.setCursor(column, fullRowNumber);
    machine.text.currentAttribute = 0x02;
    // Insert mode and the delay are variables of the player, not of the machine, so they are set
    // here for each case. The times expected below are built from this delay of 108 ms.
    player::insertMode = insert;
    player::stepDelay = 108;
  }

  // Plays every record (an extended pair in one call); all of them continue.
  void play(const Records& records) {
    // Each call writes a new recording and opens it at its first record. Screen, cursor and insert
    // mode carry over from one call to the next.
    writeProgramFile(records);
    player::openRecording();
    for (std::size_t i = 0; i < records.size(); ++i) {
      // One call of playRecord takes both halves of an extended pair, so the index has to skip the
      // second half. Otherwise the loop would ask for more records than the file holds.
      if (records[i].code == 0) ++i;
      ASSERT_EQ(player::playRecord(), player::PlaybackStep::continuePlayback) << "record " << i;
    }
  }

  void expectCursor(int column, int row) {
    EXPECT_EQ(machine.text.cursorColumn(), column);
    EXPECT_EQ(machine.text.cursorRow(), row);
  }
};

// One edit: where the cursor starts, what is played, and what must be left. The cases fill the
// fields by position, so their order matters.
struct EditCase {
  const char* name;
  int row;
  int column;
  bool insert;
  Records records;
  // Only the rows listed are compared. The texts leave out trailing spaces, so a blank row is
  // written as "".
  std::vector<std::pair<int, std::string>> rowsAfter;  // row, its text
  int columnAfter;
  int rowAfter;
};

// The fixture already brings in the GoogleTest base class, so the parameter is added through the
// interface class and not through TestWithParam.
class EditTest : public InterpreterTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditTest, LeavesTheRowsAndTheCursor) {
  const EditCase& edit = GetParam();
  prepareScreen(edit.row, edit.column, edit.insert);
  play(edit.records);
  for (const auto& [number, text] : edit.rowsAfter)
    EXPECT_EQ(row(number), text) << "row " << number;
  expectCursor(edit.columnAfter, edit.rowAfter);
}

// Indexes start at 0 and columns at 1: substr(0, 8) is columns 1 to 8, and substr(3) starts at
// column 4.
const std::string kFull = fullRow();

// An insert at column 3 gives 2 old characters, the new one and 77 shifted ones, 80 in all, so the
// old column 80 is lost. Code 7 in insert mode makes the same shift but writes nothing, so the
// character of column 3 shows twice, in columns 3 and 4. In the last case "abcd" leaves the cursor
// at column 5, two lefts take it to 3, and "XY" replaces "cd". The case with scan code kEnd shows
// that this value ends the playback only as a record of its own, not as the second half of a pair.
INSTANTIATE_TEST_SUITE_P(
    Records, EditTest,
    ::testing::Values(
        EditCase{"TypedAtColumn80",
                 10,
                 80,
                 false,
                 typed("x"),
                 {{10, kFull.substr(0, 79) + "x"}, {11, label(11)}},
                 1,
                 11},
        EditCase{"TypedAtColumn80OfRow25ScrollsAtOnce",
                 25,
                 80,
                 false,
                 typed("x"),
                 {{1, label(2)}, {23, label(24)}, {24, kFull.substr(0, 79) + "x"}, {25, ""}},
                 1,
                 25},
        EditCase{"Overwrite",
                 5,
                 3,
                 false,
                 typed("x"),
                 {{5, kFull.substr(0, 2) + "x" + kFull.substr(3)}},
                 4,
                 5},
        EditCase{"InsertAtColumn80OverwritesIt",
                 5,
                 80,
                 true,
                 typed("x"),
                 {{5, kFull.substr(0, 79) + "x"}},
                 1,
                 6},
        EditCase{"InsertInAFullRowDropsColumn80",
                 5,
                 3,
                 true,
                 typed("x"),
                 {{5, kFull.substr(0, 2) + "x" + kFull.substr(2, 77)}, {6, label(6)}},
                 4,
                 5},
        EditCase{"InsertedSpaceShiftsToo",
                 5,
                 3,
                 true,
                 typed(" "),
                 {{5, kFull.substr(0, 2) + " " + kFull.substr(2, 77)}},
                 4,
                 5},
        EditCase{"Code7InInsertModeShiftsAndWritesNothing",
                 5,
                 3,
                 true,
                 typed("\x07"),
                 {{5, kFull.substr(0, 3) + kFull.substr(2, 77)}},
                 3,
                 5},
        EditCase{"Code9IsOneGlyph",
                 5,
                 3,
                 false,
                 typed("\x09"),
                 {{5, kFull.substr(0, 2) + "\x09" + kFull.substr(3)}},
                 4,
                 5},
        EditCase{"Code10MovesDownInTheSameColumn", 5, 3, false, typed("\x0A"), {{5, kFull}}, 3, 6},
        EditCase{
            "LineEndInInsertModeMovesOnly", 5, 3, true, Records{{kLineEnd}}, {{5, kFull}}, 1, 6},
        EditCase{"LineEndOnRow25Scrolls",
                 25,
                 3,
                 false,
                 Records{{kLineEnd}},
                 {{24, kFull}, {25, ""}},
                 1,
                 25},
        EditCase{"BackspaceAtTheTopLeftDoesNothing",
                 1,
                 1,
                 false,
                 Records{{kBackspace}},
                 {{1, kFull}},
                 1,
                 1},
        EditCase{"BackspaceAtColumn1BlanksTheRowAbovesEnd",
                 5,
                 1,
                 false,
                 Records{{kBackspace}},
                 {{4, label(4)}, {5, kFull}},
                 80,
                 4},
        EditCase{"BackspaceAtColumn2ClosesUp",
                 5,
                 2,
                 false,
                 Records{{kBackspace}},
                 {{5, kFull.substr(1)}},
                 1,
                 5},
        EditCase{"DelAtColumn1ClosesUp",
                 5,
                 1,
                 false,
                 extendedKey(kScanDel),
                 {{5, kFull.substr(1)}},
                 1,
                 5},
        EditCase{"DelAtColumn80BlanksIt",
                 5,
                 80,
                 false,
                 extendedKey(kScanDel),
                 {{5, kFull.substr(0, 79)}},
                 80,
                 5},
        EditCase{"LeftAtColumn1", 5, 1, false, extendedKey(kScanLeft), {{5, kFull}}, 1, 5},
        EditCase{"Left", 5, 9, false, extendedKey(kScanLeft), {{5, kFull}}, 8, 5},
        EditCase{"RightAtColumn80", 5, 80, false, extendedKey(kScanRight), {{5, kFull}}, 80, 5},
        EditCase{"Right", 5, 9, false, extendedKey(kScanRight), {{5, kFull}}, 10, 5},
        EditCase{"Up", 5, 9, false, extendedKey(kScanUp), {{5, kFull}}, 9, 4},
        EditCase{"UpAtRow1MovesTheScreenDown",
                 1,
                 9,
                 false,
                 extendedKey(kScanUp),
                 {{1, ""}, {2, kFull}, {25, label(24)}},
                 9,
                 1},
        EditCase{"Down", 5, 9, false, extendedKey(kScanDown), {{5, kFull}}, 9, 6},
        EditCase{"DownAtRow25MovesTheScreenUp",
                 25,
                 9,
                 false,
                 extendedKey(kScanDown),
                 {{1, label(2)}, {24, kFull}, {25, ""}},
                 9,
                 25},
        EditCase{"Home", 5, 9, false, extendedKey(kScanHome), {{5, kFull}}, 1, 5},
        EditCase{"End", 5, 9, false, extendedKey(kScanEnd), {{5, kFull}}, 80, 5},
        EditCase{"CtrlPgUp", 5, 9, false, extendedKey(kScanCtrlPgUp), {{5, kFull}}, 1, 1},
        EditCase{"CtrlPgDn", 5, 9, false, extendedKey(kScanCtrlPgDn), {{5, kFull}}, 80, 25},
        EditCase{
            "CtrlEnd", 5, 9, false, extendedKey(kScanCtrlEnd), {{5, kFull.substr(0, 8)}}, 9, 5},
        EditCase{"CtrlHome",
                 5,
                 9,
                 false,
                 extendedKey(kScanCtrlHome),
                 {{1, ""}, {5, ""}, {25, ""}},
                 1,
                 1},
        EditCase{"AltY",
                 5,
                 9,
                 false,
                 extendedKey(kScanAltY),
                 {{4, label(4)}, {5, label(6)}, {24, label(25)}, {25, ""}},
                 9,
                 5},
        EditCase{"AltI",
                 5,
                 9,
                 false,
                 extendedKey(kScanAltI),
                 {{4, label(4)}, {5, ""}, {6, kFull}, {25, label(24)}},
                 9,
                 5},
        EditCase{"ScanCode27IsNoEnd",
                 5,
                 9,
                 false,
                 extendedKey(kEnd) + typed("x"),
                 {{5, kFull.substr(0, 8) + "x" + kFull.substr(9)}},
                 10,
                 5},
        EditCase{"UnknownScanCodeIsIgnored", 5, 9, false, extendedKey(1), {{5, kFull}}, 9, 5},
        EditCase{"TypedLeftOverAWord",
                 5,
                 1,
                 false,
                 typed("abcd") + extendedKey(kScanLeft) + extendedKey(kScanLeft) + typed("XY"),
                 {{5, "abXY" + kFull.substr(4)}},
                 5,
                 5}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return info.param.name; });

TEST_F(InterpreterTest, RightShiftMovesEachCellWithItsAttribute) {
  prepareScreen(5, 3, true);
  // A full copy taken before playing, since the expected cells are the old neighbours.
  const pc::TextScreen before = machine.text;
  play(typed("x", 0x4E));

  EXPECT_EQ(machine.text.at(3, 5), (pc::Cell{'x', 0x4E}));
  // Column 4 now holds what column 3 held, and column 80 what column 79 held. As attributes differ
  // by column, comparing whole cells proves that the colours moved too.
  for (int column = 4; column <= 80; ++column) {
    EXPECT_EQ(machine.text.at(column, 5), before.at(column - 1, 5)) << "column " << column;
  }
}

TEST_F(InterpreterTest, LeftShiftMovesEachCellWithItsAttributeAndKeepsColumn80sColours) {
  prepareScreen(5, 4, false);
  const pc::TextScreen before = machine.text;
  // The backspace goes from column 4 to 3 and pulls the rest of the row left. Its own attribute
  // 0x4E must appear nowhere.
  play(Records{{kBackspace, 0x4E}});

  for (int column = 3; column <= 79; ++column) {
    EXPECT_EQ(machine.text.at(column, 5), before.at(column + 1, 5)) << "column " << column;
  }
  // Nothing stands to the right of column 80, so it becomes a space but keeps the attribute it
  // had, not the record's and not the current one.
  EXPECT_EQ(machine.text.at(80, 5), (pc::Cell{' ', before.at(80, 5).attribute}));
  // The cell left of the new cursor position is outside the shift.
  EXPECT_EQ(machine.text.at(2, 5), before.at(2, 5));
}

TEST_F(InterpreterTest, TypedCharacterClicksAndSetsItsColours) {
  prepareScreen(5, 1, false);
  // Two records with different attributes: the letter clicks, the space does not.
  play(typed("a", 0x9C) + typed(" ", 0x21));

  ASSERT_EQ(host.tones.size(), 1u);
  // A tone of 30 Hz that starts at 108 ms and lasts 1 ms: the wait comes before the click. In
  // total 108 + 1 + 108 gives the 217 ms checked below.
  EXPECT_EQ(host.tones[0], (pc::ToneRecord{30, 108, 1}));
  EXPECT_EQ(machine.text.at(1, 5), (pc::Cell{'a', 0x9C}));
  EXPECT_EQ(machine.text.at(2, 5), (pc::Cell{' ', 0x21}));
  // The last typed record decides the current attribute, even when it is a space.
  EXPECT_EQ(machine.text.currentAttribute, 0x21);
  // The space waits like any record but does not click.
  EXPECT_EQ(host.nowMs(), 217u);
}

TEST_F(InterpreterTest, Code7RingsTheBell) {
  prepareScreen(5, 3, true);
  // The edit case for code 7 covers the row and the cursor; here the sound itself is counted.
  play(typed("\x07"));
  EXPECT_EQ(host.bells, 1);
}

TEST_F(InterpreterTest, ControlRecordsLeaveTheTypedCharactersColours) {
  prepareScreen(5, 1, false);
  // The path of the cursor matters: 'a' goes to column 1 of row 5, the line end moves to row 6,
  // and Up returns to row 5 at column 1. Ctrl+End then clears that row from its start, and the
  // backspace steps to column 80 of row 4. The control records all carry 0x4F, which must not show
  // up in either blanked place.
  play(typed("a", 0x1E) + Records{{kLineEnd, 0x4F}} + extendedKey(kScanUp, 0x4F) +
       extendedKey(kScanCtrlEnd, 0x4F) + Records{{kBackspace, 0x4F}});

  EXPECT_EQ(machine.text.currentAttribute, 0x1E);
  // This cell had attribute 40 before, so 0x1E can only come from the clearing.
  EXPECT_EQ(machine.text.at(40, 5).attribute, 0x1E);         // cleared by Ctrl+End
  EXPECT_EQ(machine.text.at(80, 4), (pc::Cell{' ', 0x1E}));  // blanked by the backspace
}

TEST_F(InterpreterTest, ScrollingBlanksInTheLastTypedColours) {
  prepareScreen(25, 79, false);
  // 'a' lands in column 79 and 'b' in column 80 of the last row, which wraps and scrolls at once.
  // The new row 25 must take 0x3E and not the 0x02 set by prepareScreen.
  play(typed("ab", 0x3E));
  for (int column = 1; column <= 80; ++column)
    EXPECT_EQ(machine.text.at(column, 25).attribute, 0x3E);
}

TEST_F(InterpreterTest, InsTogglesInsertModeAndTheCursorShape) {
  prepareScreen(5, 1, false);
  play(extendedKey(kScanIns));
  EXPECT_TRUE(player::insertMode);
  // Start line below end line: the tall cursor that covers the whole cell.
  EXPECT_EQ(machine.cursorShape(), (pc::CursorShape{7, 5}));
  // A second recording, but insert mode is still on from the first, so this press turns it off.
  play(extendedKey(kScanIns));
  EXPECT_FALSE(player::insertMode);
  EXPECT_EQ(machine.cursorShape(), (pc::CursorShape{6, 7}));
}

TEST_F(InterpreterTest, AnExtendedPairWaitsOnce) {
  prepareScreen(5, 9, false);
  // Four records in two pairs. With one wait for each pair the clock reaches 2 x 108 = 216 ms; a
  // wait for each record would give 432.
  play(extendedKey(kScanLeft) + extendedKey(kScanLeft));
  EXPECT_EQ(host.nowMs(), 216u);
}

TEST_F(InterpreterTest, EndRecordStopsAfterItsWait) {
  prepareScreen(5, 9, false);
  // Played by hand, because play() expects each record to let the playback continue.
  writeProgramFile(Records{{kEnd}});
  player::openRecording();
  EXPECT_EQ(player::playRecord(), player::PlaybackStep::stopPlayback);
  // The end record is still waited for like the others before it stops the playback.
  EXPECT_EQ(host.nowMs(), 108u);
  EXPECT_EQ(row(5), kFull);
}

}  // namespace
}  // namespace player_test
