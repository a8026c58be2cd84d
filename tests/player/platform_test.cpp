// The player's platform services on the PC model: console output at the screen's edges, the
// colour setters, the keyboard's extended keys, Ctrl+Break, the speaker, the delay and the
// video services.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "pc/host/headless/headless_host.hpp"
#include "pc/pc.hpp"
#include "player/platform/console.hpp"
#include "player/platform/keyboard.hpp"
#include "player/platform/program_file.hpp"
#include "player/platform/speaker_and_delay.hpp"
#include "player/platform/video.hpp"
#include "tests/player/player_fixture.hpp"

namespace player_test {
namespace {

// Calls the player's console, keyboard, speaker, delay and video functions one at a time and reads
// the result from the simulated machine and host. The functions take no machine argument; they act
// on the one that the attachment member connects, so it is declared after the machine and host it
// needs. Before each test the constructor writes "row 1" to "row 25" on the screen, which makes
// scrolled, inserted and deleted rows easy to tell apart. Time is the host's clock, which moves on
// when a delay or a key read waits. A stop by Ctrl+Break arrives as a ProgramExit exception, and
// statusOf turns it into a number.
class PlatformTest : public ::testing::Test {
 protected:
  PlatformTest() {
    for (int row = 1; row <= 25; ++row) {
      const std::string text = "row " + std::to_string(row);
      for (std::size_t i = 0; i < text.size(); ++i) {
        // Columns count from 1, the string from 0.
        machine.text.put(static_cast<int>(i) + 1, row, {static_cast<std::uint8_t>(text[i]), 0x07});
      }
    }
    // Differs from the 0x07 of the cells above, so a cell the player wrote or blanked can be told
    // from an untouched one.
    machine.text.currentAttribute = 0x1E;
  }

  void placeCursor(int column, int row) { machine.text.setCursor(column, row); }
  std::string row(int number) const { return rowText(machine.text, number); }

  pc::Machine machine;
  pc::HeadlessHost host{machine};
  pc::Attachment attachment{machine, host};
};

// A cursor position, one console call, and the cursor and rows expected after it.
struct ConsoleCase {
  const char* name;
  int column;
  int row;
  std::function<void()> action;
  int columnAfter;
  int rowAfter;
  // Pairs of row number and text without trailing blanks. Rows not listed are not checked.
  std::vector<std::pair<int, std::string>> rowsAfter;
};

class ConsoleTest : public PlatformTest, public ::testing::WithParamInterface<ConsoleCase> {};

TEST_P(ConsoleTest, MovesTheCursorAndChangesTheseRows) {
  const ConsoleCase& edit = GetParam();
  placeCursor(edit.column, edit.row);
  edit.action();
  EXPECT_EQ(machine.text.cursorColumn(), edit.columnAfter);
  EXPECT_EQ(machine.text.cursorRow(), edit.rowAfter);
  for (const auto& [number, text] : edit.rowsAfter)
    EXPECT_EQ(row(number), text) << "row " << number;
}

// In the first case "x" lands in column 80 of row 25 and the scroll carries it to row 24: 6
// characters of "row 25", 73 blanks and the "x" make 80. Glyph codes overwrite "row" and leave "
// 7". The text with a zero byte needs its length given, as it would otherwise end at once. A
// position outside columns 1 to 80 or rows 1 to 25 leaves the cursor where it was.
INSTANTIATE_TEST_SUITE_P(
    Operations, ConsoleTest,
    ::testing::Values(
        ConsoleCase{"LetterAtTheLastCellScrollsAtOnce",
                    80,
                    25,
                    [] { player::putChar('x'); },
                    1,
                    25,
                    {{1, "row 2"}, {24, "row 25" + std::string(74 - 1, ' ') + "x"}, {25, ""}}},
        ConsoleCase{"LetterAtColumn80Wraps",
                    80,
                    3,
                    [] { player::putChar('x'); },
                    1,
                    4,
                    {{3, "row 3" + std::string(74, ' ') + "x"}, {4, "row 4"}}},
        ConsoleCase{"LineFeedOnRow25ScrollsInTheSameColumn",
                    40,
                    25,
                    [] { player::putChar(10); },
                    40,
                    25,
                    {{1, "row 2"}, {24, "row 25"}, {25, ""}}},
        ConsoleCase{"LineFeed", 40, 7, [] { player::putChar(10); }, 40, 8, {{7, "row 7"}}},
        ConsoleCase{"BackspaceAtColumn1", 1, 7, [] { player::putChar(8); }, 1, 7, {{7, "row 7"}}},
        ConsoleCase{
            "BackspaceErasesNothing", 3, 7, [] { player::putChar(8); }, 2, 7, {{7, "row 7"}}},
        ConsoleCase{"CarriageReturn", 9, 7, [] { player::putChar(13); }, 1, 7, {{7, "row 7"}}},
        ConsoleCase{"BellWritesNothing", 2, 7, [] { player::putChar(7); }, 2, 7, {{7, "row 7"}}},
        ConsoleCase{"OtherControlCodesAreGlyphs",
                    1,
                    7,
                    [] { player::putText(std::string_view("\x00\x09\x1b", 3)); },
                    4,
                    7,
                    {{7, std::string("\x00\x09\x1b", 3) + " 7"}}},
        ConsoleCase{"NewLine", 9, 7, [] { player::newLine(); }, 1, 8, {{7, "row 7"}}},
        ConsoleCase{"GotoColumn0", 5, 5, [] { player::gotoCell(0, 9); }, 5, 5, {}},
        ConsoleCase{"GotoColumn81", 5, 5, [] { player::gotoCell(81, 9); }, 5, 5, {}},
        ConsoleCase{"GotoRow0", 5, 5, [] { player::gotoCell(9, 0); }, 5, 5, {}},
        ConsoleCase{"GotoRow26", 5, 5, [] { player::gotoCell(9, 26); }, 5, 5, {}},
        ConsoleCase{"GotoCorner", 5, 5, [] { player::gotoCell(80, 25); }, 80, 25, {}},
        ConsoleCase{"InsertRowOn25BlanksOnlyRow25",
                    3,
                    25,
                    [] { player::insertRow(); },
                    3,
                    25,
                    {{24, "row 24"}, {25, ""}}},
        ConsoleCase{"DeleteRowOn25BlanksOnlyRow25",
                    3,
                    25,
                    [] { player::deleteRow(); },
                    3,
                    25,
                    {{1, "row 1"}, {24, "row 24"}, {25, ""}}},
        ConsoleCase{"InsertRow",
                    3,
                    2,
                    [] { player::insertRow(); },
                    3,
                    2,
                    {{1, "row 1"}, {2, ""}, {3, "row 2"}, {25, "row 24"}}},
        ConsoleCase{"DeleteRow",
                    3,
                    2,
                    [] { player::deleteRow(); },
                    3,
                    2,
                    {{1, "row 1"}, {2, "row 3"}, {24, "row 25"}, {25, ""}}},
        ConsoleCase{"ClearToLineEnd", 3, 2, [] { player::clearToLineEnd(); }, 3, 2, {{2, "ro"}}},
        ConsoleCase{
            "ClearConsole", 3, 2, [] { player::clearConsole(); }, 1, 1, {{2, ""}, {25, ""}}}),
    [](const ::testing::TestParamInfo<ConsoleCase>& info) { return info.param.name; });

// The scroll moves "x" up to row 24, and the new last row is filled with blanks in the current
// colour and not in the 0x07 of the old rows.
TEST_F(PlatformTest, WrittenAndBlankedCellsTakeTheCurrentAttribute) {
  placeCursor(80, 25);
  player::putChar('x');
  EXPECT_EQ(machine.text.at(80, 24), (pc::Cell{'x', 0x1E}));
  EXPECT_EQ(machine.text.at(1, 25), (pc::Cell{' ', 0x1E}));
}

TEST_F(PlatformTest, ColourSetters) {
  machine.text.currentAttribute = 0x47;
  // 142 is 0x8E: bit 7 is blink and the low digit is yellow. Both replace their old values, while
  // background 4 stays.
  player::setForeground(142);
  EXPECT_EQ(machine.text.currentAttribute, 0xCE);  // blinking yellow on red
  // A value without bit 7 switches blink off again.
  player::setForeground(14);
  EXPECT_EQ(machine.text.currentAttribute, 0x4E);
  // Only the low three bits count, so 9 becomes 1, blue, and does not reach the blink bit.
  player::setBackground(9);
  EXPECT_EQ(machine.text.currentAttribute, 0x1E);
  player::setForeground(0x8C);
  player::setBackground(2);
  EXPECT_EQ(machine.text.currentAttribute, 0xAC);  // blink survives a background change
  player::setAttribute(0x07);
  EXPECT_EQ(machine.text.currentAttribute, 0x07);
}

// Direct cell access changes the character or the colour and leaves the other one, the cursor and
// the current attribute as they were.
TEST_F(PlatformTest, CellAccessChangesOneByteOnly) {
  placeCursor(4, 4);
  machine.text.put(10, 3, {'a', 0x21});
  player::setCellCharacter(10, 3, 'b');
  EXPECT_EQ(machine.text.at(10, 3), (pc::Cell{'b', 0x21}));
  player::setCellAttribute(10, 3, 0x42);
  EXPECT_EQ(player::cellCharacter(10, 3), 'b');
  EXPECT_EQ(player::cellAttribute(10, 3), 0x42);
  EXPECT_EQ(machine.text.cursorColumn(), 4);
  EXPECT_EQ(machine.text.currentAttribute, 0x1E);
}

// The first call finds graphics mode and switches to text, which discards the 0xDB put there
// before. The second finds text mode, keeps the screen and takes 0xDB without its blink bit, 0x5B.
// The background survives at this level; the player's own start-up is what makes it black.
TEST_F(PlatformTest, ConsoleStartUpTakesTheAttributeUnderTheCursorWithoutBlink) {
  machine.setGraphicMode();
  machine.text.put(1, 1, {machine.text.at(1, 1).character, 0xDB});
  player::startConsole();
  EXPECT_EQ(machine.mode(), pc::VideoMode::text);
  EXPECT_EQ(machine.text.currentAttribute, 0x07);  // the mode switch left a fresh screen

  machine.text.put(1, 1, {machine.text.at(1, 1).character, 0xDB});
  player::startConsole();
  EXPECT_EQ(machine.text.currentAttribute, 0x5B);
}

// A key poll between the two reads must still report a key, because the scan code is waiting as a
// byte of its own.
TEST_F(PlatformTest, ExtendedKeyIsZeroThenItsScanCode) {
  host.scriptExtendedKey(71);
  ASSERT_TRUE(player::keyAvailable());
  EXPECT_EQ(player::readKey(), 0);
  EXPECT_TRUE(player::keyAvailable());
  EXPECT_EQ(player::readKey(), 71);
  EXPECT_FALSE(player::keyAvailable());
}

// The poll returns at once and leaves the key for later; the read moves the clock to the moment
// the key arrives.
TEST_F(PlatformTest, ReadKeyWaitsForAKey) {
  host.scriptKey('k', 700);
  EXPECT_FALSE(player::keyAvailable());
  EXPECT_EQ(player::readKey(), 'k');
  EXPECT_EQ(host.nowMs(), 700u);
}

// Runs the action and returns the status of its ProgramExit, or -1 if it came back normally. Other
// exceptions pass through and fail the test.
int statusOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const pc::ProgramExit& exit) {
    return exit.status;
  }
  return -1;
}

// The break goes ahead of the keys queued before it: "a" is not returned but dropped with the
// rest. The "^C" starts at column 5 and overwrites the digit of "row 3".
TEST_F(PlatformTest, CtrlBreakAtAKeyReadEmptiesTheKeyboardAndStops) {
  placeCursor(5, 3);
  host.scriptKey('a');
  host.scriptExtendedKey(72);
  host.scriptBreak();
  EXPECT_EQ(statusOf([] { player::readKey(); }), 255);
  EXPECT_EQ(row(3), "row ^C");
  EXPECT_EQ(machine.text.cursorColumn(), 1);
  EXPECT_EQ(machine.text.cursorRow(), 4);
  EXPECT_TRUE(machine.keyboard.empty());
}

TEST_F(PlatformTest, CtrlBreakActsAtTheEndOfACharacterOutput) {
  placeCursor(1, 25);
  host.scriptBreak();
  // The break is acted on after each single character and not after the whole text.
  EXPECT_EQ(statusOf([] { player::putText("ab"); }), 255);
  // "a", then "^C" and a line end, which scrolls; "b" is never written.
  EXPECT_EQ(row(24), "a^C 25");
  EXPECT_EQ(row(25), "");
  // The break was used up by the first stop, so later output runs normally.
  EXPECT_EQ(statusOf([] { player::putChar('c'); }), -1);
}

// A poll neither stops the program nor uses up the break, so a loop that polls before it reads is
// led into the read, and that is where the stop happens.
TEST_F(PlatformTest, AKeyPollReportsCtrlBreakAsAKeyAndTheKeyReadActsOnIt) {
  host.scriptBreak();
  EXPECT_EQ(statusOf([] { EXPECT_TRUE(player::keyAvailable()); }), -1);
  EXPECT_TRUE(player::keyAvailable());  // still noted
  EXPECT_EQ(statusOf([] { player::readKey(); }), 255);
  EXPECT_FALSE(player::keyAvailable());
}

// The PC's timer divides its clock by at most 65536, which gives about 18.2 Hz, so 19 is the
// lowest whole frequency it can play. A refused tone leaves no record even when it is switched
// off.
TEST_F(PlatformTest, ToneOnIgnoresLowFrequencies) {
  player::toneOn(18);
  player::toneOff();
  EXPECT_TRUE(host.tones.empty());
  player::toneOn(19);
  player::delayMs(3);
  player::toneOff();
  // The fields are frequency, start and length in ms; the length comes from the delay between on
  // and off.
  EXPECT_EQ(host.tones, (std::vector<pc::ToneRecord>{{19, 0, 3}}));
}

TEST_F(PlatformTest, DelayOfZeroReturnsAtOnce) {
  player::delayMs(0);
  EXPECT_EQ(host.nowMs(), 0u);
  // The largest 16-bit value must be waited in full and not wrap or turn negative.
  player::delayMs(65535);
  EXPECT_EQ(host.nowMs(), 65535u);
}

// Choices nest like scopes: the innermost living one names the file, and its end brings back the
// one outside it. The files need not exist, as only the path is compared.
TEST(ProgramFileChoiceTest, NamesItsFileWhileItLivesThenTheOneBeforeIsBack) {
  // The link through which Linux names the running executable, used when no choice is alive.
  const std::string own = "/proc/self/exe";
  EXPECT_EQ(player::programPath(), own);
  {
    const player::ProgramFileChoice outer("/tmp/outer");
    {
      const player::ProgramFileChoice inner("inner");
      // A relative name is reported as a full path, based on the current directory.
      EXPECT_EQ(player::programPath(), (std::filesystem::current_path() / "inner").string());
    }
    EXPECT_EQ(player::programPath(), "/tmp/outer");
  }
  EXPECT_EQ(player::programPath(), own);
}

TEST_F(PlatformTest, CursorLinesAreKeptAsGiven) {
  player::videoSetCursorLines(7, 5);
  EXPECT_EQ(machine.cursorShape(), (pc::CursorShape{7, 5}));
  player::videoSetCursorLines(32, 0);
  EXPECT_TRUE(machine.cursorShape().hidden());
}

TEST_F(PlatformTest, LoadedGlyphsReplaceTheirCodesOnly) {
  // A copy taken before the load, as the comparison below needs the old glyphs.
  const pc::Font builtin = machine.textFont();
  std::array<std::uint8_t, 3 * 16> glyphs{};
  // The values 1 to 48 differ in every line, so a glyph that is shifted or put at the wrong code
  // cannot pass.
  for (std::size_t i = 0; i < glyphs.size(); ++i) glyphs[i] = static_cast<std::uint8_t>(i + 1);
  player::videoLoadFont(glyphs.data(), 65, 3, 16, 0);

  EXPECT_EQ(machine.textFont().height, 16);
  for (int code = 0; code < 256; ++code) {
    for (int line = 0; line < 16; ++line) {
      const std::uint8_t expected = code >= 65 && code < 68
                                        ? glyphs[(code - 65) * 16 + line]
                                        : builtin.glyph(static_cast<std::uint8_t>(code))[line];
      // ASSERT ends the test at the first wrong line; EXPECT could report up to 4,096 of them.
      ASSERT_EQ(machine.textFont().glyph(static_cast<std::uint8_t>(code))[line], expected)
          << "code " << code << " line " << line;
    }
  }
}

// Font, cursor shape and cursor position are all moved away from their defaults first, so each
// check proves that the mode call reset it.
TEST_F(PlatformTest, TextModeResetsTheScreenFontAndCursor) {
  pc::Font scrambled = machine.textFont();
  scrambled.rows.fill(0xAA);
  machine.setTextFont(scrambled);
  machine.setCursorShape({32, 0});
  placeCursor(9, 9);
  player::videoSetTextMode(3);
  EXPECT_EQ(machine.textFont(), pc::builtinFont8x16());
  EXPECT_EQ(machine.cursorShape(), pc::kDefaultCursor);
  EXPECT_EQ(row(1), "");
  EXPECT_EQ(machine.text.cursorColumn(), 1);
  EXPECT_EQ(machine.text.cursorRow(), 1);
}

}  // namespace
}  // namespace player_test
