/*
 * Turns the text of a font into its 4096-byte table, or throws SourceError at the first fault.
 * parseFontSource numbers the lines from 1 and hands them in order to a SourceReader, which is
 * always either inside a glyph, expecting rows, or between glyphs, expecting a header, comment or
 * blank line. `finish` has to be called after the last line, since only there can a source that
 * stops early be noticed.
 */
#include "tools/fontc/font_source.hpp"

#include <charconv>
#include <cstdio>
#include <string_view>

namespace fontc {
namespace {

constexpr std::string_view kHeaderWord = "glyph";

std::string hexCode(int code) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", code);
  return text;
}

// The word must end the line or be followed by a space, so "glyphs" is no header. A bare "glyph"
// is one, which earns it the bad-header message.
bool isHeader(std::string_view line) {
  return line.substr(0, kHeaderWord.size()) == kHeaderWord &&
         (line.size() == kHeaderWord.size() || line[kHeaderWord.size()] == ' ');
}

bool isPixel(char c) {
  return c == '#' || c == '.';
}

// "glyph 0xNN" optionally followed by a space and a free-form name.
int parseHeaderCode(std::string_view line, int lineNumber) {
  // For "glyph 0x41 A" the rest is " 0x41 A": the digits sit at offsets 3 and 4, and offset 5 must
  // be a space if it exists.
  const std::string_view rest = line.substr(kHeaderWord.size());
  const bool wellFormed =
      rest.size() >= 5 && rest.substr(0, 3) == " 0x" && (rest.size() == 5 || rest[5] == ' ');
  int code = -1;
  if (wellFormed) {
    const char* first = rest.data() + 3;
    const auto [end, error] = std::from_chars(first, first + 2, code, 16);
    // from_chars stops quietly at the first character that is no digit, so "4G" would give 4
    // without the check on `end`.
    if (error != std::errc{} || end != first + 2) code = -1;
  }
  if (code < 0) {
    throw SourceError(lineNumber, "bad glyph header \"" + std::string(line) +
                                      "\", expected \"glyph 0xNN name\" with two hex digits");
  }
  return code;
}

std::uint8_t parseRow(std::string_view line, int lineNumber, int code, int row) {
  const std::string where = "glyph " + hexCode(code) + " row " + std::to_string(row);
  // Characters are checked before the width, so a stray one is named even when the row also has
  // the wrong length.
  for (char c : line) {
    if (!isPixel(c)) {
      throw SourceError(lineNumber, where + ": bad character '" + std::string(1, c) +
                                        "', rows hold only '#' (set) and '.' (clear)");
    }
  }
  if (line.size() != kPixelsPerRow) {
    throw SourceError(lineNumber, where + ": " + std::to_string(line.size()) +
                                      " pixels, expected " + std::to_string(kPixelsPerRow));
  }
  std::uint8_t bits = 0;
  // Each step shifts the earlier pixels up, so the first ends in bit 7: "...##..." gives 0x18.
  for (char c : line) bits = static_cast<std::uint8_t>((bits << 1) | (c == '#' ? 1 : 0));
  return bits;
}

class SourceReader {
 public:
  void readLine(std::string_view line, int lineNumber) {
    lastLine_ = lineNumber;
    if (insideGlyph()) {
      // A header or a separating blank line before the 16th row means rows went missing.
      if (isHeader(line) || line.empty()) throw tooFewRows(lineNumber);
      // Row 2 of glyph 0x41 goes to 65 * 16 + 2 = 1042. Comments aren't recognised here: a ';'
      // within a glyph fails in parseRow as a bad character.
      table_[code_ * kRowsPerGlyph + rows_] = parseRow(line, lineNumber, code_, rows_);
      ++rows_;
    } else if (isHeader(line)) {
      startGlyph(parseHeaderCode(line, lineNumber), lineNumber);
    } else if (!line.empty() && line.front() != ';') {
      throw strayLine(line, lineNumber);
    }
  }

  FontTable finish() {
    if (insideGlyph()) throw tooFewRows(lastLine_);
    if (nextCode_ < kGlyphCount) {
      throw SourceError(lastLine_, "source ends before glyph " + hexCode(nextCode_) +
                                       ": every code from 0x00 to 0xFF needs a glyph");
    }
    return table_;
  }

 private:
  // The test on `code_` is needed because `rows_` is also 0 before the first header.
  bool insideGlyph() const { return code_ >= 0 && rows_ < kRowsPerGlyph; }

  // Accepts only the next code in sequence. After glyph 0x41, `nextCode_` is 0x42: another 0x41 is
  // repeated, and 0x43 means that 0x42 is missing.
  void startGlyph(int code, int lineNumber) {
    if (code < nextCode_) {
      throw SourceError(lineNumber, "glyph " + hexCode(code) + " is repeated");
    }
    if (code > nextCode_) {
      throw SourceError(lineNumber, "glyph " + hexCode(nextCode_) + " is missing (found glyph " +
                                        hexCode(code) + "; glyphs go in order)");
    }
    code_ = code;
    rows_ = 0;
    nextCode_ = code + 1;
  }

  SourceError tooFewRows(int lineNumber) const {
    return SourceError(lineNumber, "glyph " + hexCode(code_) + " has " + std::to_string(rows_) +
                                       " rows, expected " + std::to_string(kRowsPerGlyph));
  }

  // Needs a line that is not empty, as it looks at the first character. After a complete glyph, a
  // line starting with a pixel is taken for a 17th row.
  SourceError strayLine(std::string_view line, int lineNumber) const {
    if (code_ >= 0 && isPixel(line.front())) {
      return SourceError(lineNumber, "glyph " + hexCode(code_) + " has more than " +
                                         std::to_string(kRowsPerGlyph) + " rows");
    }
    return SourceError(lineNumber, "unexpected line \"" + std::string(line) +
                                       "\", expected a \"glyph 0xNN\" header or a ';' comment");
  }

  FontTable table_{};
  int code_ = -1;  // the glyph being read, -1 before the first header
  int rows_ = 0;
  // Every code below this one has had its header; it is 256 once the last glyph has begun.
  int nextCode_ = 0;
  int lastLine_ = 0;
};

}  // namespace

FontTable parseFontSource(std::istream& source) {
  SourceReader reader;
  std::string line;
  int lineNumber = 0;
  while (std::getline(source, line)) {
    ++lineNumber;
    // getline removes only the line feed. A carriage return left behind would spoil every row and
    // make blank lines look filled.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    reader.readLine(line, lineNumber);
  }
  return reader.finish();
}

}  // namespace fontc
