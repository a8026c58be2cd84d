#pragma once
// The video services: cursor type, user font and video mode, acting on the PC model.

#include <cstdint>

namespace player {

inline constexpr int kColourTextMode = 3;

// The cursor covers scan lines startLine..endLine of its cell; a start line with bit 5 set
// hides it. Both values are kept as given, also a start below the end.
void videoSetCursorLines(std::uint8_t startLine, std::uint8_t endLine);
// Replaces glyphs firstCode.. of the given font block (only block 0 is shown) with the table's,
// bytesPerGlyph rows each; the screen keeps its cell height, and rows beyond it are not used.
void videoLoadFont(const std::uint8_t* table, int firstCode, int glyphCount, int bytesPerGlyph,
                   int fontBlock);
// Text modes (0-3, 7) give the 80x25 colour text screen afresh: cleared, built-in font, default
// cursor, cursor at column 1 row 1. Other modes are not offered and change nothing.
void videoSetTextMode(int mode);

}  // namespace player
