#pragma once
// PC file-name rules: every host name has a short 8.3 name, and names are compared without
// regard to case.

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace dos {

// Letters, digits and the punctuation a PC allows in a short name.
bool isShortNameChar(unsigned char c);

// Base of 1 to 8 short-name characters, then optionally one dot and 1 to 3 more.
bool isValidShortName(std::string_view name);

// Upper-cases the letters a to z only.
std::string upperAscii(std::string_view text);
bool equalsIgnoringCase(std::string_view a, std::string_view b);

struct NameParts {
  std::string_view base;       // before the last dot (the whole name when there is none)
  std::string_view extension;  // after the last dot
  bool hasDot = false;
};
NameParts splitAtLastDot(std::string_view name);

// Makes aliases such as MYGAME~1.LZH from a host name: the prefix of its short-name characters,
// `~` and a number, then its extension cut to three. For each prefix and extension the numbers
// are tried upwards from where the last alias of that kind stopped, so handing out k aliases of
// one kind costs O(k) in all, whether they are made at once or one by one.
class AliasMaker {
 public:
  // The first alias not yet tried for this kind for which `isTaken` (given an upper-case name)
  // is false.
  std::string makeAlias(std::string_view hostName,
                        const std::function<bool(const std::string&)>& isTaken);
  void restart() { nextNumbers_.clear(); }

 private:
  std::unordered_map<std::string, unsigned> nextNumbers_;  // by prefix and extension
};

// The short name of each host name, in the same order. A valid 8.3 name that no other name
// equals without regard to case keeps its name and letter case; every other name gets an alias
// such as MYGAME~1.LZH, numbered in host-name order and never equal to another short name or to
// any host name. Aliases hold only short-name characters, so they can be typed on a command line
// as they are.
std::vector<std::string> assignShortNames(const std::vector<std::string>& hostNames);

// True when a name typed on a command line would reach outside the current directory.
bool holdsPath(std::string_view name);

// A name that a rename may create: a base before the last dot, nothing that reaches another
// directory, and no byte that a command line or a terminal would read as something else.
bool isUsableNewName(std::string_view name);

// A name that stays in the current directory, by that rule, and names a file there.
bool isPlainFileName(std::string_view name);

}  // namespace dos
