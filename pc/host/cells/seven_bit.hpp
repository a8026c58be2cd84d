#pragma once
// The characters of code page 437 in 7-bit bytes, for a terminal whose locale is not UTF-8:
// line drawing through the DEC special graphics set, letters without their accents, and '?'
// where nothing comes close.

namespace pc::terminal {

enum class CharacterSet {
  utf8,   // every character as itself
  ascii7  // only 7-bit bytes
};

struct SevenBitGlyph {
  enum class Kind {
    ascii,        // the byte as it is
    lineDrawing,  // the byte in the DEC special graphics set
    block         // a block of the cell's foreground: a space in that colour
  };
  Kind kind = Kind::ascii;
  char byte = ' ';
  bool operator==(const SevenBitGlyph&) const = default;
};

SevenBitGlyph sevenBitGlyph(char32_t character);

}  // namespace pc::terminal
