#include "tools/keyrec/source_writer.hpp"

#include <cstdio>

#include "tools/keyrec/colour_names.hpp"
#include "tools/keyrec/key_names.hpp"
#include "tools/keyrec/source_tokens.hpp"

namespace keyrec {
namespace {

// Longer runs of typed characters are split over several text lines.
constexpr std::size_t kMaxTextCharacters = 72;

std::string escapedCharacter(std::uint8_t code) {
  if (code == '"' || code == '\\') return std::string{'\\', static_cast<char>(code)};
  if (code >= 0x20 && code <= 0x7E) return std::string(1, static_cast<char>(code));
  char escape[8];
  std::snprintf(escape, sizeof escape, "\\x%02X", code);
  return escape;
}

class SourceWriter {
 public:
  explicit SourceWriter(std::span<const Record> records) : records_(records) {}

  std::string write() {
    while (next_ < records_.size()) writeNext();
    flushText();
    return out_;
  }

 private:
  void writeNext() {
    const Record& record = records_[next_];
    switchAttribute(record.attribute);
    if (!isControlCode(record.code)) {
      appendText(record.code);
      ++next_;
      return;
    }
    flushText();
    switch (record.code) {
      case kLineEndCode:
        line("enter" + countSuffix(runLength(1)));
        return;
      case kBackspaceCode:
        line("back" + countSuffix(runLength(1)));
        return;
      case kEndCode:
        line("end");
        ++next_;
        return;
      case kExtendedKeyCode:
        writeExtendedKey();
        return;
    }
  }

  // A pair whose scan-code record has the same attribute is a key press; anything else (a pair
  // cut off by the end of the records, or recorded in two colours) is kept record by record.
  void writeExtendedKey() {
    const bool wholePair =
        next_ + 1 < records_.size() && records_[next_ + 1].attribute == records_[next_].attribute;
    if (!wholePair) {
      line("raw 0");
      ++next_;
      if (next_ < records_.size()) {
        switchAttribute(records_[next_].attribute);
        line("raw " + std::to_string(records_[next_].code));
        ++next_;
      }
      return;
    }
    const std::uint8_t scanCode = records_[next_ + 1].code;
    const auto name = keyNameOfScanCode(scanCode);
    const std::string key = name ? std::string(*name) : std::to_string(scanCode);
    line("key " + key + countSuffix(runLength(2)));
  }

  // Counts how many times the group of `width` records at the current position repeats, in the
  // same attribute, up to the largest count a directive takes, and moves past them; a longer run
  // goes on in the next directive.
  unsigned runLength(std::size_t width) {
    unsigned count = 0;
    const std::size_t start = next_;
    while (count < kMaxRepeatCount && next_ + width <= records_.size()) {
      bool same = true;
      for (std::size_t i = 0; i < width; ++i)
        same = same && records_[next_ + i] == records_[start + i];
      if (!same) break;
      next_ += width;
      ++count;
    }
    return count;
  }

  static std::string countSuffix(unsigned count) {
    // Appended rather than " " + std::to_string(...), which GCC 12 at -O3 flags with a false
    // -Wrestrict.
    std::string suffix;
    if (count != 1) suffix.append(" ").append(std::to_string(count));
    return suffix;
  }

  void switchAttribute(std::uint8_t attribute) {
    if (attribute == attribute_) return;
    flushText();
    attribute_ = attribute;
    line("attr " + describeAttribute(attribute));
  }

  void appendText(std::uint8_t code) {
    if (textCharacters_ == kMaxTextCharacters) flushText();
    text_ += escapedCharacter(code);
    ++textCharacters_;
  }

  void flushText() {
    if (textCharacters_ == 0) return;
    line("text \"" + text_ + "\"");
    text_.clear();
    textCharacters_ = 0;
  }

  void line(const std::string& directive) { out_ += directive + "\n"; }

  std::span<const Record> records_;
  std::size_t next_ = 0;
  std::uint8_t attribute_ = kDefaultAttribute;
  std::string text_;
  std::size_t textCharacters_ = 0;
  std::string out_;
};

}  // namespace

std::string writeSource(std::span<const Record> records) {
  return SourceWriter(records).write();
}

}  // namespace keyrec
