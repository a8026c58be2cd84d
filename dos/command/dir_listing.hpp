#pragma once
// The lines of the PC's directory listing, which the renamer reads back by column: the short
// name's base in columns 1-8, its extension from column 10.

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace dos::command {

struct ListedEntry {
  std::string shortName;
  bool isDirectory = false;  // the entry, or the entry a link points at, is a directory
  std::uint64_t sizeBytes = 0;
  std::time_t modifiedTime = 0;
};

// Base, extension, size (or <DIR>), date MM-DD-YY and time HH:MMa/p of one entry.
std::string formatEntryLine(const ListedEntry& entry);

// The five lines before the entries: blank, volume, serial number, "Directory of", blank.
std::string formatHeader(std::uint32_t volumeSerial, const std::string& folderShortName);

// "     N file(s)   B bytes", then "  B bytes free" when the free space is known.
std::string formatSummary(std::size_t entryCount, std::uint64_t totalBytes,
                          std::optional<std::uint64_t> freeBytes);

}  // namespace dos::command
