#pragma once
// Reads the readable font source: one 8x16 picture per glyph, every code 0-255 once and in order.
//
//   ; a comment line; comments and blank lines may stand between glyphs
//   glyph 0x41 A          <- header: "glyph", the code as 0x and two hex digits, any name
//   ...##...              <- 16 rows of 8 pixels, '#' set and '.' clear, top row first
//
// Row r of glyph n becomes byte 16n + r of the table, the leftmost pixel bit 7.

#include <array>
#include <cstdint>
#include <istream>
#include <stdexcept>
#include <string>

namespace fontc {

inline constexpr int kGlyphCount = 256;
inline constexpr int kRowsPerGlyph = 16;
inline constexpr int kPixelsPerRow = 8;

using FontTable = std::array<std::uint8_t, kGlyphCount * kRowsPerGlyph>;

// A malformed source; `line` is the 1-based line where the fault shows.
class SourceError : public std::runtime_error {
 public:
  SourceError(int line, const std::string& message) : std::runtime_error(message), line_(line) {}
  int line() const { return line_; }

 private:
  int line_;
};

// Throws SourceError on the first fault: a bad header, a missing, repeated or out-of-order glyph,
// a glyph with too few or too many rows, a row of the wrong width or with other characters.
FontTable parseFontSource(std::istream& source);

}  // namespace fontc
