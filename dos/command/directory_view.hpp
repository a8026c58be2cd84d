#pragma once
// What the interpreter knows of a directory: each entry's host name, short name and kind, with
// lookups by either name without regard to case that cost O(1) on average. It does no I/O;
// current_directory.hpp keeps one up to date for the current directory.

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "dos/dos_names.hpp"

namespace dos::command {

enum class EntryKind { file, directory, link };  // a link is never taken for a directory

// One entry as the view has it, copied out of the view.
struct DirectoryEntry {
  std::string hostName;
  std::string shortName;
  EntryKind kind = EntryKind::file;
  bool operator==(const DirectoryEntry&) const = default;
};

struct NamedKind {
  std::string hostName;
  EntryKind kind = EntryKind::file;
};

class DirectoryView {
 public:
  // Replaces every entry; the short names are those assignShortNames gives.
  void assign(const std::vector<NamedKind>& entries);

  // Adds an entry, or gives an existing one its new kind. A new entry keeps its own name as its
  // short name when that is a valid 8.3 name no other entry holds in any case; otherwise it gets
  // the next free alias of its kind. An entry whose short name the new host name equals in some
  // case gives that short name up for a new alias; every other short name stays as it is.
  void put(const std::string& hostName, EntryKind kind);
  void remove(const std::string& hostName);

  // Entries named `name`: the entry with exactly that host name if there is one, otherwise every
  // entry whose host name or short name equals it without regard to case, in host-name order.
  std::vector<DirectoryEntry> findByName(std::string_view name) const;

  // True when an entry other than `hostName` holds `name`, in any case, as host or short name.
  bool isNameTakenByOther(std::string_view name, const std::string& hostName) const;

  // The entries `keep` accepts, in host-name (byte) order. Only those are sorted, so a pattern
  // that matches a few entries of a large directory costs one pass over it.
  std::vector<DirectoryEntry> entriesWhere(
      const std::function<bool(std::string_view hostName, std::string_view shortName)>& keep) const;

  std::size_t size() const { return entries_.size(); }

 private:
  using Text = std::string;
  // Hash maps, looked up by string_view without a copy of the key; order is only made where a
  // caller asks for it.
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>{}(text);
    }
  };
  template <typename Value>
  using TextMap = std::unordered_map<Text, Value, TextHash, std::equal_to<>>;
  using Entries = TextMap<std::pair<Text, EntryKind>>;  // short name, kind

  // Host names holding the name as host or short name, in host-name order.
  std::vector<Entries::const_iterator> holdersOf(std::string_view upperName) const;
  bool isTaken(std::string_view upperName) const;
  void giveShortName(Entries::iterator entry, std::string_view shortName);
  void giveAlias(Entries::iterator entry);
  static DirectoryEntry copyOf(Entries::const_iterator entry);

  Entries entries_;
  TextMap<std::vector<Text>> hostNamesByUpperName_;
  TextMap<Text> hostNameByUpperShortName_;
  AliasMaker aliases_;
};

}  // namespace dos::command
