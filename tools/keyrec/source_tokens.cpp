/*
 * Cuts a line into tokens with one position that only moves forward: blanks are skipped, and the
 * next character decides between a quoted text, a word, or the end at a '#'. Each reader leaves
 * the position just past what it took. Tokens own copies of their characters, so they can outlive
 * the line.
 */
#include "tools/keyrec/source_tokens.hpp"

#include <cstdio>
#include <optional>

#include "tools/keyrec/recording_error.hpp"

namespace keyrec {
namespace {

constexpr char kQuote = '"';
constexpr char kEscape = '\\';
constexpr char kComment = '#';

bool isBlank(char c) {
  // Counting '\r' as blank lets lines that end in CR LF read like those that end in LF.
  return c == ' ' || c == '\t' || c == '\r';
}
bool isPrintableAscii(char c) {
  return c >= 0x20 && c <= 0x7E;
}

std::optional<int> hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

std::string byteAsHex(char c) {
  char hex[8];
  // Without the cast a negative char would print as eight digits, such as 0xFFFFFFE9.
  std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned char>(c));
  return hex;
}

class LineTokenizer {
 public:
  LineTokenizer(std::string_view line, int lineNumber) : line_(line), lineNumber_(lineNumber) {}

  std::vector<SourceToken> tokens() {
    std::vector<SourceToken> result;
    while (true) {
      while (pos_ < line_.size() && isBlank(line_[pos_])) ++pos_;
      if (pos_ == line_.size() || line_[pos_] == kComment) break;
      result.push_back(line_[pos_] == kQuote ? quotedText() : word());
    }
    return result;
  }

 private:
  SourceToken word() {
    const std::size_t start = pos_;
    // The caller stands on a character that starts a word, so the result is never empty. A quote
    // or '#' ends it even without a blank: enter#x gives just the word enter.
    while (pos_ < line_.size() && !isBlank(line_[pos_]) && line_[pos_] != kQuote &&
           line_[pos_] != kComment) {
      ++pos_;
    }
    return {SourceToken::Kind::word, std::string(line_.substr(start, pos_ - start))};
  }

  SourceToken quotedText() {
    ++pos_;  // the opening quote
    std::string bytes;
    while (true) {
      if (pos_ == line_.size()) fail("unterminated text: a closing \" is missing");
      const char c = line_[pos_++];
      if (c == kQuote) break;
      if (c == kEscape) {
        bytes.push_back(escapedByte());
      } else if (isPrintableAscii(c)) {
        bytes.push_back(c);
      } else {
        fail("text holds the byte " + byteAsHex(c) +
             "; write characters outside printable ASCII as \\xNN");
      }
    }
    return {SourceToken::Kind::text, bytes};
  }

  char escapedByte() {
    if (pos_ == line_.size()) fail("unterminated text: the line ends after a backslash");
    const char c = line_[pos_++];
    if (c == kQuote || c == kEscape) return c;
    if (c == 'x') {
      // Exactly two digits are taken, so \x414 is the byte 0x41 followed by the character 4. Both
      // positions are checked against the line's end before being read.
      const auto high = pos_ < line_.size() ? hexDigitValue(line_[pos_]) : std::nullopt;
      const auto low = pos_ + 1 < line_.size() ? hexDigitValue(line_[pos_ + 1]) : std::nullopt;
      if (!high || !low) fail("\\x must be followed by two hexadecimal digits");
      pos_ += 2;
      return static_cast<char>(*high * 16 + *low);
    }
    fail(std::string("unknown escape \\") + c + " in text (known: \\\" \\\\ \\xNN)");
  }

  [[noreturn]] void fail(const std::string& detail) const {
    throw SourceError(lineNumber_, detail);
  }

  std::string_view line_;
  int lineNumber_;
  std::size_t pos_ = 0;
};

}  // namespace

std::vector<SourceToken> tokenizeSourceLine(std::string_view line, int lineNumber) {
  return LineTokenizer(line, lineNumber).tokens();
}

}  // namespace keyrec
