// The stored-font check and the cursor shapes.

#include "player/display_control.hpp"

#include <gtest/gtest.h>

#include "pc/host/headless/headless_host.hpp"
#include "pc/pc.hpp"
#include "player/font/stored_font.hpp"

namespace player_test {
namespace {

// The player's functions are called without a machine, and the tests read their effect from this
// one. The members depend on each other in order: host refers to machine and attachment to both,
// so they must be declared this way round and are destroyed in reverse.
class DisplayControlTest : public ::testing::Test {
 protected:
  pc::Machine machine;
  pc::HeadlessHost host{machine};
  pc::Attachment attachment{machine, host};
};

// One non-zero byte at the very end is enough for the table to count as a font, so a check that
// stopped early would fail here.
TEST_F(DisplayControlTest, ATableWithOnlyItsLastByteSetIsLoadedWhole) {
  player::FontTable table{};
  table.back() = 0x81;
  player::installStoredFont(table);
  EXPECT_TRUE(std::equal(table.begin(), table.end(), machine.textFont().rows.begin()));
  EXPECT_EQ(machine.textFont().height, 16);
}

TEST_F(DisplayControlTest, EveryGlyphFromCode0IsLoaded) {
  player::FontTable table{};
  // Starts at 1, so code 0 is not blank, and repeats only after 256 bytes, so a font loaded one
  // glyph off would not match.
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = static_cast<std::uint8_t>(i * 7 + 1);
  player::installStoredFont(table);
  EXPECT_TRUE(std::equal(table.begin(), table.end(), machine.textFont().rows.begin()));
}

TEST_F(DisplayControlTest, AnAllZeroTableLeavesTheBuiltInFont) {
  player::installStoredFont(player::FontTable{});
  EXPECT_EQ(machine.textFont(), pc::builtinFont8x16());
}

TEST_F(DisplayControlTest, TheProgramsTableIsTheStoredFont) {
  player::installStoredFont();
  EXPECT_TRUE(std::equal(player::kFontTable.begin(), player::kFontTable.end(),
                         machine.textFont().rows.begin()));
}

// The calls pass end before start, while CursorShape holds start first: the insert cursor starts
// at 7 and ends at 5.
TEST_F(DisplayControlTest, CursorShapesTakeTheEndLineFirst) {
  player::setCursorShape(player::kInsertCursorEnd, player::kInsertCursorStart);
  EXPECT_EQ(machine.cursorShape(), (pc::CursorShape{7, 5}));
  player::setCursorShape(player::kNormalCursorEnd, player::kNormalCursorStart);
  EXPECT_EQ(machine.cursorShape(), (pc::CursorShape{6, 7}));
  player::hideCursor();
  EXPECT_EQ(machine.cursorShape(), (pc::CursorShape{32, 0}));
}

TEST_F(DisplayControlTest, RestoreTextModeBringsBackTheBuiltInFont) {
  player::installStoredFont();
  player::restoreTextMode();
  EXPECT_EQ(machine.textFont(), pc::builtinFont8x16());
}

}  // namespace
}  // namespace player_test
