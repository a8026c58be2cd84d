#pragma once
// Splits one line of a recording source into words and quoted texts.

#include <string>
#include <string_view>
#include <vector>

namespace keyrec {

// The largest count a repeated directive ("enter 999", "key Left 12") takes.
inline constexpr unsigned kMaxRepeatCount = 999;

struct SourceToken {
  enum class Kind { word, text };
  Kind kind = Kind::word;
  // A word as written; a text with its escapes already resolved to bytes.
  std::string value;
};

// A '#' outside quotes starts a comment that runs to the end of the line. Inside quotes the
// escapes are \" \\ and \xNN; any other character must be printable ASCII. Throws SourceError.
std::vector<SourceToken> tokenizeSourceLine(std::string_view line, int lineNumber);

}  // namespace keyrec
