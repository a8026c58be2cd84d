/*
 * Holds the rules for 8.3 short names, the aliases given to host names that break them, and the
 * checks on names typed by the user. A directory's names are assigned together: those that are
 * valid and unique without regard to case stay as they are, and the rest go in sorted order
 * through one alias maker, which remembers the next number for each kind of alias. Case folding
 * covers ASCII letters only; other bytes pass unchanged.
 */
#include "dos/dos_names.hpp"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace dos {
namespace {

constexpr std::size_t kMaxBaseLength = 8;
constexpr std::size_t kMaxExtensionLength = 3;
constexpr std::size_t kAliasPrefixLength = 6;

bool isValidPart(std::string_view part, std::size_t maxLength) {
  if (part.empty() || part.size() > maxLength) return false;
  return std::all_of(part.begin(), part.end(),
                     [](char c) { return isShortNameChar(static_cast<unsigned char>(c)); });
}

// May return nothing, as for a base written wholly in non-ASCII letters; its alias is then just
// the tail, such as ~1.TXT.
std::string shortNameCharsOf(std::string_view text) {
  std::string kept;
  for (char c : text) {
    if (isShortNameChar(static_cast<unsigned char>(c))) kept += c;
  }
  return upperAscii(kept);
}

}  // namespace

bool isShortNameChar(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("_-~!#$%&'()@^{}").find(static_cast<char>(c)) != std::string_view::npos;
}

bool isValidShortName(std::string_view name) {
  // Splitting at the first dot leaves any second one in the extension, where it is not a valid
  // character, so A.B.C fails. A trailing dot fails too, through the empty extension.
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return isValidPart(name, kMaxBaseLength);
  return isValidPart(name.substr(0, dot), kMaxBaseLength) &&
         isValidPart(name.substr(dot + 1), kMaxExtensionLength);
}

std::string upperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && upperAscii(a) == upperAscii(b);
}

NameParts splitAtLastDot(std::string_view name) {
  // A leading dot leaves an empty base: .profile is all extension, while a.tar.gz has the base
  // a.tar.
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {name, {}, false};
  return {name.substr(0, dot), name.substr(dot + 1), true};
}

std::string AliasMaker::makeAlias(std::string_view hostName,
                                  const std::function<bool(const std::string&)>& isTaken) {
  const NameParts parts = splitAtLastDot(hostName);
  const std::string prefix = shortNameCharsOf(parts.base).substr(0, kAliasPrefixLength);
  const std::string extension = shortNameCharsOf(parts.extension).substr(0, kMaxExtensionLength);
  // The counter belongs to the prefix and extension together and lasts between calls, so many
  // similar names do not each search again from 1.
  unsigned& number = nextNumbers_.try_emplace(prefix + "." + extension, 1).first->second;
  for (;; ++number) {
    // Appended rather than "~" + std::to_string(...), which GCC 12 at -O3 flags with a false
    // -Wrestrict.
    const std::string tail = std::string("~").append(std::to_string(number));
    // The prefix shrinks as the number grows, to keep the base within eight characters:
    // longfilename.text gives LONGFI~1.TEX, and at ten LONGF~10.TEX.
    const std::size_t prefixLength = std::min(kAliasPrefixLength, kMaxBaseLength - tail.size());
    std::string alias = prefix.substr(0, prefixLength) + tail;
    if (!extension.empty()) alias += "." + extension;
    if (!isTaken(alias)) {
      // Steps past the number just used. The alias itself is not recorded here, so the caller must
      // make isTaken know it before other names are added.
      ++number;
      return alias;
    }
  }
}

std::vector<std::string> assignShortNames(const std::vector<std::string>& hostNames) {
  std::unordered_map<std::string, int> countByUpperName;
  countByUpperName.reserve(hostNames.size());
  // Names that differ only in case count together, so README and Readme both lose their plain name
  // and become README~1 and README~2.
  for (const std::string& name : hostNames) ++countByUpperName[upperAscii(name)];

  std::vector<std::string> shortNames(hostNames.size());
  // An alias equal to any host name, even one that has an alias itself, would make a typed name
  // mean two files; so every host name is taken from the start.
  std::unordered_set<std::string> taken;
  taken.reserve(hostNames.size());
  for (const auto& counted : countByUpperName) taken.insert(counted.first);
  std::vector<std::size_t> needAlias;
  for (std::size_t i = 0; i < hostNames.size(); ++i) {
    if (isValidShortName(hostNames[i]) && countByUpperName[upperAscii(hostNames[i])] == 1) {
      shortNames[i] = hostNames[i];
    } else {
      needAlias.push_back(i);
    }
  }
  // Sorting by host name makes the numbers independent of the order in which the names were given.
  std::sort(needAlias.begin(), needAlias.end(),
            [&](std::size_t a, std::size_t b) { return hostNames[a] < hostNames[b]; });
  // Numbers below a kind's next number are all taken already, so the maker's first free number
  // is the lowest free one.
  AliasMaker aliases;
  const auto isTaken = [&](const std::string& alias) { return taken.contains(alias); };
  for (std::size_t i : needAlias) {
    shortNames[i] = aliases.makeAlias(hostNames[i], isTaken);
    taken.insert(shortNames[i]);
  }
  return shortNames;
}

bool holdsPath(std::string_view name) {
  // Two dots in a row are refused anywhere, so a..b counts as a path as well.
  return name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos ||
         name.find("..") != std::string_view::npos || name == ".";
}

bool isUsableNewName(std::string_view name) {
  if (splitAtLastDot(name).base.empty() || holdsPath(name)) return false;
  for (char c : name) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8 names
    // would be refused as control characters.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) return false;
    if (std::string_view("\"<>|*?").find(c) != std::string_view::npos) return false;
  }
  return true;
}

bool isPlainFileName(std::string_view name) {
  // A NUL would end the name early in a call that takes a C string, which would then reach another
  // file. Wildcards and other control characters pass here, unlike in isUsableNewName.
  return !name.empty() && name.find('\0') == std::string_view::npos && !holdsPath(name);
}

}  // namespace dos
