// The damage record: each operation reports the cells, the pixel rectangle and the flags it
// changed, and nothing it did not change; the listener hears of each operation and of wipes.

#include "pc/damage.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "pc/machine.hpp"

namespace {

using pc::Cell;
using pc::Damage;
using pc::Machine;
using pc::PixelRect;

// Column comes first and both count from 1, so {80, 4} is the last cell of row 4.
struct CellAt {
  int column, row;
};

// The damage expected: text cells, a pixel rectangle, and the flags named in `flags` (any of
// "textCursor graphicCursor palette mode font cursorShape").
Damage expected(const std::vector<CellAt>& cells, PixelRect pixels = {},
                const std::string& flags = "") {
  // A new Damage reports no change, so whatever the arguments leave out is expected to stay
  // unreported.
  Damage damage;
  for (const CellAt& cell : cells) damage.text.mark(cell.column, cell.row);
  damage.graphic.pixels = pixels;
  // A plain substring search is enough because no flag name contains another; "cursorShape" and
  // "textCursor" differ in the case of their C. A new flag name must keep to this, or naming one
  // flag would set two.
  const auto named = [&](const char* flag) { return flags.find(flag) != std::string::npos; };
  damage.text.cursor = named("textCursor");
  damage.graphic.cursor = named("graphicCursor");
  damage.graphic.palette = named("palette");
  damage.mode = named("mode");
  damage.font = named("font");
  damage.cursorShape = named("cursorShape");
  return damage;
}
Damage none() {
  return Damage{};
}

// One row of the table below. The test gives each case a new machine, runs `before`, empties the
// record, runs `operation` and compares what was recorded with `damage`.
struct DamageCase {
  const char* name;
  std::function<void(Machine&)> before;  // sets the scene; its damage is taken away
  std::function<void(Machine&)> operation;
  Damage damage;  // exactly what the operation reports
};
// googletest calls this when it prints a parameter, so a failure shows the name of the case
// instead of the raw bytes of the struct.
void PrintTo(const DamageCase& c, std::ostream* out) {
  *out << c.name;
}

void nothing(Machine&) {}
void inGraphicMode(Machine& machine) {
  machine.setGraphicMode();
}
// Row 3 holds "ab" at columns 1-2; row 4 holds "c" at column 80.
void someText(Machine& machine) {
  machine.text.put(1, 3, {'a', 0x07});
  machine.text.put(2, 3, {'b', 0x07});
  machine.text.put(80, 4, {'c', 0x07});
}

// Scrolls are expected to report whole rows, even where few cells differ: with "ab" in row 3 and
// "c" in row 4, scrolling still marks all 80 columns of both. Puts, blanks and fills are compared
// cell by cell instead.
std::vector<CellAt> row(int number) {
  std::vector<CellAt> cells;
  for (int column = 1; column <= 80; ++column) cells.push_back({column, number});
  return cells;
}
// Takes the first list by value, so the rows being joined stay as they were.
std::vector<CellAt> operator+(std::vector<CellAt> a, const std::vector<CellAt>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class DamageRecord : public testing::TestWithParam<DamageCase> {};

TEST_P(DamageRecord, ReportsWhatTheOperationChanged) {
  const DamageCase& c = GetParam();
  Machine machine;
  c.before(machine);
  // Empties the record, so what building the scene changed cannot be mistaken for the work of the
  // operation.
  machine.takeDamage();
  c.operation(machine);
  const Damage damage = machine.takeDamage();

  // Visits the whole grid and not just the expected cells, so a cell reported without need fails
  // as surely as one left out.
  for (int row = 1; row <= pc::kTextRows; ++row) {
    for (int column = 1; column <= pc::kTextColumns; ++column) {
      EXPECT_EQ(damage.text.changed(column, row), c.damage.text.changed(column, row))
          << "column " << column << " row " << row;
    }
  }
  const PixelRect& pixels = damage.graphic.pixels;
  EXPECT_EQ(pixels, c.damage.graphic.pixels)
      << pixels.left << "," << pixels.top << " to " << pixels.right << "," << pixels.bottom;
  EXPECT_EQ(damage.text.cursor, c.damage.text.cursor);
  EXPECT_EQ(damage.graphic.cursor, c.damage.graphic.cursor);
  EXPECT_EQ(damage.graphic.palette, c.damage.graphic.palette);
  EXPECT_EQ(damage.mode, c.damage.mode);
  EXPECT_EQ(damage.font, c.damage.font);
  EXPECT_EQ(damage.cursorShape, c.damage.cursorShape);
  // Taking the damage must also clear it; otherwise the next reader would be told of the same
  // changes again.
  EXPECT_FALSE(machine.takeDamage().any()) << "taking the record starts a fresh one";
}

// The right and bottom edges of a PixelRect lie one past the last pixel: the last pixel here is
// 639,349, and the single pixel 10,20 is {10, 20, 11, 21}.
const PixelRect kWholeScreen{0, 0, 640, 350};
// Being at namespace scope, this can be used by the lambdas below without a capture.
const pc::Font& font14 = pc::builtinFont8x14();

// The expected rectangles follow from rounding, clipping and the 8 by 14 cell. BoxOutline rounds
// 100.4 to 100 and 199.6 to 200, so its right edge is 201. Cell 2,3 starts at x (2 - 1) * 8 = 8
// and y (3 - 1) * 14 = 28 and ends before 16,42. Scrolling rows 2 to 24 touches y from 14 up to,
// but not including, 24 * 14 = 336. The last lambda names the tests, so case names must be unique
// and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Operations, DamageRecord,
    testing::Values(
        DamageCase{"PutOneCell", nothing,
                   [](Machine& m) {
                     m.text.put(5, 2, {'x', 0x1E});
                   },
                   expected({{5, 2}})},
        DamageCase{"PutTheSameCellAgainIsNoChange", someText,
                   [](Machine& m) {
                     // Character and attribute both equal what someText put there, so the cell
                     // must not be marked.
                     m.text.put(1, 3, {'a', 0x07});
                   },
                   none()},
        DamageCase{"BlankClipsAndSkipsCellsAlreadyBlank", someText,
                   [](Machine& m) { m.text.blank(3, -4, 200, 0x07); }, expected({{1, 3}, {2, 3}})},
        DamageCase{"BlankInAnotherAttribute", nothing,
                   [](Machine& m) { m.text.blank(7, 79, 90, 0x70); }, expected({{79, 7}, {80, 7}})},
        // Row 3 takes row 4, row 4 takes row 5 (blank), row 5 stays blank.
        DamageCase{"ScrollUpReportsTheRowsThatChanged", someText,
                   [](Machine& m) { m.text.scrollUp(3, 5, 0x07); }, expected(row(3) + row(4))},
        DamageCase{"ScrollOfBlankRowsReportsNothing", nothing,
                   [](Machine& m) { m.text.scrollUp(1, 24, 0x07); }, none()},
        DamageCase{"ScrollDownBlanksInTheNewAttribute", someText,
                   [](Machine& m) { m.text.scrollDown(3, 4, 0x10); }, expected(row(3) + row(4))},
        DamageCase{"FillReportsEveryCellThatChanged", someText,
                   [](Machine& m) { m.text.fill(0x07); }, expected({{1, 3}, {2, 3}, {80, 4}})},
        DamageCase{"TextCursor", nothing, [](Machine& m) { m.text.setCursor(9, 9); },
                   expected({}, {}, "textCursor")},
        DamageCase{"TextCursorWhereItIs", nothing, [](Machine& m) { m.text.setCursor(1, 1); },
                   none()},
        DamageCase{"SetPixel", inGraphicMode, [](Machine& m) { m.graphic.setPixel(10, 20, 4); },
                   expected({}, {10, 20, 11, 21})},
        DamageCase{"SetPixelOffTheScreen", inGraphicMode,
                   [](Machine& m) { m.graphic.setPixel(640, 20, 4); }, none()},
        DamageCase{"LineClippedToTheScreen", inGraphicMode,
                   [](Machine& m) { m.graphic.drawLine(-10, 5, 700, 5, 2); },
                   expected({}, {0, 5, 640, 6})},
        DamageCase{"BoxOutline", inGraphicMode,
                   [](Machine& m) { m.graphic.drawBox(100.4, 50, 199.6, 80, 2); },
                   expected({}, {100, 50, 201, 81})},
        DamageCase{"FillBox", inGraphicMode,
                   [](Machine& m) { m.graphic.fillBox(30, 40, 20, 10, 9); },
                   expected({}, {20, 10, 31, 41})},
        DamageCase{"FillBoxAlreadyThatColour", inGraphicMode,
                   [](Machine& m) { m.graphic.fillBox(20, 10, 30, 40, 0); }, none()},
        // The cell shows its character from now on, though no pixel changed.
        DamageCase{"CharacterPaintedOverItsOwnPixels", inGraphicMode,
                   [](Machine& m) { m.graphic.paintCharacter(2, 3, ' ', 15, font14); },
                   expected({}, {8, 28, 16, 42})},
        DamageCase{"CharacterOffTheGrid", inGraphicMode,
                   [](Machine& m) { m.graphic.paintCharacter(81, 3, 'A', 15, font14); }, none()},
        DamageCase{"ScrollTextRows", inGraphicMode,
                   [](Machine& m) { m.graphic.scrollTextRows(2, 24); },
                   expected({}, {0, 14, 640, 336})},
        DamageCase{"PaletteEntry", inGraphicMode,
                   [](Machine& m) { m.graphic.setPaletteEntry(3, 9); },
                   expected({}, {}, "palette")},
        DamageCase{"PaletteEntryUnchanged", inGraphicMode,
                   [](Machine& m) { m.graphic.setPaletteEntry(3, 3); }, none()},
        DamageCase{"GraphicCursor", inGraphicMode, [](Machine& m) { m.graphic.setCursor(4, 5); },
                   expected({}, {}, "graphicCursor")},
        DamageCase{"GraphicMode", nothing, [](Machine& m) { m.setGraphicMode(); },
                   expected({}, kWholeScreen, "mode")},
        DamageCase{"GraphicModeAgainAfterDrawing",
                   [](Machine& m) {
                     // Entering the mode a second time resets the palette and the cursor. Both are
                     // moved off their starting values here, which is why this case expects their
                     // flags and the GraphicMode case does not.
                     m.setGraphicMode();
                     m.graphic.setPaletteEntry(0, 7);
                     m.graphic.setCursor(2, 2);
                   },
                   [](Machine& m) { m.setGraphicMode(); },
                   expected({}, kWholeScreen, "graphicCursor palette mode")},
        DamageCase{"TextModeRestoresFontAndCursorShape",
                   [](Machine& m) {
                     // Each step gives setTextMode one thing to undo: the text, the cursor, the
                     // font and the cursor shape. Without a step, its part of the expected damage
                     // would be missing.
                     someText(m);
                     m.text.setCursor(3, 3);
                     // This is a copy, so the change to it reaches neither the machine before
                     // setTextFont nor the built-in font.
                     pc::Font font = m.textFont();
                     // One changed byte is enough to make the font count as different.
                     font.rows[0] = 0xFF;
                     m.setTextFont(font);
                     m.setCursorShape({7, 5});
                   },
                   [](Machine& m) { m.setTextMode(); },
                   expected({{1, 3}, {2, 3}, {80, 4}}, {}, "textCursor mode font cursorShape")},
        DamageCase{"CursorShape", nothing, [](Machine& m) { m.setCursorShape({0x20, 0}); },
                   expected({}, {}, "cursorShape")},
        DamageCase{"FontUnchanged", nothing,
                   [](Machine& m) { m.setTextFont(pc::builtinFont8x16()); }, none()}),
    [](const auto& info) { return std::string(info.param.name); });

// Hears the model's notes as a host would.
struct Notes final : pc::DamageListener {
  // One letter per note, in the order they arrive, so "Wd" also proves that the wipe was announced
  // before the damage.
  std::string heard;
  void damaged() override { heard += 'd'; }
  void aboutToWipe() override { heard += 'W'; }
};

TEST(DamageListener, HearsEachChangingOperationOnceAndEachWipeBeforeItHappens) {
  Machine machine;
  Notes notes;
  // The notes are declared after the machine and so destroyed before it; the listener is set back
  // to null at the end, while both still exist.
  machine.setDamageListener(&notes);
  // Clears the notes before it runs the operation, so each result holds the notes of that one
  // call.
  const auto heardFrom = [&](const std::function<void()>& operation) {
    notes.heard.clear();
    operation();
    return notes.heard;
  };
  EXPECT_EQ(heardFrom([&] { machine.text.put(1, 1, {'x', 7}); }), "d");
  EXPECT_EQ(heardFrom([&] { machine.text.put(1, 1, {'x', 7}); }), "");
  // Every row takes part in this scroll, yet the listener gets a single note for it.
  EXPECT_EQ(heardFrom([&] { machine.text.scrollUp(1, 25, 7); }), "d");
  // A wipe is one operation to the listener, however many steps it takes, and it ends with a
  // note even when it changed nothing.
  EXPECT_EQ(heardFrom([&] { machine.text.fill(7); }), "Wd");
  // The switch of mode wipes the graphic screen, so it is announced like a fill.
  EXPECT_EQ(heardFrom([&] { machine.setGraphicMode(); }), "Wd");
  // A fill counts as a wipe when it covers the whole screen after clipping. This one paints 0 over
  // pixels that are 0 already, and the next one reaches past every edge; both are announced.
  EXPECT_EQ(heardFrom([&] { machine.graphic.fillBox(0, 0, 639, 349, 0); }), "Wd");
  EXPECT_EQ(heardFrom([&] { machine.graphic.fillBox(-5, -5, 700, 400, 2); }), "Wd");
  // Stops at y = 348 and leaves the last pixel row alone, so this is an ordinary change without
  // the wipe note.
  EXPECT_EQ(heardFrom([&] { machine.graphic.fillBox(0, 0, 639, 348, 3); }), "d");
  // Each of the four sides of the outline is heard as a change of its own.
  EXPECT_EQ(heardFrom([&] { machine.graphic.drawBox(1, 1, 9, 9, 4); }), "dddd");
  EXPECT_EQ(heardFrom([&] { machine.setTextMode(); }), "Wd");

  // A copy of a screen is nobody's display.
  pc::TextScreen copy = machine.text;
  EXPECT_EQ(heardFrom([&] { copy.put(2, 2, {'y', 7}); }), "");
  // With a null listener the machine still carries out its operations, but nobody hears of them.
  machine.setDamageListener(nullptr);
  EXPECT_EQ(heardFrom([&] { machine.text.put(3, 3, {'z', 7}); }), "");
}

}  // namespace
