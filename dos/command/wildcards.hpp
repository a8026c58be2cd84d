#pragma once
// Wildcards as on the PC: `*` and `?` apply to the base and to the extension separately, and
// matching is without regard to case.

#include <string>
#include <string_view>
#include <vector>

#include "dos/command/directory_view.hpp"

namespace dos::command {

bool hasWildcards(std::string_view text);

// True when the short name fits the pattern part by part. A pattern without a dot has an empty
// extension part, so it fits only names without an extension; `?` may also match nothing at the
// end of a part, so `*.?` fits names without an extension too.
bool matchesPattern(std::string_view pattern, std::string_view shortName);

// The entries a command's name argument selects, in host-name order: a name without wildcards
// selects by host or short name (findByName); a pattern selects by short name, and for an alias
// the pattern's extension must also fit the host name's real extension, so `*.lzh` never takes
// GAMES.LZH2. A pattern looks at every entry; a name costs a lookup.
std::vector<DirectoryEntry> selectEntries(const DirectoryView& view, std::string_view pattern);

// The new name that a rename target gives a host name: each `?` takes the character at its
// position in the host name's base or extension, each `*` the rest of that part; other
// characters stay as typed. A target without a dot has no extension.
std::string fillWildcards(std::string_view target, std::string_view hostName);

}  // namespace dos::command
