/*
 * Turns the machine's display into an indexed picture and works out its blinking. screenPicture
 * picks the graphic or the text path by the video mode; both size the pixel buffer first, then
 * fill it and the palette. The text path takes its blink phase from outside, so the same machine
 * and phase give the same picture. shownBlinkPhaseAt supplies such a phase, and
 * nextShownBlinkChangeMs tells when the picture next needs drawing for a blink.
 */
#include "pc/screen_picture.hpp"

#include <algorithm>
#include <cstring>

#include "pc/attribute.hpp"

namespace pc {
namespace {

// Multiplying a byte by this repeats it in 8 bytes: 0x07 becomes 0x0707070707070707.
constexpr std::uint64_t kEachByte = 0x0101010101010101;

// For each row byte of a glyph, its 8 pixels as 8 bytes in memory order, 0xFF where the bit is
// set (bit 7 the leftmost pixel, the first byte).
const std::array<std::uint64_t, 256>& glyphRowMasks() {
  static const std::array<std::uint64_t, 256> masks = [] {
    std::array<std::uint64_t, 256> table{};
    for (int bits = 0; bits < 256; ++bits) {
      std::array<std::uint8_t, 8> pixels{};
      for (int bit = 0; bit < 8; ++bit) pixels[bit] = (bits & (0x80 >> bit)) ? 0xFF : 0;
      // Copying bytes instead of shifting them into the integer keeps the leftmost pixel first in
      // memory on either byte order.
      std::memcpy(&table[bits], pixels.data(), sizeof table[bits]);
    }
    return table;
  }();
  return masks;
}

IndexedPicture graphicPicture(const GraphicScreen& screen) {
  IndexedPicture picture{GraphicScreen::kWidth, GraphicScreen::kHeight, {}, {}};
  picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      // The index comes from the pixel alone, so a palette change alters the 16 colours and no
      // pixel.
      picture.pixels[static_cast<std::size_t>(y) * picture.width + x] =
          paletteIndexOf(screen.pixel(x, y));
    }
  }
  for (int attribute = 0; attribute < 16; ++attribute) {
    picture.palette[attribute] = colourValue(screen.palette()[attribute]);
  }
  return picture;
}

IndexedPicture textPicture(const Machine& machine, BlinkPhase phase) {
  const TextScreen& screen = machine.text;
  const Font& font = machine.textFont();
  IndexedPicture picture{
      TextScreen::kColumns * kTextCellWidthPx, TextScreen::kRows * kTextCellHeightPx, {}, {}};
  picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
  for (int colour = 0; colour < 16; ++colour) picture.palette[colour] = textColour(colour);

  // A default CursorRows runs from 0 to -1, so no line passes the cursor test below.
  const CursorRows cursor = phase.cursorShown ? cursorRows(machine.cursorShape()) : CursorRows{};
  for (int row = 1; row <= TextScreen::kRows; ++row) {
    for (int column = 1; column <= TextScreen::kColumns; ++column) {
      const Cell& cell = screen.at(column, row);
      const std::uint8_t foreground = foregroundOf(cell.attribute);
      const std::uint8_t background = backgroundOf(cell.attribute);
      const bool glyphShown = phase.textShown || !blinks(cell.attribute);
      const bool cursorHere = column == screen.cursorColumn() && row == screen.cursorRow();
      const std::uint8_t* glyph = font.glyph(cell.character);
      const int left = (column - 1) * kTextCellWidthPx, top = (row - 1) * kTextCellHeightPx;
      for (int line = 0; line < kTextCellHeightPx; ++line) {
        // Bits of 0 give plain background, for a glyph blinked off and for lines below a shorter
        // font, which has no glyph bytes there.
        std::uint8_t bits = glyphShown && line < font.height ? glyph[line] : 0;
        // Comes after the glyph's bits, so the cursor is solid foreground even over a blinked-off
        // glyph.
        if (cursorHere && line >= cursor.first && line <= cursor.last) bits = 0xFF;
        std::uint8_t* out =
            picture.pixels.data() + static_cast<std::size_t>(top + line) * picture.width + left;
        const std::uint64_t mask = glyphRowMasks()[bits];
        // With bits 0x80, foreground 7 and background 1, the eight bytes are 7 1 1 1 1 1 1 1.
        const std::uint64_t row =
            (mask & (foreground * kEachByte)) | (~mask & (background * kEachByte));
        std::memcpy(out, &row, sizeof row);
      }
    }
  }
  return picture;
}

}  // namespace

// Even half periods show, odd ones hide: 0 to 266 ms is shown, 267 to 533 hidden, and 534 shown
// again.
BlinkPhase blinkPhaseAt(std::uint64_t ms) {
  return BlinkPhase{(ms / kTextBlinkHalfPeriodMs) % 2 == 0,
                    (ms / kCursorBlinkHalfPeriodMs) % 2 == 0};
}

namespace {

struct Blinks {
  bool cursor = false, text = false;
};

Blinks blinksShown(const Machine& machine) {
  if (machine.mode() != VideoMode::text) return {};
  const auto& cells = machine.text.cells();
  const bool text = std::any_of(cells.begin(), cells.end(),
                                [](const Cell& cell) { return blinks(cell.attribute); });
  return {!machine.cursorShape().hidden(), text};
}

}  // namespace

BlinkPhase shownBlinkPhaseAt(const Machine& machine, std::uint64_t ms) {
  const Blinks blinks = blinksShown(machine);
  const BlinkPhase phase = blinkPhaseAt(ms);
  return {!blinks.text || phase.textShown, !blinks.cursor || phase.cursorShown};
}

std::optional<std::uint64_t> nextShownBlinkChangeMs(const Machine& machine, std::uint64_t ms) {
  const Blinks blinks = blinksShown(machine);
  // Gives the multiple strictly after ms: 266 leads to 267, but 267 leads to 534.
  const auto next = [ms](std::uint64_t halfPeriod) { return (ms / halfPeriod + 1) * halfPeriod; };
  if (blinks.cursor && blinks.text) {
    return std::min(next(kCursorBlinkHalfPeriodMs), next(kTextBlinkHalfPeriodMs));
  }
  if (blinks.cursor) return next(kCursorBlinkHalfPeriodMs);
  if (blinks.text) return next(kTextBlinkHalfPeriodMs);
  return std::nullopt;
}

CursorRows cursorRows(CursorShape shape) {
  if (shape.hidden()) return {};
  const int start = shape.startLine & 0x1F, end = shape.endLine & 0x1F;
  if (start > end) return {0, kTextCellHeightPx - 1};
  // Lines of the 8-line scale are two rows each; taller values are rows of the cell itself.
  const bool eightLineScale = end < 8;
  // On the 8-line scale the last line takes the second row of its pair: 6-7 becomes rows 12 to 15,
  // while 11-12 stays as it is.
  const int first = eightLineScale ? start * 2 : start;
  const int last = eightLineScale ? end * 2 + 1 : end;
  // Masked lines can reach 31, so both ends are held to row 15.
  return {std::min(first, kTextCellHeightPx - 1), std::min(last, kTextCellHeightPx - 1)};
}

IndexedPicture screenPicture(const Machine& machine, BlinkPhase phase) {
  if (machine.mode() == VideoMode::graphic) return graphicPicture(machine.graphic);
  return textPicture(machine, phase);
}

}  // namespace pc
