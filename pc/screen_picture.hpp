#pragma once
// The display as the PC's monitor shows it: a picture of palette indices. The graphic screen is
// its 640x350 pixels with the 16 colours its palette gives the attributes; the text screen is
// 640x400, its 80x25 cells drawn 8x16 in the font in force (so a loaded font shows) in the 16
// text colours, with blinking text and the cursor as they stand at a moment of the blink.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "pc/colours.hpp"
#include "pc/machine.hpp"

namespace pc {

struct IndexedPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // palette indices 0-15, row by row from the top left
  std::array<Rgb, 16> palette{};

  std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  bool operator==(const IndexedPicture&) const = default;
};

// Text cells are 8x16 whatever the font's height: a shorter font leaves the cell's lower
// lines in the background, as the monitor shows it.
constexpr int kTextCellWidthPx = 8;
constexpr int kTextCellHeightPx = 16;

// Where the two blinks stand. Text blinks as the PC's does, at about 1.9 Hz (a 60 Hz display
// toggling it every 16 frames). The PC's cursor blinks twice as fast; drawn here at that rate it
// would wake the program 7.5 times a second at every key wait, so it blinks with the text, as
// slowly as a terminal's own cursor, and the picture changes at most 3.75 times a second.
struct BlinkPhase {
  bool textShown = true;
  bool cursorShown = true;
  bool operator==(const BlinkPhase&) const = default;
};
constexpr int kTextBlinkHalfPeriodMs = 267;
constexpr int kCursorBlinkHalfPeriodMs = kTextBlinkHalfPeriodMs;
BlinkPhase blinkPhaseAt(std::uint64_t ms);
// The phase at `ms` of the blinks the screen shows: the text screen's cursor unless it is
// hidden, and its cells with the blink bit. A blink the screen does not show stays in its first
// phase, so it never changes the picture.
BlinkPhase shownBlinkPhaseAt(const Machine& machine, std::uint64_t ms);
// The first moment after `ms` at which shownBlinkPhaseAt changes; none while nothing blinks.
std::optional<std::uint64_t> nextShownBlinkChangeMs(const Machine& machine, std::uint64_t ms);

// Blinking cells show their foreground only while textShown; the cursor (none on the graphic
// screen) is drawn while cursorShown.
IndexedPicture screenPicture(const Machine& machine, BlinkPhase phase = {});

// The rows of a text cell (0 at the top) the cursor covers, empty when it is hidden. Scan lines
// 0-7 count on the 8-line scale the PC's programs use and are stretched to the 16-line cell, so
// the normal cursor (6-7) is the cell's bottom quarter; a start line below the end line (the
// insert cursor) fills the whole cell.
struct CursorRows {
  int first = 0;
  int last = -1;
};
CursorRows cursorRows(CursorShape shape);

}  // namespace pc
