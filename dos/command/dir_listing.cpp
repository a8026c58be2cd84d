/*
 * Builds the text of a directory listing in fixed columns, as plain strings with no file access.
 * The header, the entry lines and the summary are made independently, and the caller joins them in
 * that order. An entry's line is returned bare for the caller to pass to addLine, while the header
 * and summary have already been through it.
 */
#include "dos/command/dir_listing.hpp"

#include <cstdio>
#include <ctime>

#include "dos/dos_names.hpp"
#include "dos/messages.hpp"

namespace dos::command {
namespace {

// Shared by sizes and <DIR>, so that the date starts after 8+1+3+1+13 = 26 characters in either
// case.
constexpr int kSizeFieldWidth = 13;

// Text longer than the width is returned whole, never cut, and pushes the later columns right.
std::string padRight(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::string padLeft(std::string text, std::size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

}  // namespace

std::string formatEntryLine(const ListedEntry& entry) {
  const NameParts parts = splitAtLastDot(entry.shortName);
  std::string line =
      padRight(std::string(parts.base), 8) + " " + padRight(std::string(parts.extension), 3) + " ";
  line += entry.isDirectory ? padRight("<DIR>", kSizeFieldWidth)
                            : padLeft(std::to_string(entry.sizeBytes), kSizeFieldWidth);

  std::tm local{};
  // A time that cannot be converted prints from zeroed fields, as 01-00-00  12:00a.
  if (::localtime_r(&entry.modifiedTime, &local) == nullptr) local = std::tm{};
  // Hour 0 gives 12 with 'a', hour 12 gives 12 with 'p', and hour 13 gives 1.
  const int hour12 = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, " %02d-%02d-%02d  %2d:%02d%c", local.tm_mon + 1, local.tm_mday,
                local.tm_year % 100, hour12, local.tm_min, local.tm_hour < 12 ? 'a' : 'p');
  return line + stamp;
}

std::string formatHeader(std::uint32_t volumeSerial, const std::string& folderShortName) {
  char serial[16];
  std::snprintf(serial, sizeof serial, "%04X-%04X", static_cast<unsigned>(volumeSerial >> 16),
                static_cast<unsigned>(volumeSerial & 0xFFFF));
  std::string header;
  addLine(header, "");
  addLine(header, " Volume in drive C has no label");
  addLine(header, std::string(" Volume Serial Number is ") + serial);
  addLine(header, " Directory of C:\\" + folderShortName);
  addLine(header, "");
  return header;
}

std::string formatSummary(std::size_t entryCount, std::uint64_t totalBytes,
                          std::optional<std::uint64_t> freeBytes) {
  std::string summary;
  addLine(summary, "     " + std::to_string(entryCount) + " file(s)   " +
                       std::to_string(totalBytes) + " bytes");
  // A known free space of 0 still gets its line.
  if (freeBytes) addLine(summary, "  " + std::to_string(*freeBytes) + " bytes free");
  return summary;
}

}  // namespace dos::command
