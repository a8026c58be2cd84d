/*
 * Reads a directory and gives each entry a short name of the 8.3 form, so that commands can find
 * files by either name. A scan collects the entries, sorts them by host name and has the short
 * names assigned for the whole set at once, since whether a name can stand depends on the others.
 * Names that fit and are unique stay as they are; the rest get a numbered alias. A failed scan
 * carries an error number and no entries.
 */
#include "renamer/platform/command/dos_names.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <set>

#include "renamer/platform/command/host_calls.hpp"

namespace renamer::command {
namespace {

constexpr std::size_t kMaxBaseLength = 8;
constexpr std::size_t kMaxExtensionLength = 3;
// Six characters leave room for "~" and one digit within the eight of the base.
constexpr std::size_t kAliasPrefixLength = 6;

bool isValidPart(std::string_view part, std::size_t maxLength) {
  if (part.empty() || part.size() > maxLength) return false;
  return std::all_of(part.begin(), part.end(),
                     [](char c) { return isShortNameChar(static_cast<unsigned char>(c)); });
}

// Drops characters a short name cannot hold, such as spaces and dots, so the result may be empty.
std::string shortNameCharsOf(std::string_view text) {
  std::string kept;
  for (char c : text) {
    if (isShortNameChar(static_cast<unsigned char>(c))) kept += c;
  }
  return upperAscii(kept);
}

// Tries ~1, ~2 and so on until the alias is free. "my long file.text" becomes MYLONG~1.TEX; at
// number 10 the longer tail cuts the prefix to five characters, MYLON~10.TEX. The names in the
// taken set must be upper-cased, as the alias is.
std::string aliasFor(std::string_view hostName, const std::set<std::string>& taken) {
  const NameParts parts = splitAtLastDot(hostName);
  const std::string prefix = shortNameCharsOf(parts.base);
  const std::string extension = shortNameCharsOf(parts.extension).substr(0, kMaxExtensionLength);
  for (unsigned number = 1;; ++number) {
    const std::string tail = "~" + std::to_string(number);
    const std::size_t prefixLength = std::min(kAliasPrefixLength, kMaxBaseLength - tail.size());
    std::string alias = prefix.substr(0, prefixLength) + tail;
    if (!extension.empty()) alias += "." + extension;
    if (!taken.contains(alias)) return alias;
  }
}

}  // namespace

bool isShortNameChar(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("_-~!#$%&'()@^{}").find(static_cast<char>(c)) != std::string_view::npos;
}

// Splits at the first dot, so a second dot falls into the extension and makes the name invalid.
// "NAME." and ".profile" fail too, because one part is empty.
bool isValidShortName(std::string_view name) {
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return isValidPart(name, kMaxBaseLength);
  return isValidPart(name.substr(0, dot), kMaxBaseLength) &&
         isValidPart(name.substr(dot + 1), kMaxExtensionLength);
}

// Changes only a to z, whatever the locale; the bytes of other characters stay as they are.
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

// The flag tells "NAME." from "NAME", as the extension is empty in both.
NameParts splitAtLastDot(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {name, {}, false};
  return {name.substr(0, dot), name.substr(dot + 1), true};
}

// Returns the short names in the order of the host names given, one for each.
std::vector<std::string> assignShortNames(const std::vector<std::string>& hostNames) {
  std::map<std::string, int> countByUpperName;
  for (const std::string& name : hostNames) ++countByUpperName[upperAscii(name)];

  std::vector<std::string> shortNames(hostNames.size());
  // An alias equal to any host name, even one that has an alias itself, would make a typed name
  // mean two files; so every host name is taken from the start.
  std::set<std::string> taken;
  for (const auto& counted : countByUpperName) taken.insert(counted.first);
  std::vector<std::size_t> needAlias;
  for (std::size_t i = 0; i < hostNames.size(); ++i) {
    // Both "Readme" and "README" fit the form, but they are equal once upper-cased, so each gets
    // an alias.
    if (isValidShortName(hostNames[i]) && countByUpperName[upperAscii(hostNames[i])] == 1) {
      shortNames[i] = hostNames[i];
    } else {
      needAlias.push_back(i);
    }
  }
  // Numbers are handed out in host name order, so they do not depend on the order of the input.
  std::sort(needAlias.begin(), needAlias.end(),
            [&](std::size_t a, std::size_t b) { return hostNames[a] < hostNames[b]; });
  for (std::size_t i : needAlias) {
    shortNames[i] = aliasFor(hostNames[i], taken);
    // Without this, the next name with the same prefix and extension would get the same alias.
    taken.insert(shortNames[i]);
  }
  return shortNames;
}

DirectoryScan scanDirectory(const std::string& path) {
  DirectoryScan scan;
  const int dirFd =
      retryOnInterrupt([&] { return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  if (dirFd < 0) {
    scan.errorNumber = errno;
    return scan;
  }
  struct stat self {};
  // A link count of 0 marks a directory that has been removed but is still held open.
  if (::fstat(dirFd, &self) == 0 && self.st_nlink == 0) {
    // A directory removed while it is current still reads as empty; say it is gone instead.
    ::close(dirFd);
    scan.errorNumber = ENOENT;
    return scan;
  }
  DIR* dir = ::fdopendir(dirFd);
  if (dir == nullptr) {
    // Saved before the close, which may change errno. A failed fdopendir leaves the descriptor to
    // this function; after success closedir closes it.
    scan.errorNumber = errno;
    ::close(dirFd);
    return scan;
  }
  while (true) {
    // readdir returns null both at the end and on an error, and only errno tells them apart, so it
    // is cleared before each call.
    errno = 0;
    const dirent* item = ::readdir(dir);
    if (item == nullptr) {
      scan.errorNumber = errno;
      break;
    }
    const std::string_view name = item->d_name;
    if (name == "." || name == "..") continue;
    struct stat own {};
    if (::fstatat(dirFd, item->d_name, &own, AT_SYMLINK_NOFOLLOW) != 0) continue;  // gone
    DirectoryEntry entry;
    entry.hostName = name;
    entry.kind = S_ISDIR(own.st_mode)   ? EntryKind::directory
                 : S_ISLNK(own.st_mode) ? EntryKind::link
                                        : EntryKind::file;
    // The kind describes the link itself, which is what a deletion acts on, while size, time and
    // listing as a directory come from its target.
    struct stat shown = own;
    struct stat target {};
    if (entry.kind == EntryKind::link && ::fstatat(dirFd, item->d_name, &target, 0) == 0) {
      shown = target;  // a dangling link lists as itself
    }
    entry.listsAsDirectory = S_ISDIR(shown.st_mode);
    entry.sizeBytes = static_cast<std::uint64_t>(shown.st_size);
    entry.modifiedTime = shown.st_mtime;
    scan.entries.push_back(std::move(entry));
  }
  ::closedir(dir);
  // A scan that broke off part-way gives up its entries, so no command acts on half a directory.
  if (scan.errorNumber != 0) {
    scan.entries.clear();
    return scan;
  }

  std::sort(
      scan.entries.begin(), scan.entries.end(),
      [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.hostName < b.hostName; });
  std::vector<std::string> hostNames;
  for (const DirectoryEntry& entry : scan.entries) hostNames.push_back(entry.hostName);
  std::vector<std::string> shortNames = assignShortNames(hostNames);
  for (std::size_t i = 0; i < scan.entries.size(); ++i) {
    scan.entries[i].shortName = std::move(shortNames[i]);
  }
  return scan;
}

// An exact host name wins alone. Otherwise case is ignored and several entries may match: "readme"
// finds both "Readme" and "README". The pointers lead into the scan, so it must outlive them
// unchanged.
std::vector<const DirectoryEntry*> findByName(const DirectoryScan& scan, std::string_view name) {
  std::vector<const DirectoryEntry*> found;
  for (const DirectoryEntry& entry : scan.entries) {
    if (entry.hostName == name) return {&entry};
  }
  for (const DirectoryEntry& entry : scan.entries) {
    if (equalsIgnoringCase(entry.hostName, name) || equalsIgnoringCase(entry.shortName, name)) {
      found.push_back(&entry);
    }
  }
  return found;
}

// Two dots in a row count anywhere in the name, so "a..b" is also taken as a path.
bool holdsPath(std::string_view name) {
  return name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos ||
         name.find("..") != std::string_view::npos || name == ".";
}

}  // namespace renamer::command
