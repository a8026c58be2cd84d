#pragma once
// PC file-name rules on a host directory: every entry has its host name and a short 8.3 name,
// and names are compared without regard to case.

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace renamer::command {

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

// The short name of each host name, in the same order. A valid 8.3 name that no other name
// equals without regard to case keeps its name and letter case; every other name gets an alias
// such as MYGAME~1.LZH, numbered in host-name order and never equal to another short name.
// Aliases hold only short-name characters, so they can be typed on a command line as they are.
std::vector<std::string> assignShortNames(const std::vector<std::string>& hostNames);

enum class EntryKind { file, directory, link };

struct DirectoryEntry {
  std::string hostName;
  std::string shortName;
  EntryKind kind = EntryKind::file;  // the entry itself; a link is never taken for a directory
  bool listsAsDirectory = false;     // the entry, or the entry a link points at, is a directory
  std::uint64_t sizeBytes = 0;
  std::time_t modifiedTime = 0;
};

struct DirectoryScan {
  std::vector<DirectoryEntry> entries;  // in host-name order, without "." and ".."
  int errorNumber = 0;                  // non-zero when the directory could not be read
};

DirectoryScan scanDirectory(const std::string& path = ".");

// Entries named `name`: the entry with exactly that host name if there is one, otherwise every
// entry whose host name or short name equals it without regard to case.
std::vector<const DirectoryEntry*> findByName(const DirectoryScan& scan, std::string_view name);

// True when a name typed on a command line would reach outside the current directory.
bool holdsPath(std::string_view name);

}  // namespace renamer::command
