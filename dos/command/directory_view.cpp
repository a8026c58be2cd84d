/*
 * Keeps a directory's entries in a hash map by exact host name, with two indexes beside it:
 * upper-cased host name to the host names that share it, and upper-cased short name to its one
 * holder. Changes must keep all three in step. Lookups without regard to case go through the
 * indexes and then back to the entries. Results are handed out as copies, so they outlast later
 * changes to the view.
 */
#include "dos/command/directory_view.hpp"

#include <algorithm>

namespace dos::command {

void DirectoryView::assign(const std::vector<NamedKind>& entries) {
  entries_.clear();
  hostNamesByUpperName_.clear();
  hostNameByUpperShortName_.clear();
  aliases_.restart();
  std::vector<std::string> hostNames;
  hostNames.reserve(entries.size());
  for (const NamedKind& entry : entries) hostNames.push_back(entry.hostName);
  // The short names come back by position: shortNames[i] belongs to entries[i].
  const std::vector<std::string> shortNames = assignShortNames(hostNames);
  entries_.reserve(entries.size());
  hostNamesByUpperName_.reserve(entries.size());
  hostNameByUpperShortName_.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string& hostName = entries[i].hostName;
    const auto [entry, added] =
        entries_.try_emplace(Text(hostName), Text(shortNames[i]), entries[i].kind);
    // A host name listed twice keeps its first kind and short name, and is indexed once.
    if (!added) continue;
    hostNamesByUpperName_[Text(upperAscii(hostName))].emplace_back(hostName);
    hostNameByUpperShortName_.emplace(Text(upperAscii(shortNames[i])), Text(hostName));
  }
}

void DirectoryView::put(const std::string& hostName, EntryKind kind) {
  if (const auto found = entries_.find(std::string_view(hostName)); found != entries_.end()) {
    found->second.second = kind;
    return;
  }
  const std::string upperName = upperAscii(hostName);
  auto& sameNames = hostNamesByUpperName_[upperName];
  // Must be read before the new name joins the list. It tells whether no other host name equals
  // this one in any case.
  const bool unique = sameNames.empty();
  sameNames.emplace_back(hostName);
  // A case twin that kept its own name, or an alias equal to the new name, would make the new
  // name mean two files.
  if (const auto holder = hostNameByUpperShortName_.find(upperName);
      holder != hostNameByUpperShortName_.end()) {
    // The holder's entry is looked up before the erase destroys the name stored there. The old key
    // must go because giveShortName only adds one. With readme.txt present, putting README.TXT
    // makes readme.txt give up its short name, and both end up with aliases.
    const auto holderEntry = entries_.find(holder->second);
    hostNameByUpperShortName_.erase(holder);
    giveAlias(holderEntry);
  }
  // The insertion may rehash and invalidate iterators into entries_, so holderEntry must not be
  // used after it. The short name stays empty until one of the two calls below fills it.
  const auto entry = entries_.try_emplace(Text(hostName), Text(), kind).first;
  if (unique && isValidShortName(hostName)) {
    giveShortName(entry, hostName);
  } else {
    giveAlias(entry);
  }
}

void DirectoryView::remove(const std::string& hostName) {
  const auto found = entries_.find(std::string_view(hostName));
  if (found == entries_.end()) return;
  const auto sameNames = hostNamesByUpperName_.find(upperAscii(hostName));
  if (sameNames != hostNamesByUpperName_.end()) {
    std::erase(sameNames->second, found->first);
    // An emptied list must not stay behind: isTaken looks only for the key and would go on
    // reporting the name as taken.
    if (sameNames->second.empty()) hostNamesByUpperName_.erase(sameNames);
  }
  if (const auto holder = hostNameByUpperShortName_.find(upperAscii(found->second.first));
      holder != hostNameByUpperShortName_.end()) {
    hostNameByUpperShortName_.erase(holder);
  }
  // Comes last, because the steps above still read the host name and short name stored in this
  // entry.
  entries_.erase(found);
}

std::vector<DirectoryEntry> DirectoryView::findByName(std::string_view name) const {
  // With a.txt and A.TXT present, "a.txt" gives that one entry, while "A.txt" gives both.
  if (const auto exact = entries_.find(name); exact != entries_.end()) return {copyOf(exact)};
  std::vector<DirectoryEntry> found;
  for (const auto holder : holdersOf(upperAscii(name))) found.push_back(copyOf(holder));
  return found;
}

// Unlike findByName, an exact match does not end the search, since it would hide a case twin: with
// a.txt and A.TXT present, "a.txt" is taken by another even for a.txt itself.
bool DirectoryView::isNameTakenByOther(std::string_view name, const std::string& hostName) const {
  const auto holders = holdersOf(upperAscii(name));
  return std::any_of(holders.begin(), holders.end(), [&](Entries::const_iterator holder) {
    return std::string_view(holder->first) != hostName;
  });
}

std::vector<DirectoryEntry> DirectoryView::entriesWhere(
    const std::function<bool(std::string_view, std::string_view)>& keep) const {
  std::vector<Entries::const_iterator> kept;
  for (auto entry = entries_.begin(); entry != entries_.end(); ++entry) {
    if (keep(entry->first, entry->second.first)) kept.push_back(entry);
  }
  // The map has no order of its own. Sorting iterators avoids copying names until the order is
  // settled.
  std::sort(kept.begin(), kept.end(), [](Entries::const_iterator a, Entries::const_iterator b) {
    return a->first < b->first;
  });
  std::vector<DirectoryEntry> entries;
  entries.reserve(kept.size());
  for (const auto entry : kept) entries.push_back(copyOf(entry));
  return entries;
}

std::vector<DirectoryView::Entries::const_iterator> DirectoryView::holdersOf(
    std::string_view upperName) const {
  std::vector<Entries::const_iterator> holders;
  if (const auto sameNames = hostNamesByUpperName_.find(upperName);
      sameNames != hostNamesByUpperName_.end()) {
    for (const Text& hostName : sameNames->second) holders.push_back(entries_.find(hostName));
  }
  if (const auto holder = hostNameByUpperShortName_.find(upperName);
      holder != hostNameByUpperShortName_.end()) {
    const auto entry = entries_.find(holder->second);
    // An entry that keeps its own name as its short name is found through both indexes, but must
    // be listed once.
    if (std::find(holders.begin(), holders.end(), entry) == holders.end()) holders.push_back(entry);
  }
  std::sort(
      holders.begin(), holders.end(),
      [](Entries::const_iterator a, Entries::const_iterator b) { return a->first < b->first; });
  return holders;
}

bool DirectoryView::isTaken(std::string_view upperName) const {
  return hostNamesByUpperName_.contains(upperName) || hostNameByUpperShortName_.contains(upperName);
}

// Any earlier short name must already be out of the index, and the new one must be free, as
// emplace leaves an existing holder in place.
void DirectoryView::giveShortName(Entries::iterator entry, std::string_view shortName) {
  entry->second.first.assign(shortName);
  hostNameByUpperShortName_.emplace(Text(upperAscii(shortName)), entry->first);
}

void DirectoryView::giveAlias(Entries::iterator entry) {
  const std::string alias =
      aliases_.makeAlias(entry->first, [this](const std::string& name) { return isTaken(name); });
  giveShortName(entry, alias);
}

DirectoryEntry DirectoryView::copyOf(Entries::const_iterator entry) {
  return {std::string(entry->first), std::string(entry->second.first), entry->second.second};
}

}  // namespace dos::command
