#pragma once
// The playback of a player's recording as the web page replays it: the model's own screens,
// record by record, from the player's code on a virtual clock. The page only draws and times
// them; what each recorded key does to the screen is never worked out again in the browser.
//
// The film is a JSON object:
//   palette        the 16 text colours, "#rrggbb"
//   attributes     base64 of 256 pairs: an attribute's foreground, and its background with
//                  0x80 added when it blinks
//   fonts          base64 of each font shown, 256 glyphs of 16 rows (rows past the font's
//                  height blank)
//   textBlinkMs, cursorBlinkMs   the blinks' half periods, counted from the start
//   startStepMs    the wait before each record at the start; paceStepMs[d] after digit key d
//   tones          [frequency Hz, length ms] of each tone a record sounds
//   cycleCount     the records the player plays, the end record included (an extended key's
//                  two records are one)
//   start          the screen at the first record, as changes from a screen of zero bytes
//   cycles         the changes each record makes, one after the other; the end record's take
//                  in the end prompt
//   waiting        the changes from there to the player's wait for the prompt's key
//   closing        the screen the player leaves once the prompt is answered or Esc is
//                  typed, as changes from a screen of zero bytes
//
// Changes (base64): a flags byte, then what the flags say, in this order: 1 a tone, its index
// in tones; 2 the cursor's cell, column and row from 1; 4 the cursor's rows in its cell, the
// first and how many (0 when hidden); 8 the font, its index in fonts; 16 rows, their count and
// for each a byte of its index (0 the top row) plus 0x80 when it becomes a copy of the row
// whose index follows as it stood before, plus 0x40 when all its cells become the character
// and attribute that follow, or else a count of runs, each its first column (0 the leftmost),
// its length and that many pairs of character and attribute.

#include <filesystem>
#include <string>

namespace keyrec {

// Throws RecordingError when the program file holds no recording the player plays to its end.
std::string pageFilmOf(const std::filesystem::path& program);

}  // namespace keyrec
