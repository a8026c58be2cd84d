/*
 * Fills in the fixed arguments of the player's display requests, such as 16 rows a glyph and font
 * block 0, and hands them to the video services.
 */
#include "player/display_control.hpp"

#include "player/font/stored_font.hpp"
#include "player/platform/video.hpp"

namespace player {
namespace {

constexpr int kBytesPerGlyph = 16;
constexpr int kFontBlock = 0;
constexpr std::uint16_t kGlyphCount = 256;

}  // namespace

void setCursorShape(std::uint8_t endLine, std::uint8_t startLine) {
  // The arguments change places here: callers give the end line first, the video service takes the
  // start line first.
  videoSetCursorLines(startLine, endLine);
}

void hideCursor() {
  videoSetCursorLines(kHiddenCursorStart, kHiddenCursorEnd);
}

void loadFont(std::uint16_t firstCode, std::uint16_t glyphCount, const std::uint8_t* table) {
  videoLoadFont(table, firstCode, glyphCount, kBytesPerGlyph, kFontBlock);
}

void installStoredFont(const FontTable& table) {
  for (const std::uint8_t byte : table) {
    if (byte != 0) {
      loadFont(0, kGlyphCount, table.data());
      return;
    }
  }
}

void installStoredFont() {
  installStoredFont(kFontTable);
}

void restoreTextMode() {
  videoSetTextMode(kColourTextMode);
}

}  // namespace player
