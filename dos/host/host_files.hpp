#pragma once
// Every file-system call of the DOS layer, each made through the system-call module, so that a
// signal never fails one: the entries of the current directory and their status, renaming and
// removing, whole-file reads and writes, the change notification, and the archiver's archives
// and output files, which have no name until their contents are known to be whole. Each call
// that can fail returns 0 or an error number, as that module's calls do; what it finds comes
// back through its reference arguments.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dos::host {

// ---- Entries ----

enum class EntryType { file, directory, link };  // anything not a directory or link is a file

struct EntryStatus {
  EntryType type = EntryType::file;
  std::uint64_t sizeBytes = 0;
  std::int64_t modifiedSeconds = 0;
  dev_t device = 0;
  ino_t inode = 0;
  std::int64_t modifiedNs = 0;
  std::int64_t changedNs = 0;
  std::uint64_t linkCount = 0;
  bool removed = false;  // a directory that no longer has a name (still current, reads empty)
};

// The entry's status; a link's own unless `followLink`. "." is the current directory.
int statEntry(const std::string& name, EntryStatus& status, bool followLink = false);
// The status of the file open as `fd`.
int statOpenFile(int fd, EntryStatus& status);
// Gives the file open as `fd` this modification time (and the same access time).
int setModifiedTime(int fd, std::int64_t modifiedSeconds);

struct NamedEntry {
  std::string name;
  EntryType type = EntryType::file;
};

// Opens the current directory for reading its entries, with its status (ENOENT for a directory
// that was removed).
int openCurrentDirectory(int& dirFd, EntryStatus& status);
// Every entry of the opened directory but "." and ".."; closes the descriptor.
int readEntries(int dirFd, std::vector<NamedEntry>& entries);

// The names in the folder at `path` (the parent, "..", say), appended.
int namesIn(const char* path, std::vector<std::string>& names);
int currentDirectoryPath(std::string& path);
int freeBytesHere(std::uint64_t& freeBytes);
std::int64_t realTimeNs();  // cannot fail

// ---- Changes ----

int removeFile(const std::string& name);
// EEXIST when `to` is taken, in which case nothing changes.
int renameWithoutReplacing(const std::string& from, const std::string& to);
// Appends the file's bytes; a missing file is empty.
int readWholeFile(const std::string& name, std::string& content);
// Writes `content` as a new file with a new file's mode under a hidden name of its own (marked
// for removal before it exists, so no way out leaves it) and renames it to `name`, so that a
// link of that name is replaced rather than written through.
int replaceFile(const std::string& name, std::string_view content);

// ---- The change notification of the current directory ----

// A new watch for entries made, removed and renamed: its descriptor (non-blocking) and the
// watch's id.
int startWatch(int& fd, int& watchId);
// The bytes read into `buffer` in `got`: 0 when nothing is queued.
int readWatch(int fd, void* buffer, std::size_t size, std::size_t& got);

// The running program's own file, as the system names it.
int runningProgramPath(std::string& path);
// A regular file that this process may run.
bool isExecutable(const std::string& path);

struct OpenedArchive {
  int fd = -1;
  std::uint64_t size = 0;
};

// Opens a file of the current directory for reading without ever blocking (a FIFO of that name
// is refused, not waited on) and without taking it as a terminal. ENOENT also for anything that
// is not a regular file.
int openArchive(const std::string& name, OpenedArchive& archive);
void closeFile(int fd);

// ---- The archiver's files ----

// A new file in the current directory that nobody else can see: unnamed where the file system
// allows it, otherwise under a fresh hidden name that is removed again on every way out.
struct Output {
  int fd = -1;
  int slot = -1;  // the named fallback's entry in the removal list; -1 when unnamed
};

int createOutput(Output& output);

// Gives the output the name `target` in the current directory, replacing a file or symbolic
// link of that name (never writing through a link); the descriptor stays open. Returns 0 or an
// error number, leaving no name behind on failure. The command interpreter gives only names of
// its own here (see dos/command/extraction_record.hpp), so nothing of another program's is
// ever replaced.
int nameOutput(Output& output, const std::string& target);

// Gives the output the name `target` in the current directory only where nothing has that name
// (EEXIST otherwise, and nothing changes); the descriptor stays open. A fallback output moves
// from its hidden name, which is then no longer its to remove.
int nameOutputWithoutReplacing(Output& output, const std::string& target);

// The hidden name a fallback output has until it is named; none for an unnamed one.
std::optional<std::string> hiddenNameOf(const Output& output);

// The output's hidden name is no longer its own (another program's file has it now): it is
// neither removed with the output nor on an abrupt end.
void disownHiddenName(Output& output);

// Closes the output; one that has not been named is gone.
void discardOutput(Output& output);

// Removes every fallback output's name at once, and every name marked below; safe in a signal
// handler.
void removeOutputsNow();

// Marks a hidden file of the current directory that must not outlast an abrupt end. Without a
// mark (`mark` stays -1: no mark is free, or the name is too long) the name is only removed on
// the ordinary ways out.
int markForRemovalNow(const std::string& name, int& mark);
void unmarkForRemovalNow(int mark);

}  // namespace dos::host
