/*
 * Carries out the cursor, font and text-mode services on the PC model, returning without effect
 * for arguments it does not support.
 */
#include "player/platform/video.hpp"

#include <algorithm>

#include "pc/pc.hpp"

namespace player {
namespace {

constexpr int kGlyphCount = 256;

bool isTextMode(int mode) {
  return (mode >= 0 && mode <= 3) || mode == 7;
}

}  // namespace

void videoSetCursorLines(std::uint8_t startLine, std::uint8_t endLine) {
  pc::machine().setCursorShape(pc::CursorShape{startLine, endLine});
}

void videoLoadFont(const std::uint8_t* table, int firstCode, int glyphCount, int bytesPerGlyph,
                   int fontBlock) {
  if (fontBlock != 0 || firstCode < 0 || glyphCount <= 0 || bytesPerGlyph <= 0) return;
  // Edits a copy of the current font, so glyphs outside the range and rows the table does not
  // supply keep their shape.
  pc::Font font = pc::machine().textFont();
  const int rowsPerGlyph = std::min(bytesPerGlyph, font.height);
  // Codes stop at 255: first code 250 with 10 glyphs loads just 250 to 255.
  const int lastCode = std::min(firstCode + glyphCount, kGlyphCount);
  for (int code = firstCode; code < lastCode; ++code) {
    const std::uint8_t* source =
        table + static_cast<std::ptrdiff_t>(code - firstCode) * bytesPerGlyph;
    std::copy_n(source, rowsPerGlyph, font.rows.begin() + code * font.height);
  }
  pc::machine().setTextFont(font);
}

void videoSetTextMode(int mode) {
  if (!isTextMode(mode)) return;
  pc::machine().setTextMode();
}

}  // namespace player
