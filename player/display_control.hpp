#pragma once
// The player's screen font and cursor shapes, and the hand-back of the standard text screen.

#include <array>
#include <cstdint>

namespace player {

// 256 glyphs of 16 rows; all zero means no font is stored.
using FontTable = std::array<std::uint8_t, 4096>;

// Cursor shapes as scan lines of the 16-line cell. The insert shape's start lies below its end.
inline constexpr std::uint8_t kNormalCursorStart = 6;
inline constexpr std::uint8_t kNormalCursorEnd = 7;
inline constexpr std::uint8_t kInsertCursorStart = 7;
inline constexpr std::uint8_t kInsertCursorEnd = 5;
inline constexpr std::uint8_t kHiddenCursorStart = 32;  // bit 5: no cursor
inline constexpr std::uint8_t kHiddenCursorEnd = 0;

// Takes the end line first, as the player's callers pass it.
void setCursorShape(std::uint8_t endLine, std::uint8_t startLine);
void hideCursor();
void loadFont(std::uint16_t firstCode, std::uint16_t glyphCount, const std::uint8_t* table);
// Loads all 256 glyphs of the table into font block 0 when any of its bytes is non-zero;
// otherwise the display keeps its own font. The program's table is the one stored inside it.
void installStoredFont(const FontTable& table);
void installStoredFont();
// The 80x25 colour text mode afresh: screen cleared, built-in font and default cursor back.
void restoreTextMode();

}  // namespace player
