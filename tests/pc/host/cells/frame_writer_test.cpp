/*
 * Tests the escape sequences FrameWriter sends by playing them into a virtual terminal and reading
 * the screen back. Random frames follow one another through one writer, and the resulting screen
 * is compared with what a new writer draws in one go. Other tests fix the 7-bit replacements, the
 * exact bytes of small updates and the clipping on a small terminal. The writer keeps state
 * between calls, so a terminal shows the right screen if it gets the updates in order.
 */
#include "pc/host/cells/frame_writer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "pc/colours.hpp"
#include "pc/cp437.hpp"
#include "tests/e2e/support/virtual_terminal.hpp"

namespace pc::terminal {
namespace {

using Rows = TerminalFrame;

TerminalFrame randomFrame(std::mt19937& random) {
  TerminalFrame frame;
  for (TerminalCell& cell : frame.cells) {
    cell.character = cp437ToUnicode(static_cast<std::uint8_t>(random() % 256));
    cell.foreground = textColour(static_cast<int>(random() % 16));
    cell.background = textColour(static_cast<int>(random() % 8));
    cell.blink = random() % 5 == 0;
  }
  // The style is cast from a number 0 to 2, so this relies on the enum's numbering. Columns and
  // rows start at 1, hence the + 1.
  frame.cursor = CursorView{static_cast<CursorStyle>(random() % 3),
                            static_cast<int>(random() % Rows::kColumns) + 1,
                            static_cast<int>(random() % Rows::kRows) + 1};
  return frame;
}

// Changes a few cells, a run of cells, or everything, in the previous frame's colours or new
// ones, as a program's steps do.
TerminalFrame nextFrame(const TerminalFrame& previous, std::mt19937& random) {
  const TerminalFrame fresh = randomFrame(random);
  TerminalFrame next = previous;
  switch (random() % 4) {
    case 0:
      for (int i = 0; i < 5; ++i) {
        const std::size_t at = random() % next.cells.size();
        next.cells[at].character = fresh.cells[at].character;
      }
      break;
    case 1: {
      const std::size_t from = random() % next.cells.size();
      // The run has 0 to 199 cells and is cut at the end of the frame's 2000: from 1990 with 150
      // asked for, 10 are copied.
      const std::size_t to = std::min(next.cells.size(), from + random() % 200);
      std::copy(fresh.cells.begin() + from, fresh.cells.begin() + to, next.cells.begin() + from);
      break;
    }
    case 2:
      for (int i = 0; i < 40; ++i) {
        const std::size_t at = random() % next.cells.size();
        next.cells[at] = fresh.cells[at];
      }
      break;
    default:
      next.cells = fresh.cells;
  }
  if (random() % 2 == 0) next.cursor = fresh.cursor;
  return next;
}

// Compares screens, not bytes, since an update and a redraw reach the same picture by different
// sequences. A hidden cursor's place and shape are left out because they cannot be seen. A failed
// ASSERT returns from this helper alone; the calling test goes on.
void expectSameScreen(const e2e::VirtualTerminal& a, const e2e::VirtualTerminal& b) {
  for (int row = 1; row <= Rows::kRows; ++row) {
    for (int column = 1; column <= Rows::kColumns; ++column) {
      const e2e::ScreenCell x = a.cell(row, column), y = b.cell(row, column);
      ASSERT_TRUE(x.character == y.character && x.foreground == y.foreground &&
                  x.background == y.background && x.blink == y.blink)
          << "row " << row << " column " << column;
    }
  }
  EXPECT_EQ(a.cursorVisible(), b.cursorVisible());
  if (a.cursorVisible()) {
    EXPECT_EQ(a.cursorRow(), b.cursorRow());
    EXPECT_EQ(a.cursorColumn(), b.cursorColumn());
    EXPECT_EQ(a.cursorShape(), b.cursorShape());
  }
}

void expectShows(const e2e::VirtualTerminal& terminal, const TerminalFrame& frame) {
  for (int row = 1; row <= Rows::kRows; ++row) {
    for (int column = 1; column <= Rows::kColumns; ++column) {
      const e2e::ScreenCell shown = terminal.cell(row, column);
      // The arguments swap here: the virtual terminal takes row then column, the frame column then
      // row.
      const TerminalCell& wanted = frame.at(column, row);
      ASSERT_TRUE(shown.character == wanted.character && shown.foreground == wanted.foreground &&
                  shown.background == wanted.background && shown.blink == wanted.blink)
          << "row " << row << " column " << column;
    }
  }
  const bool visible = frame.cursor.style != CursorStyle::hidden;
  EXPECT_EQ(terminal.cursorVisible(), visible);
  if (visible) {
    EXPECT_EQ(terminal.cursorRow(), frame.cursor.row);
    EXPECT_EQ(terminal.cursorColumn(), frame.cursor.column);
    EXPECT_EQ(terminal.cursorShape(), frame.cursor.style == CursorStyle::block
                                          ? e2e::CursorShape::block
                                          : e2e::CursorShape::underline);
  }
}

// The cast matters where char is signed: the byte 0xC3 would be -61 there and pass as less than
// 0x80.
bool sevenBit(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(),
                     [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
}

TEST(FrameWriter, UpdatesLeaveTheSameScreenAsAFullRedraw) {
  for (const ColourDepth depth :
       {ColourDepth::truecolor, ColourDepth::indexed256, ColourDepth::ansi16, ColourDepth::ansi8}) {
    for (const CharacterSet characters : {CharacterSet::utf8, CharacterSet::ascii7}) {
      for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed << " depth " << static_cast<int>(depth)
                                        << " 7-bit " << (characters == CharacterSet::ascii7));
        std::mt19937 random(seed);
        e2e::VirtualTerminal updated(Rows::kColumns, Rows::kRows);
        FrameWriter writer(depth, Rows::kColumns, Rows::kRows, characters);
        TerminalFrame frame = randomFrame(random);
        for (int step = 0; step < 30; ++step) {
          const std::string bytes = writer.update(frame);
          ASSERT_TRUE(characters == CharacterSet::utf8 || sevenBit(bytes));
          updated.feed(bytes);
          frame = nextFrame(frame, random);
        }
        // The loop changes the frame after drawing it, so the change from its last step is still
        // unsent here.
        updated.feed(writer.update(frame));

        e2e::VirtualTerminal redrawn(Rows::kColumns, Rows::kRows);
        // Gives the second terminal an awkward start: text on the screen, red as the current
        // colour and, through ESC ( 0, the line-drawing character set. The first update of a new
        // writer has to override all three.
        redrawn.feed("some earlier output\r\n\x1b[31mof the shell\x1b(0");
        FrameWriter fresh(depth, Rows::kColumns, Rows::kRows, characters);
        redrawn.feed(fresh.update(frame));

        expectSameScreen(updated, redrawn);
        // The other depths and the 7-bit set replace colours or characters, so the screen can be
        // held against the frame itself in this combination alone.
        if (depth == ColourDepth::truecolor && characters == CharacterSet::utf8)
          expectShows(updated, frame);
      }
    }
  }
}

TEST(FrameWriter, SevenBitLinesLettersAndBlocks) {
  const Rgb yellow = textColour(14), blue = textColour(1);
  struct Case {
    char32_t character;
    char32_t shown;  // as the terminal shows it
    // The expected background: blue as drawn, except that ▀ and █ turn into a space whose
    // background is their yellow foreground.
    Rgb background;
  };
  const std::vector<Case> cases = {
      {U'╔', U'┌', blue}, {U'═', U'─', blue},   {U'╗', U'┐', blue},   {U'a', U'a', blue},
      {U'║', U'│', blue}, {U'┼', U'┼', blue},   {U'╨', U'┴', blue},   {U'░', U'▒', blue},
      {U'é', U'e', blue}, {U'Ñ', U'N', blue},   {U'☺', U'?', blue},   {U'π', U'π', blue},
      {U'°', U'°', blue}, {U'▀', U' ', yellow}, {U'█', U' ', yellow}, {U'x', U'x', blue},
  };
  TerminalFrame frame;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // The table lies along row 1, one case to a column, so it can hold no more than 80 cases.
    frame.at(static_cast<int>(i) + 1, 1) = TerminalCell{cases[i].character, yellow, blue, false};
  }
  FrameWriter writer(ColourDepth::truecolor, Rows::kColumns, Rows::kRows, CharacterSet::ascii7);
  const std::string bytes = writer.update(frame);
  EXPECT_TRUE(sevenBit(bytes));
  e2e::VirtualTerminal terminal(Rows::kColumns, Rows::kRows);
  terminal.feed(bytes);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const e2e::ScreenCell shown = terminal.cell(1, static_cast<int>(i) + 1);
    EXPECT_EQ(shown.character, cases[i].shown) << "cell " << i + 1;
    EXPECT_EQ(shown.background, cases[i].background) << "cell " << i + 1;
  }
}

TEST(FrameWriter, SendsOnlyWhatChanged) {
  // The exact bytes below depend on this seed: they hold no blink escape, so the cell at column
  // 80, row 25 has to come out without blinking.
  std::mt19937 random(7);
  FrameWriter writer(ColourDepth::truecolor, Rows::kColumns, Rows::kRows);
  TerminalFrame frame = randomFrame(random);
  frame.cursor = CursorView{CursorStyle::underline, 1, 1};
  writer.update(frame);
  EXPECT_EQ(writer.update(frame), "");

  // New characters in the colours last used (those of the last cell drawn): a move, the
  // characters, the cursor back.
  frame.at(40, 12) = frame.at(80, 25);
  frame.at(40, 12).character = U'x';
  frame.at(41, 12) = frame.at(40, 12);
  frame.at(41, 12).character = U'y';
  // The row comes first in the sequence: 12;40 is column 40 of row 12. The neighbours x and y
  // share one move, and the return to column 1, row 1 omits the column because it defaults to 1.
  EXPECT_EQ(writer.update(frame), "\x1b[12;40Hxy\x1b[1H");

  // Two neighbouring cells in a new colour: one colour escape for both.
  for (const int column : {10, 11}) {
    frame.at(column, 3) = TerminalCell{U'z', Rgb{1, 2, 3}, frame.at(41, 12).background, false};
  }
  // After two characters from column 10 the terminal's own cursor already stands at column 12, so
  // no closing move is expected.
  frame.cursor.column = 12;
  frame.cursor.row = 3;
  EXPECT_EQ(writer.update(frame), "\x1b[3;10H\x1b[38;2;1;2;3mzz");
}

TEST(FrameWriter, DrawsOnlyWhatFitsOnASmallerTerminal) {
  std::mt19937 random(3);
  const TerminalFrame frame = randomFrame(random);
  e2e::VirtualTerminal terminal(60, 20);
  FrameWriter writer(ColourDepth::truecolor, 60, 20);
  terminal.feed(writer.update(frame));
  // A character in the last column of the last row could make the terminal wrap and scroll, which
  // would push the top line off.
  EXPECT_EQ(terminal.linesScrolledOff(), 0);
  // Text too long for a row would spill into column 1 of the next, so both edge columns are
  // checked.
  for (int row = 1; row <= 20; ++row) {
    ASSERT_EQ(terminal.cell(row, 60).character, frame.at(60, row).character) << row;
    ASSERT_EQ(terminal.cell(row, 1).character, frame.at(1, row).character) << row;
  }
}

}  // namespace
}  // namespace pc::terminal
