#pragma once
// Every file-system call of the DOS layer, each retried on EINTR: the entries of the current
// directory and their status, renaming and removing, whole-file reads and writes, the change
// notification, and the archiver's archives and output files, which have no name until their
// contents are known to be whole. Each returns 0 or an error number unless it says otherwise.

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
  bool removed = false;  // a directory that no longer has a name (still current, reads empty)
};

// The entry's status; a link's own unless `followLink`. "." is the current directory.
int statEntry(const std::string& name, EntryStatus& status, bool followLink = false);
// The status of the file open as `fd`.
int statOpenFile(int fd, EntryStatus& status);

struct NamedEntry {
  std::string name;
  EntryType type = EntryType::file;
};

// Opens the current directory for reading its entries, with its status: the descriptor, or -1
// with the error in `error` (ENOENT for a directory that was removed).
int openCurrentDirectory(EntryStatus& status, int& error);
// Every entry of the opened directory but "." and ".."; closes the descriptor.
int readEntries(int dirFd, std::vector<NamedEntry>& entries);

// The names in the folder at `path` (the parent, "..", say); empty when it cannot be read.
std::vector<std::string> namesIn(const char* path);
std::string currentDirectoryPath();
std::optional<std::uint64_t> freeBytesHere();
std::int64_t realTimeNs();

// ---- Changes ----

int removeFile(const std::string& name);
// EEXIST when `to` is taken, in which case nothing changes.
int renameWithoutReplacing(const std::string& from, const std::string& to);
// Appends the file's bytes; a missing file is empty.
int readWholeFile(const std::string& name, std::string& content);
// Writes `content` as a new file with a new file's mode under a temporary name and renames it
// to `name`, so that a link of that name is replaced rather than written through.
int replaceFile(const std::string& name, std::string_view content);

// ---- The change notification of the current directory ----

// A new watch for entries made, removed and renamed: its descriptor (non-blocking) and the
// watch's id, or -1.
int startWatch(int& watchId);
// Bytes read into `buffer`, 0 when nothing is queued, or -1 with errno set.
long readWatch(int fd, void* buffer, std::size_t size);

// The running program's own file, as the system names it.
std::string runningProgramPath();
bool isExecutable(const std::string& path);

struct OpenedArchive {
  int fd = -1;  // -1: see error
  std::uint64_t size = 0;
  int error = 0;  // ENOENT also for anything that is not a regular file
};

// Opens a file of the current directory for reading without ever blocking (a FIFO of that name
// is refused, not waited on) and without taking it as a terminal.
OpenedArchive openArchive(const std::string& name);
void closeFile(int fd);

// ---- The archiver's files ----

// A new file in the current directory that nobody else can see: unnamed where the file system
// allows it, otherwise under a fresh hidden name that is removed again on every way out.
struct Output {
  int fd = -1;
  int slot = -1;  // the named fallback's entry in the removal list; -1 when unnamed
};

// The output, or fd -1 with errno set.
Output createOutput();

// Gives the output the name `target` in the current directory, replacing a file or symbolic
// link of that name (never writing through a link); the descriptor stays open. Returns 0 or an
// error number, leaving no name behind on failure.
int nameOutput(Output& output, const std::string& target);

// Closes the output; one that has not been named is gone.
void discardOutput(Output& output);

// Removes every fallback output's name at once, and every name marked below; safe in a signal
// handler.
void removeOutputsNow();

// Marks a hidden file of the current directory that must not outlast an abrupt end; the mark, or
// -1 when none is free (the name is then only removed on the ordinary ways out).
int markForRemovalNow(const std::string& name);
void unmarkForRemovalNow(int mark);

// For tests: behaves as on a file system without unnamed files.
void refuseUnnamedFilesForTesting(bool refuse);
// For tests: behaves as a system that refuses a link made from a descriptor alone.
void refuseDescriptorLinksForTesting(bool refuse);

}  // namespace dos::host
