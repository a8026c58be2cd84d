/*
 * Matches names against PC patterns and builds new names from rename targets, both times splitting
 * at the last dot and treating base and extension apart. Callers upper-case the pattern once,
 * since the matcher folds only the text. A rename selects its entries first, then fills its target
 * from each host name; the filled name is not checked here, so the caller must do that.
 */
#include "dos/command/wildcards.hpp"

namespace dos::command {
namespace {

char upperChar(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Glob match of one name part without regard to the text's case; the pattern is upper-cased.
bool matchesPart(std::string_view pattern, std::string_view text) {
  std::size_t p = 0;
  std::size_t t = 0;
  std::size_t starAt = std::string_view::npos;  // pattern position after the last `*`
  std::size_t starText = 0;                     // text position that `*` has taken up to
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == upperChar(text[t]))) {
      ++p;
      ++t;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starAt = ++p;
      starText = t;
    } else if (starAt != std::string_view::npos) {
      // No fit here, so the last `*` takes one more character and matching resumes after it. With
      // A*B against AXBYB, the first B fits but Y is left over; the star then grows from X to XB
      // and XBY, and the final B ends both.
      p = starAt;
      t = ++starText;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && (pattern[p] == '*' || pattern[p] == '?')) ++p;
  return p == pattern.size();
}

std::string_view extensionPattern(const NameParts& parts) {
  return parts.hasDot ? parts.extension : std::string_view();
}

std::string fillPart(std::string_view target, std::string_view source) {
  std::string filled;
  std::size_t position = 0;
  for (char c : target) {
    // The position counts target characters, not characters copied: A?C* over WXYZ gives A, X, C,
    // then Z. After a `*` the source is used up, so a later `?` adds nothing.
    if (c == '*') {
      if (position < source.size()) filled += source.substr(position);
      position = source.size();
    } else if (c == '?') {
      if (position < source.size()) filled += source[position];
      ++position;
    } else {
      filled += c;
      ++position;
    }
  }
  return filled;
}

// The upper-cased pattern, split at its last dot, against a short name in any case.
bool matchesSplitPattern(const NameParts& patternParts, std::string_view shortName) {
  const NameParts nameParts = splitAtLastDot(shortName);
  return matchesPart(patternParts.base, nameParts.base) &&
         matchesPart(extensionPattern(patternParts), nameParts.extension);
}

}  // namespace

bool hasWildcards(std::string_view text) {
  return text.find_first_of("*?") != std::string_view::npos;
}

bool matchesPattern(std::string_view pattern, std::string_view shortName) {
  const std::string upperPattern = upperAscii(pattern);
  return matchesSplitPattern(splitAtLastDot(upperPattern), shortName);
}

std::vector<DirectoryEntry> selectEntries(const DirectoryView& view, std::string_view pattern) {
  if (!hasWildcards(pattern)) return view.findByName(pattern);
  // The split parts are views into this string, so it must outlive the search below.
  const std::string upperPattern = upperAscii(pattern);
  const NameParts patternParts = splitAtLastDot(upperPattern);
  const std::string_view patternExtension = extensionPattern(patternParts);
  return view.entriesWhere([&](std::string_view hostName, std::string_view shortName) {
    if (!matchesSplitPattern(patternParts, shortName)) return false;
    // A name that is its own short name has had its extension matched already; only an alias needs
    // the second test.
    return shortName == hostName ||
           matchesPart(patternExtension, splitAtLastDot(hostName).extension);
  });
}

std::string fillWildcards(std::string_view target, std::string_view hostName) {
  const NameParts targetParts = splitAtLastDot(target);
  const NameParts hostParts = splitAtLastDot(hostName);
  std::string name = fillPart(targetParts.base, hostParts.base);
  if (targetParts.hasDot) {
    const std::string extension = fillPart(targetParts.extension, hostParts.extension);
    // The dot goes with an empty extension: *.* over README gives README, not a name ending in a
    // dot.
    if (!extension.empty()) name += "." + extension;
  }
  return name;
}

}  // namespace dos::command
